/*
 * Opens folders and passes their descriptors to the code that reads them. The two full listings
 * share listing(), which runs a FolderListing; listFolders reads the names itself on the calling
 * thread, and walk leaves a whole tree to TreeWalk. The listing calls return 0 or an errno.
 */
#include "LinuxFileSystem.h"

#include "system/linux/files/Descriptor.h"
#include "system/linux/files/Dirents.h"
#include "system/linux/files/FolderListing.h"
#include "system/linux/files/TreeWalk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

namespace {

int listing(const QByteArray &directory, const FileSystem::Visit &visit, const FileSystem::Folders *folders,
            const std::atomic<bool> *cancel)
{
    // Declared before the FolderListing, so the descriptor closes only after the helper threads
    // using it are joined. A link to a folder is followed here.
    const Descriptor dir(::open(directory.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY));
    if (dir.get() < 0)
        return errno;
    return FolderListing(dir.get(), visit, cancel, folders).run();
}

} // namespace

int LinuxFileSystem::list(const QByteArray &directory, const Visit &visit, const std::atomic<bool> *cancel)
{
    return listing(directory, visit, nullptr, cancel);
}

int LinuxFileSystem::listSharingFolders(const QByteArray &directory, const Visit &visit, const Folders &folders,
                                        const std::atomic<bool> *cancel)
{
    return listing(directory, visit, &folders, cancel);
}

int LinuxFileSystem::listFolders(const QByteArray &directory, const VisitName &visit, const std::atomic<bool> *cancel)
{
    const Descriptor dir(::open(directory.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY));
    if (dir.get() < 0)
        return errno;
    const std::unique_ptr<char[]> buffer(new char[DirentBufferSize]);
    return readEntries(
        dir.get(), buffer.get(), DirentBufferSize,
        [&](const char *name, std::size_t length, unsigned char type) {
            // Only a filesystem that does not tell the type costs a look.
            struct stat info {};
            // A link to a folder is not reported, whether the type comes from the directory or
            // from fstatat. An entry that cannot be looked at is skipped.
            if (type == DT_DIR
                || (type == DT_UNKNOWN && ::fstatat(dir.get(), name, &info, AT_SYMLINK_NOFOLLOW) == 0
                    && S_ISDIR(info.st_mode)))
                visit(name, length);
        },
        cancel);
}

// The path itself is looked at, so a dangling link counts as existing, and so does a link to a
// folder. Any lstat failure gives false.
bool LinuxFileSystem::fileExists(const QByteArray &path)
{
    struct stat info {};
    return ::lstat(path.constData(), &info) == 0 && !S_ISDIR(info.st_mode);
}

void LinuxFileSystem::walk(Walk &walk)
{
    TreeWalk(walk).run();
}
