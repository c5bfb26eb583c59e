/*
 * Reads, replaces and locates files by byte path, reporting failures as text or an empty optional
 * instead of throwing. read() checks the opened descriptor and bounds what it takes in, and
 * readFigures() is a thin wrapper that drops the reason for a failure. replace() and
 * removeStaleTemporaries() belong together: the second recognises leftovers by the name pattern
 * the first creates, so the two must change in step. Because replace() overwrites a link itself, a
 * caller that wants to keep the link has to resolve the path with followLinks() first.
 */
#include "SafeFile.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

namespace SafeFile {

namespace {

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

QByteArray baseName(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? path : path.mid(slash + 1);
}

// The length test comes first, which makes the index of the dot valid. For the base "a.conf" (6
// characters) only names of 13 characters such as "a.conf.Ab3xZ9" can match.
bool isTemporaryName(const QByteArray &name, const QByteArray &base)
{
    // mkstemp's six characters from [A-Za-z0-9].
    if (name.size() != base.size() + 7 || !name.startsWith(base) || name[base.size()] != '.')
        return false;
    for (qsizetype i = base.size() + 1; i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

// write() may take only part of the bytes, so the loop goes on from where it stopped. A result of
// 0 counts as failure, or the loop could spin forever.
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

// "/etc/x" gives "/etc", "/x" gives "/", and a bare "x" gives ".", so the result can always be
// opened as a folder name.
QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return ".";
    return slash == 0 ? QByteArray("/") : path.left(slash);
}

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
    // descriptor, so the file checked is the file read.
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT)
            return result;
        result.state = ReadResult::State::Unreadable;
        result.problem = systemError(errno);
        return result;
    }
    // Set in advance, so each failing branch below only has to fill in the problem; the state
    // becomes Read in one place, after the whole file is in.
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
        // Files under /proc report size 0, so the buffer starts empty and grows by 4096 bytes. It
        // is capped at maxSize + 1: with a limit of 10, an eleventh byte is enough to prove the
        // file too large, while a file of exactly 10 ends with a read of 0.
        for (;;) {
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

bool replace(const QByteArray &path, const QByteArray &bytes, mode_t mode, const Sync &sync, QString *error)
{
    const QString shown = QFile::decodeName(path);
    // The temporary file sits in the same folder because rename() cannot cross filesystems.
    // mkostemp() writes the name it chose into this buffer, which the later unlink and rename use.
    QByteArray name = path + ".XXXXXX";
    const int fd = ::mkostemp(name.data(), O_CLOEXEC); // O_EXCL: a fresh file, never a link
    if (fd < 0) {
        *error = QStringLiteral("cannot create a file beside %1: %2").arg(shown, systemError(errno));
        return false;
    }
    // The error code is passed in by value because close() and unlink() may change errno before
    // the message is built.
    auto fail = [&](const QString &what, int code) {
        ::close(fd);
        ::unlink(name.constData());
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
    // Some filesystems report a write error only at close. The descriptor must not be closed a
    // second time, so this path does not go through fail().
    if (::close(fd) != 0) {
        const int code = errno;
        ::unlink(name.constData());
        *error = QStringLiteral("cannot write %1: %2").arg(shown, systemError(code));
        return false;
    }
    if (::rename(name.constData(), path.constData()) != 0) {
        const int code = errno;
        ::unlink(name.constData());
        *error = QStringLiteral("cannot replace %1: %2").arg(shown, systemError(code));
        return false;
    }
    // The rename itself reaches the disk with the folder.
    const int folder = ::open(folderOf(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // By now the new file is in place, so trouble with flushing the folder does not turn the
    // result into a failure.
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

void removeStaleTemporaries(const QByteArray &path)
{
    const QByteArray base = baseName(path);
    DIR *dir = ::opendir(folderOf(path).constData());
    if (!dir)
        return;
    // This descriptor belongs to the directory stream and is closed with it. Checking and
    // unlinking relative to it keeps both in the folder that was listed, even if its path changes
    // meanwhile.
    const int dirFd = ::dirfd(dir);
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (!isTemporaryName(name, base))
            continue;
        struct stat info {};
        if (::fstatat(dirFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode)
            && info.st_uid == ::geteuid())
            ::unlinkat(dirFd, entry->d_name, 0);
    }
    ::closedir(dir);
}

std::optional<QByteArray> followLinks(const QByteArray &path)
{
    QByteArray current = path;
    // A path that is missing or is not a link ends the walk and is the answer. The limit stands in
    // for loop detection, so a chain of 40 links is also given up.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info {};
        if (::lstat(current.constData(), &info) != 0 || !S_ISLNK(info.st_mode))
            return current;
        QByteArray target(PATH_MAX, Qt::Uninitialized);
        const ssize_t n = ::readlink(current.constData(), target.data(), size_t(target.size()));
        if (n < 0)
            return current;
        target.truncate(n);
        // A relative target counts from the folder of the link: "b/c" read from /a/link becomes
        // /a/b/c.
        current = target.startsWith('/') ? target : folderOf(current) + '/' + target;
    }
    return std::nullopt;
}

bool makeFolders(const QByteArray &folder, QString *error)
{
    struct stat info {};
    if (::stat(folder.constData(), &info) == 0 && S_ISDIR(info.st_mode))
        return true;
    // Starting at 1 skips the leading slash. "/a/b" is cut at 2 and 4, which creates "/a" and then
    // "/a/b".
    for (qsizetype at = 1; at <= folder.size(); ++at) {
        if (at < folder.size() && folder[at] != '/')
            continue;
        const QByteArray prefix = folder.left(at);
        if (::mkdir(prefix.constData(), 0700) != 0 && errno != EEXIST) {
            *error = QStringLiteral("cannot create the folder %1: %2").arg(QFile::decodeName(prefix), systemError(errno));
            return false;
        }
    }
    // EEXIST was accepted above even when the existing entry is a plain file, so the end result is
    // checked here.
    if (::stat(folder.constData(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        *error = QStringLiteral("%1 is not a folder").arg(QFile::decodeName(folder));
        return false;
    }
    return true;
}

} // namespace SafeFile
