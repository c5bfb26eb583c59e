#include "FolderListing.h"

#include "system/Threads.h"
#include "system/linux/Cores.h"
#include "system/linux/files/Dirents.h"
#include "system/linux/files/FileStat.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <utility>

namespace {

// Entries in a chunk: a folder smaller than that is looked at by one thread.
// Small enough that a folder of 10,000 files keeps every core busy to its
// end (a look takes about 0.7 us a file), large enough that taking a chunk
// costs nothing beside looking at it.
constexpr std::size_t ChunkEntries = 512;

// An entry as read, before its size is known.
struct Read
{
    // 32 bits are ample: 4096 names of at most 255 bytes and a NUL come to 1 MiB.
    std::uint32_t name = 0; // offset in the chunk's names, which end in NUL
    std::uint32_t length = 0;
    std::int64_t size = 0;
    std::uint64_t device = 0, inode = 0, stamp = 0;
    unsigned char d_type = DT_UNKNOWN;
    FileSystem::Type type = FileSystem::Type::Directory;
    bool gone = false;
};

} // namespace

struct FolderListing::Chunk
{
    std::vector<Read> entries;
    std::vector<char> names;
    bool looked = false; // under the listing's mutex
    bool whole = false;  // every entry looked at (a cancel stops partway)
    // An entry could not be looked at for want of the folder's search
    // permission (read but not execute): no entry's size is known.
    bool denied = false;

    // The type and size of each entry whose type does not already say "directory".
    void lookAt(int dir, const std::atomic<bool> *cancel)
    {
        for (std::size_t i = 0; i < entries.size(); ++i) {
            Read &entry = entries[i];
            if (entry.d_type == DT_DIR)
                continue;
            if (cancel && (i & 1023) == 0 && cancel->load(std::memory_order_relaxed))
                return;
            FileStat info;
            if (const int error = info.read(dir, names.data() + entry.name); error != 0) {
                entry.gone = error == ENOENT; // removed since the directory was read
                denied = denied || error == EACCES;
                entry.type = entry.d_type == DT_REG ? FileSystem::Type::File : FileSystem::Type::Other;
                continue;
            }
            entry.type = info.type;
            entry.size = entry.type == FileSystem::Type::Directory ? 0 : info.size;
            entry.device = info.device;
            entry.inode = info.inode;
            entry.stamp = info.stamp;
        }
        whole = true;
    }
};

// Keeps references and pointers to the arguments, so they must outlive the listing. The folder's
// inode stays 0 when fstat fails.
FolderListing::FolderListing(int dir, const FileSystem::Visit &visit, const std::atomic<bool> *cancel,
                             const FileSystem::Folders *folders)
    : m_dir(dir)
    , m_visit(visit)
    , m_cancel(cancel)
    , m_folders(folders)
{
    struct stat self {};
    if (::fstat(dir, &self) == 0)
        m_folder = self.st_ino;
}

// Needed when the visitor throws out of run(): destroying a thread that was not joined would end
// the program.
FolderListing::~FolderListing()
{
    stopHelpers();
}

int FolderListing::run()
{
    auto chunk = std::make_unique<Chunk>();
    const std::unique_ptr<char[]> buffer(new char[DirentBufferSize]);
    const int error = readEntries(
        m_dir, buffer.get(), DirentBufferSize,
        [&](const char *name, std::size_t length, unsigned char type) {
            if (m_folders) {
                if (type == DT_DIR)
                    m_folderNames << QByteArray(name, qsizetype(length));
                else if (type == DT_UNKNOWN)
                    m_typesLater = true;
            }
            chunk->entries.push_back(Read{std::uint32_t(chunk->names.size()), std::uint32_t(length), 0, 0, 0, 0,
                                          type, FileSystem::Type::Directory, false});
            chunk->names.insert(chunk->names.end(), name, name + length + 1);
            if (chunk->entries.size() == ChunkEntries) {
                publish(std::exchange(chunk, std::make_unique<Chunk>()));
                startHelpers();
                // Whoever waits for the folders' names waits for the last
                // name: nothing else holds this thread up until then.
                if (!m_folders)
                    handOver(false);
            }
        },
        m_cancel);
    if (!chunk->entries.empty())
        publish(std::move(chunk));
    {
        std::lock_guard guard(m_mutex);
        m_named = true;
    }
    m_changed.notify_all();
    if (error == ECANCELED) {
        stopHelpers();
        handOverWhatWasLookedAt();
        return error;
    }
    if (m_folders && error == 0) {
        const QList<QByteArray> names = std::exchange(m_folderNames, {});
        (*m_folders)(m_typesLater ? nullptr : &names);
    }

    // This thread helps too, and hands each chunk over as soon as it can.
    for (;;) {
        if (cancelled()) {
            stopHelpers();
            handOverWhatWasLookedAt();
            return ECANCELED;
        }
        Chunk *mine = nullptr;
        {
            std::unique_lock lock(m_mutex);
            mine = takeChunk(lock);
        }
        if (mine) {
            mine->lookAt(m_dir, m_cancel);
            lookedAt(*mine);
            if (!handOver(false))
                break;
        } else if (!handOver(true)) {
            break;
        }
    }
    stopHelpers();
    if (cancelled())
        return ECANCELED;
    return error != 0 ? error : m_denied ? EACCES : 0;
}

void FolderListing::publish(std::unique_ptr<Chunk> chunk)
{
    {
        std::lock_guard guard(m_mutex);
        m_chunks.push_back(std::move(chunk));
    }
    m_changed.notify_all();
}

void FolderListing::startHelpers()
{
    if (std::exchange(m_helpersStarted, true))
        return;
    // Sizes are looked up on up to eight cores: past that, the one thread
    // that reads the names keeps the others waiting.
    const unsigned helpers = std::clamp(Cores::usable(), 1u, 8u) - 1;
    for (unsigned t = 0; t < helpers; ++t) {
        try {
            m_helpers.push_back(Threads::start([this] { help(); }));
        } catch (const std::system_error &) {
            break; // no helper to be had: fewer threads share the work
        }
    }
}

void FolderListing::help()
{
    Cores::standBack();
    for (;;) {
        Chunk *chunk = nullptr;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return m_stop || m_named || m_nextToLook < m_chunks.size(); });
            chunk = takeChunk(lock);
            if (!chunk)
                return; // stopped, or nothing is left to look at
        }
        chunk->lookAt(m_dir, m_cancel);
        lookedAt(*chunk);
    }
}

// The unused lock parameter makes the caller show that it holds m_mutex. The pointer stays valid
// when m_chunks grows, since only the unique_ptrs move.
FolderListing::Chunk *FolderListing::takeChunk(std::unique_lock<std::mutex> &)
{
    if (m_stop || m_nextToLook >= m_chunks.size())
        return nullptr;
    return m_chunks[m_nextToLook++].get();
}

void FolderListing::lookedAt(Chunk &chunk)
{
    {
        std::lock_guard guard(m_mutex);
        chunk.looked = true;
    }
    m_changed.notify_all();
}

bool FolderListing::handOver(bool wait)
{
    for (;;) {
        Chunk *ready = nullptr;
        {
            std::unique_lock lock(m_mutex);
            if (wait)
                m_changed.wait(lock, [this] {
                    return m_nextToHand >= m_chunks.size() || m_chunks[m_nextToHand]->looked || cancelled();
                });
            wait = false;
            if (m_nextToHand < m_chunks.size() && m_chunks[m_nextToHand]->looked)
                ready = m_chunks[m_nextToHand++].get();
            else
                return m_nextToHand < m_chunks.size() || !m_named;
        }
        if (cancelled())
            return false;
        visit(*ready);
    }
}

void FolderListing::visit(Chunk &chunk)
{
    // A folder that lets its names be read but not its files looked at
    // is unreadable: none of it is listed with a size it does not have.
    m_denied = m_denied || chunk.denied;
    for (const Read &entry : chunk.entries) {
        if (!entry.gone && !m_denied)
            m_visit(FileSystem::Entry{chunk.names.data() + entry.name, entry.length, entry.size, entry.type,
                                      {entry.device, entry.inode, m_folder, entry.stamp}});
    }
    // What was handed over is not needed again.
    chunk.entries = {};
    chunk.names = {};
}

void FolderListing::handOverWhatWasLookedAt()
{
    // Stopped, the rows read so far are kept: those looked at whole, in
    // order, up to the first that is not. No helper runs any more.
    for (; m_nextToHand < m_chunks.size() && m_chunks[m_nextToHand]->whole; ++m_nextToHand)
        visit(*m_chunks[m_nextToHand]);
}

// A helper in the middle of a chunk finishes it, or sees the cancel flag, before its join returns.
// Calling this again is harmless, as the list is then empty.
void FolderListing::stopHelpers()
{
    {
        std::lock_guard guard(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    for (std::thread &helper : m_helpers)
        helper.join();
    m_helpers.clear();
}
