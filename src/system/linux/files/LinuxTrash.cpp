/*
 * Moves one file into a trash folder on its own filesystem, with a record of where it came from.
 * moveToTrash checks that the file is still the one that was listed, chooseTrash opens a trash
 * folder, and then a numbered name is claimed by creating the record before the file is renamed.
 * The work on the file and inside files/ and info/ goes through open descriptors rather than
 * paths. Failures are told through `why`, and a record whose file did not move is removed again.
 */
#include "LinuxTrash.h"

#include "system/linux/files/Descriptor.h"
#include "system/linux/files/FileStat.h"
#include "system/linux/files/SafeFile.h"
#include "system/linux/files/TrashRecord.h"

#include <QFile>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

QString shown(const QByteArray &path)
{
    return QFile::decodeName(path);
}

QByteArray parentOf(const QByteArray &path)
{
    return SafeFile::folderOf(path);
}

// The device of `path`, or of its nearest folder that exists.
dev_t deviceOf(QByteArray path)
{
    // The trash folder may not exist yet, so the nearest parent tells which filesystem it would be
    // made on: without /home/u/Trash, /home/u is asked. 0 means not even the root could be looked
    // at.
    for (;;) {
        struct stat info {};
        if (::stat(path.constData(), &info) == 0)
            return info.st_dev;
        if (path == "/" || path.isEmpty())
            return 0;
        path = parentOf(path);
    }
}

// The highest folder above and including `folder` on the same filesystem.
QByteArray topDirectory(const QByteArray &folder, dev_t device)
{
    char buffer[PATH_MAX];
    // Links are resolved first, since going up by text through a link would reach the wrong
    // parents. The folder is taken as given when that fails.
    QByteArray top = ::realpath(folder.constData(), buffer) ? QByteArray(buffer) : folder;
    while (top != "/") {
        const QByteArray up = parentOf(top);
        struct stat info {};
        // The parent lies on another filesystem, so `top` is the mount's root: from /mnt/usb/docs
        // on a stick mounted at /mnt/usb the result is /mnt/usb.
        if (::stat(up.constData(), &info) != 0 || info.st_dev != device)
            break;
        top = up;
    }
    return top;
}

// A folder made with mode 0700 when missing; it must be a real directory
// (never a link) owned by the user, and with `privateOnly` one that only the
// user may enter. Returns its descriptor, or fails with why.
Descriptor ownFolder(int parent, const char *name, const QByteArray &shownPath, QString *why, bool privateOnly = false)
{
    // A folder that is already there is fine; the checks below decide whether it can be used.
    if (::mkdirat(parent, name, 0700) != 0 && errno != EEXIST) {
        *why = QStringLiteral("cannot create the trash folder %1: %2").arg(shown(shownPath), systemError(errno));
        return Descriptor();
    }
    // Opened first and checked through the descriptor, so the owner and mode tested belong to the
    // very folder that is returned.
    Descriptor folder(::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat info {};
    if (!folder.valid() || ::fstat(folder.get(), &info) != 0) {
        *why = errno == ELOOP || errno == ENOTDIR
            ? QStringLiteral("the trash folder %1 is not a directory of its own").arg(shown(shownPath))
            : QStringLiteral("cannot open the trash folder %1: %2").arg(shown(shownPath), systemError(errno));
        return Descriptor();
    }
    if (info.st_uid != ::getuid()) {
        *why = QStringLiteral("the trash folder %1 belongs to another user").arg(shown(shownPath));
        return Descriptor();
    }
    // Only the nine permission bits count, and they must be exactly 0700; 0750 is refused.
    if (privateOnly && (info.st_mode & 0777) != 0700) {
        *why = QStringLiteral("the trash folder %1 is open to other users").arg(shown(shownPath));
        return Descriptor();
    }
    return folder;
}

// A trash folder chosen for the file, with its files/ and info/ folders.
struct TrashFolders
{
    Descriptor files, info;
    QByteArray recordedPath; // Path= of the record: absolute, or from the top directory
    QByteArray where;        // the trash folder, for messages
};

bool openTrash(const QByteArray &trash, TrashFolders &folders, QString *why)
{
    const Descriptor top(::open(trash.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!top.valid()) {
        *why = QStringLiteral("cannot open the trash folder %1: %2").arg(shown(trash), systemError(errno));
        return false;
    }
    // Descriptor's move assignment swaps, so one left here by a failed sharedTrash goes into the
    // temporary and is closed.
    folders.files = ownFolder(top.get(), "files", trash + "/files", why);
    if (!folders.files.valid())
        return false;
    folders.info = ownFolder(top.get(), "info", trash + "/info", why);
    folders.where = trash;
    return folders.info.valid();
}

// $topdir/.Trash/$uid, when .Trash is a real directory with the sticky bit.
bool sharedTrash(const QByteArray &topDir, const QByteArray &uid, TrashFolders &folders)
{
    // The root is replaced by nothing so that the path does not begin with two slashes.
    const QByteArray shared = (topDir == "/" ? QByteArray() : topDir) + "/.Trash";
    struct stat info {};
    // lstat does not follow, so a link named .Trash fails the directory test. The sticky bit keeps
    // users from removing each other's folders in it.
    if (::lstat(shared.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || !(info.st_mode & S_ISVTX))
        return false;
    const Descriptor folder(::open(shared.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    // The reason is dropped because a failure here only sends chooseTrash on to the user's own
    // .Trash-$uid.
    QString ignored;
    if (!folder.valid() || !ownFolder(folder.get(), uid.constData(), shared + '/' + uid, &ignored).valid())
        return false;
    return openTrash(shared + '/' + uid, folders, &ignored);
}

// Tries the home trash when it is on the file's filesystem, since a rename cannot cross to another
// one. Otherwise it takes the shared .Trash of the top directory, and then .Trash-$uid beside it,
// such as /mnt/usb/.Trash-1000. Once the home trash is picked, a failure there is final and the
// others are not tried.
bool chooseTrash(const QByteArray &dataHome, const QByteArray &path, dev_t device, TrashFolders &folders, QString *why)
{
    const QByteArray home = dataHome + "/Trash";
    if (!dataHome.isEmpty() && deviceOf(home) == device) {
        if (!SafeFile::makeFolders(home, why))
            return false;
        folders.recordedPath = path;
        return openTrash(home, folders, why);
    }
    const QByteArray topDir = topDirectory(parentOf(path), device);
    const QByteArray uid = QByteArray::number(::getuid());
    const QByteArray inTop = path.mid(topDir == "/" ? 1 : topDir.size() + 1);
    // Set before sharedTrash, which may succeed and end the search.
    folders.recordedPath = inTop;
    if (sharedTrash(topDir, uid, folders))
        return true;
    const Descriptor top(::open(topDir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!top.valid()) {
        *why = QStringLiteral("cannot open %1: %2").arg(shown(topDir), systemError(errno));
        return false;
    }
    const QByteArray own = (topDir == "/" ? QByteArray() : topDir) + "/.Trash-" + uid;
    // privateOnly is asked for here because this folder lies directly in the top directory, where
    // others may be able to enter.
    if (!ownFolder(top.get(), (".Trash-" + uid).constData(), own, why, true).valid())
        return false;
    return openTrash(own, folders, why);
}

// Returns 0 or an errno. EEXIST means the name was taken meanwhile, and the caller goes on to the
// next number.
int renameNoReplace(int fromDir, const char *from, int toDir, const char *to)
{
    if (::syscall(SYS_renameat2, fromDir, from, toDir, to, RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A filesystem without the flag: a link never replaces either.
    if (::linkat(fromDir, from, toDir, to, 0) != 0)
        return errno;
    // The file has both names at this point. If the old one cannot be removed, the new one is
    // taken back, so a failed move leaves the file where it was.
    if (::unlinkat(fromDir, from, 0) != 0) {
        const int code = errno;
        ::unlinkat(toDir, to, 0);
        return code;
    }
    return 0;
}

} // namespace

LinuxTrash::LinuxTrash(QByteArray dataHome)
    : m_dataHome(std::move(dataHome))
{
}

bool LinuxTrash::moveToTrash(const QByteArray &path, const FileSystem::Identity &listed, QString *why)
{
    // Empty when the path ends in a slash, which is refused below.
    const QByteArray name = path.mid(path.lastIndexOf('/') + 1);
    // The folder itself, never a link put in its place; everything below
    // works from this descriptor, so the folder checked is the folder used.
    const QByteArray folderPath = parentOf(path);
    // O_PATH needs no read permission on the folder, and the descriptor still serves for fstat and
    // the *at calls.
    const Descriptor parent(::open(folderPath.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!parent.valid() && (errno == ELOOP || errno == ENOTDIR) && listed.known()) {
        *why = QStringLiteral("the folder %1 changed since it was listed").arg(shown(folderPath));
        return false;
    }
    struct stat file {};
    if (name.isEmpty() || !parent.valid() || ::fstatat(parent.get(), name.constData(), &file, AT_SYMLINK_NOFOLLOW) != 0) {
        *why = QStringLiteral("%1: %2").arg(shown(path), systemError(errno));
        return false;
    }
    // Without a known identity there is nothing to compare, and the file found at the path is
    // taken.
    if (listed.known()) {
        struct stat folder {};
        if (::fstat(parent.get(), &folder) != 0 || folder.st_dev != listed.device || folder.st_ino != listed.folder) {
            *why = QStringLiteral("the folder %1 changed since it was listed").arg(shown(folderPath));
            return false;
        }
        FileStat now;
        // The inode alone is not enough, because a deleted file's number can be given to a new
        // one; the stamp tells the two apart. A listed stamp of 0 skips that comparison and its
        // extra look at the file.
        if (file.st_dev != listed.device || file.st_ino != listed.inode
            || (listed.stamp != 0 && (now.read(parent.get(), name.constData()) != 0 || now.stamp != listed.stamp))) {
            *why = QStringLiteral("%1 changed since it was listed").arg(shown(path));
            return false;
        }
    }
    if (S_ISDIR(file.st_mode)) {
        *why = QStringLiteral("%1 is a folder").arg(shown(path));
        return false;
    }
    TrashFolders folders;
    if (!chooseTrash(m_dataHome, path, file.st_dev, folders, why))
        return false;
    struct stat trashInfo {};
    // Asked of the opened files/ folder itself, as it may be a mount of its own inside the chosen
    // trash, and the rename would then fail.
    if (::fstat(folders.files.get(), &trashInfo) != 0 || trashInfo.st_dev != file.st_dev) {
        *why = QStringLiteral("the trash folder %1 is on another filesystem").arg(shown(folders.where));
        return false;
    }

    const std::time_t now = std::time(nullptr);
    std::tm local {};
    ::localtime_r(&now, &local);
    const QByteArray record = TrashRecord::text(folders.recordedPath, local);
    // Each round tries one name, from 1 to 9999, and moves on when its file or its record exists
    // already.
    for (int n = 1; n < 10000; ++n) {
        const QByteArray candidate = TrashRecord::candidate(name, n);
        struct stat taken {};
        // Saves making a record for a name that is plainly taken. The file may still appear after
        // this look, which the rename below catches.
        if (::fstatat(folders.files.get(), candidate.constData(), &taken, AT_SYMLINK_NOFOLLOW) == 0)
            continue;
        const QByteArray recordName = candidate + ".trashinfo";
        // O_EXCL makes creating the record the claim on the name: of two programs trashing "a.txt"
        // at once, only one gets the record and the other goes to the next number.
        const Descriptor out(::openat(folders.info.get(), recordName.constData(),
                                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!out.valid()) {
            if (errno == EEXIST)
                continue;
            *why = QStringLiteral("cannot write in the trash folder %1: %2").arg(shown(folders.where), systemError(errno));
            return false;
        }
        // The record is on the disk before the file moves, so no file is ever
        // in the trash without it.
        if (::write(out.get(), record.constData(), size_t(record.size())) != record.size() || ::fsync(out.get()) != 0) {
            // Kept before unlinkat, which may overwrite errno.
            const int code = errno;
            ::unlinkat(folders.info.get(), recordName.constData(), 0);
            *why = QStringLiteral("cannot write in the trash folder %1: %2").arg(shown(folders.where), systemError(code));
            return false;
        }
        const int moved = renameNoReplace(parent.get(), name.constData(), folders.files.get(), candidate.constData());
        if (moved != 0) {
            ::unlinkat(folders.info.get(), recordName.constData(), 0);
            // A file took the name after the look above. The record just made is already removed,
            // so the next number starts afresh.
            if (moved == EEXIST)
                continue;
            *why = QStringLiteral("cannot move %1 to the trash: %2").arg(shown(path), systemError(moved));
            return false;
        }
        ::fsync(folders.files.get());
        struct stat there {};
        // The rename goes by name, so another file could have been put there after the checks;
        // device and inode show whether the right one arrived. If not, the result is false, but
        // what was moved stays in the trash with its record.
        const bool same = ::fstatat(folders.files.get(), candidate.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0
            && there.st_dev == file.st_dev && there.st_ino == file.st_ino;
        if (!same)
            *why = QStringLiteral("%1 was changed while it was moved to the trash").arg(shown(path));
        return same;
    }
    *why = QStringLiteral("the trash folder %1 has no free name for %2").arg(shown(folders.where), shown(name));
    return false;
}
