/*
 * Reads, replaces and prepares files by byte path, keeping no state between calls. replace()
 * writes a fresh temporary, flushes it and renames it over the target, handing the caller a note
 * of the temporary at each stage and an empty note at the end. After a kill,
 * removeNotedTemporary() takes the last note apart and deletes the leftover if its identity
 * matches. Both sides share noteOf() and identityOf(), so a change to either format must keep
 * writer and checker in step.
 */
#include "SafeFile.h"

#include <QFile>

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace SafeFile {

namespace {

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// The whole path when it holds no slash, and empty when it ends in one.
QByteArray baseName(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? path : path.mid(slash + 1);
}

// The note of a temporary file in flight: a header no other file starts
// with, the temporary's path, and once it exists its identity.
constexpr char NoteHeader[] = "orvo97 temporary";

// Device, inode and birth time, where the filesystem keeps one: an inode
// number alone is given to the next file made once this one is gone.
QByteArray identityOf(int folder, const char *name, int flags)
{
    // replace() asks by descriptor with an empty name, removeNotedTemporary() by path; both must
    // get the same text, as it is compared byte for byte. An example is "8:1 1234 1700000000.5",
    // where the nanoseconds stand unpadded because nothing parses them back. A failed statx gives
    // an empty identity, which the checker treats like a note made before the file existed.
    struct statx info {};
    if (::statx(folder, name, flags | AT_SYMLINK_NOFOLLOW, STATX_INO | STATX_BTIME, &info) != 0)
        return {};
    QByteArray identity = QByteArray::number(info.stx_dev_major) + ':' + QByteArray::number(info.stx_dev_minor) + ' '
        + QByteArray::number(quint64(info.stx_ino));
    if (info.stx_mask & STATX_BTIME)
        identity += ' ' + QByteArray::number(qint64(info.stx_btime.tv_sec)) + '.'
            + QByteArray::number(info.stx_btime.tv_nsec);
    return identity;
}

// NUL cannot occur in a path, so it separates the fields without escaping. The second NUL is there
// even when the identity is empty, since removeNotedTemporary() insists on exactly three parts.
QByteArray noteOf(const QByteArray &path, const QByteArray &identity)
{
    return QByteArray(NoteHeader) + '\0' + path + '\0' + identity;
}

// A name beside `path` that nobody would choose: hidden, with the program's
// name and twelve random letters.
QByteArray temporaryName(const QByteArray &path)
{
    static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char random[12];
    if (::getrandom(random, sizeof random, 0) != qsizetype(sizeof random)) {
        for (unsigned char &byte : random)
            byte = static_cast<unsigned char>(std::rand());
    }
    QByteArray name = folderOf(path) + "/." + baseName(path) + ".orvo97-";
    // The closing NUL of Letters is not counted, which leaves 36 characters: byte 37 gives index
    // 1, "b".
    for (unsigned char byte : random)
        name += Letters[byte % (sizeof Letters - 1)];
    return name;
}

// A short write continues where it stopped: if 4096 of 10000 bytes are taken, the next round
// offers the other 5904. On false the file may hold part of the bytes, so the caller must discard
// it.
bool writeAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

} // namespace

// "/a/b" gives "/a", "/a" gives "/" rather than an empty path, and a bare "a" gives "." so that
// the result can always be opened or prefixed to a name.
QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return ".";
    return slash == 0 ? QByteArray("/") : path.left(slash);
}

// Folds missing and unreadable into one answer, for callers that do not need the reason.
std::optional<QByteArray> readFigures(const QByteArray &path, qint64 maxSize)
{
    ReadResult result = read(path, maxSize);
    if (result.state != ReadResult::State::Read)
        return std::nullopt;
    return std::move(result.bytes);
}

ReadResult read(const QByteArray &path, qint64 maxSize)
{
    ReadResult result;
    // O_NONBLOCK lets the open of a FIFO without a writer return at once, and O_NOCTTY keeps a
    // terminal from becoming the controlling one. The type is checked afterwards on the
    // descriptor, so the file examined is the file read.
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT)
            return result;
        result.state = ReadResult::State::Unreadable;
        result.problem = systemError(errno);
        return result;
    }
    // Unreadable until the last byte is in: every early way out below then needs to set only the
    // problem.
    result.state = ReadResult::State::Unreadable;
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        result.problem = systemError(errno);
    } else if (!S_ISREG(info.st_mode)) {
        result.problem = QStringLiteral("it is not a regular file");
    } else if (info.st_size > maxSize) {
        result.problem = QStringLiteral("it is larger than %1 bytes").arg(maxSize);
    } else {
        result.mode = info.st_mode & 07777;
        // The size may change while it is read; never take more than the limit.
        QByteArray bytes(qsizetype(info.st_size), Qt::Uninitialized);
        qsizetype done = 0;
        for (;;) {
            // A full buffer grows before the next read, as a read of zero bytes would look like
            // the end of the file. Files under /proc report size 0 and start here with 4096 bytes.
            // The cap of maxSize + 1 leaves room for the one byte that proves a file too large:
            // with a limit of 100, the 101st byte ends the loop.
            if (done == bytes.size())
                bytes.resize(qMin<qint64>(maxSize + 1, bytes.size() + 4096));
            const ssize_t n = ::read(fd, bytes.data() + done, size_t(bytes.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                result.problem = systemError(errno);
                break;
            }
            done += n;
            if (n == 0 || done > maxSize)
                break;
        }
        if (result.problem.isEmpty() && done > maxSize) {
            result.problem = QStringLiteral("it is larger than %1 bytes").arg(maxSize);
        } else if (result.problem.isEmpty()) {
            bytes.truncate(done);
            result.bytes = bytes;
            result.state = ReadResult::State::Read;
        }
    }
    ::close(fd);
    return result;
}

// `error` is written only on failure and must not be null then. `note` is called without a check,
// so it must hold a function.
bool replace(const QByteArray &path, const QByteArray &bytes, mode_t mode, const Sync &sync, const Note &note,
             QString *error)
{
    const QString shown = QFile::decodeName(path);
    QByteArray name;
    int fd = -1;
    for (int tries = 0; fd < 0 && tries < 10; ++tries) {
        name = temporaryName(path);
        // Noted before it exists: a kill right after the open leaves a file
        // the note still names.
        note(noteOf(name, {}));
        // O_EXCL refuses any name already there, a link included, and the loop then tries another.
        // Mode 0600 keeps the contents private until fchmod sets the wanted mode.
        fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        const int code = errno;
        note({});
        *error = QStringLiteral("cannot create a file beside %1: %2").arg(shown, systemError(code));
        return false;
    }
    // The identity has to be noted before the first byte is written: with the earlier note alone,
    // a leftover that is no longer empty would not be removed.
    note(noteOf(name, identityOf(fd, "", AT_EMPTY_PATH)));
    // The error code comes in by value because close and unlink may change errno. The note is
    // cleared after the unlink, so a kill between the two still leaves the file named.
    auto fail = [&](const QString &what, int code) {
        ::close(fd);
        ::unlink(name.constData());
        note({});
        *error = QStringLiteral("%1 %2: %3").arg(what, shown, systemError(code));
        return false;
    };
    if (!writeAll(fd, bytes))
        return fail(QStringLiteral("cannot write"), errno);
    if (::fchmod(fd, mode) != 0)
        return fail(QStringLiteral("cannot set the permissions of"), errno);
    // A failed flush means the data may never reach the disk: keep the old file.
    if ((sync ? sync(fd) : ::fdatasync(fd)) != 0)
        return fail(QStringLiteral("cannot flush"), errno);
    // Does not go through fail(), which would close the descriptor a second time; Linux releases
    // it even when close reports an error.
    if (::close(fd) != 0) {
        const int code = errno;
        ::unlink(name.constData());
        note({});
        *error = QStringLiteral("cannot write %1: %2").arg(shown, systemError(code));
        return false;
    }
    if (::rename(name.constData(), path.constData()) != 0) {
        const int code = errno;
        ::unlink(name.constData());
        note({});
        *error = QStringLiteral("cannot replace %1: %2").arg(shown, systemError(code));
        return false;
    }
    // The rename itself reaches the disk with the folder.
    const int folder = ::open(folderOf(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new content is already in place, so a folder that cannot be opened does not turn the
    // result into a failure.
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    note({});
    return true;
}

void removeNotedTemporary(const QByteArray &note)
{
    // An empty note splits into a single part and ends here.
    const QList<QByteArray> parts = note.split('\0');
    if (parts.size() != 3 || parts[0] != NoteHeader || parts[1].isEmpty())
        return;
    const QByteArray &name = parts[1];
    struct stat info {};
    if (::lstat(name.constData(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid())
        return;
    // Noted with its identity: that very file. Noted before it was made: a
    // file still empty, as the kill left it.
    const bool same =
        parts[2].isEmpty() ? info.st_size == 0 : parts[2] == identityOf(AT_FDCWD, name.constData(), 0);
    if (same)
        ::unlink(name.constData());
}

std::optional<QByteArray> followLinks(const QByteArray &path)
{
    // A last part that is missing or no link ends the walk and is the answer. A relative target
    // counts from the link's own folder: "/a/b" pointing to "../c" becomes "/a/../c". Forty links
    // followed without an end count as a loop.
    QByteArray current = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info {};
        if (::lstat(current.constData(), &info) != 0 || !S_ISLNK(info.st_mode))
            return current;
        QByteArray target(PATH_MAX, Qt::Uninitialized);
        const ssize_t n = ::readlink(current.constData(), target.data(), size_t(target.size()));
        if (n < 0)
            return current;
        target.truncate(n);
        current = target.startsWith('/') ? target : folderOf(current) + '/' + target;
    }
    return std::nullopt;
}

bool makeFolders(const QByteArray &folder, QString *error)
{
    struct stat info {};
    if (::stat(folder.constData(), &info) == 0 && S_ISDIR(info.st_mode))
        return true;
    // Starts past a leading slash and stops at each later one and at the end: "/a/b" makes "/a",
    // then "/a/b". EEXIST is accepted even for a file of that name, which is why the final stat
    // checks for a folder.
    for (qsizetype at = 1; at <= folder.size(); ++at) {
        if (at < folder.size() && folder[at] != '/')
            continue;
        const QByteArray prefix = folder.left(at);
        if (::mkdir(prefix.constData(), 0700) != 0 && errno != EEXIST) {
            *error = QStringLiteral("cannot create the folder %1: %2").arg(QFile::decodeName(prefix), systemError(errno));
            return false;
        }
    }
    if (::stat(folder.constData(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        *error = QStringLiteral("%1 is not a folder").arg(QFile::decodeName(folder));
        return false;
    }
    return true;
}

} // namespace SafeFile
