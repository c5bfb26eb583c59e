#pragma once

#include <QByteArray>
#include <QList>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>

// Directory contents on byte names. A name that is not valid UTF-8 is still a
// name; symbolic links are entries of their own and are never followed.
class FileSystem
{
public:
    enum class Type : std::uint8_t { File, Directory, Link, Other };

    // Which file a listed name stood for: its device and inode, its type and
    // birth (or change) time, since an inode freed is soon given to a new
    // file, and the inode of the folder it was read in (on the same device).
    // A move to the trash checks it, so that what moves is what was listed.
    // 0: unknown.
    struct Identity
    {
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        std::uint64_t folder = 0;
        std::uint64_t stamp = 0;
        bool known() const { return inode != 0 && folder != 0; }
        bool operator==(const Identity &) const = default;
    };

    // One entry, valid only during the call that hands it over.
    struct Entry
    {
        const char *name = nullptr;
        std::size_t length = 0;
        std::int64_t size = 0; // a directory's is 0: it is never asked
        Type type = Type::File;
        Identity identity = {};
    };
    using Visit = std::function<void(const Entry &entry)>;

    virtual ~FileSystem() = default;

    // Hands every entry of `directory` but "." and ".." to `visit`, in the
    // order the file system gives them. Blocks while the directory is read,
    // which may be long on a drive that stops answering; `cancel`, when set,
    // stops it between entries. Returns 0, or the errno of the failure
    // (ECANCELED when cancelled); entries handed over before a failure stay
    // handed over.
    virtual int list(const QByteArray &directory, const Visit &visit, const std::atomic<bool> *cancel = nullptr) = 0;

    // list(), handing `folders` the names of the sub-directories (what
    // listFolders() gives) as soon as they are known: once every name is
    // read, before the other entries are all looked at. A directory tree
    // standing in a folder that is also being scanned takes them from there
    // and does not read a large folder a second time. Null instead where the
    // names do not tell which entries are folders, so that the types come
    // only with the looks at every entry: the tree reads them itself then.
    // Not called when the listing fails or is cancelled first.
    using Folders = std::function<void(const QList<QByteArray> *names)>;
    virtual int listSharingFolders(const QByteArray &directory, const Visit &visit, const Folders &folders,
                                   const std::atomic<bool> *cancel = nullptr)
    {
        QList<QByteArray> names;
        const int error = list(
            directory,
            [&](const Entry &entry) {
                if (entry.type == Type::Directory)
                    names << QByteArray(entry.name, qsizetype(entry.length));
                visit(entry);
            },
            cancel);
        if (error == 0)
            folders(&names);
        return error;
    }

    // The names of `directory`'s sub-directories (links are not followed),
    // as list() would give them but without looking at the other entries:
    // a folder tree of a folder of a million files reads only names.
    using VisitName = std::function<void(const char *name, std::size_t length)>;
    virtual int listFolders(const QByteArray &directory, const VisitName &visit,
                            const std::atomic<bool> *cancel = nullptr)
    {
        return list(
            directory,
            [&visit](const Entry &entry) {
                if (entry.type == Type::Directory)
                    visit(entry.name, entry.length);
            },
            cancel);
    }

    // Whether a file stands at `path`: anything but a directory, a symbolic
    // link included (never followed).
    virtual bool fileExists(const QByteArray &path) = 0;

    // A walk over a tree on one filesystem, depth first: in each folder the
    // entries that are not folders and that `match` accepts, in the order the
    // file system gives them, go to `found` with the folder's path; then each
    // sub-folder whose name does not start with "." is walked, in that order.
    // Links are entries of their own, never followed; another filesystem
    // mounted in the tree is not entered.
    struct Walk
    {
        QByteArray root;       // a folder, ending in "/"
        QByteArray maskFolder; // when set, a folder's matches come from folder + maskFolder
        std::function<bool(const char *name, std::size_t length)> match;
        std::function<void(const QByteArray &folder, const Entry &entry)> found;
        const std::atomic<bool> *cancel = nullptr; // looked at every 256 entries at least
        std::atomic<int> unreadable{0}; // out: folders that could not be read, passed over
        std::atomic<bool> outOfMemory{false}; // out: the walk stopped early for want of memory
        std::atomic<bool> outOfDescriptors{false}; // out: folders went unread for want of descriptors
    };
    virtual void walk(Walk &walk) = 0;
};
