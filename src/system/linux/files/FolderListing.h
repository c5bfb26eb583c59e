#pragma once

#include "system/FileSystem.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// One folder listed as FileSystem::list lists it, with its names read by one
// thread and its entries looked at by every core. The names come in chunks;
// a helper looks at a chunk (type and size) as soon as it is full, while the
// names go on being read; the entries are handed over chunk by chunk, in the
// file system's order, as soon as a chunk and all before it were looked at.
// So a folder of a million files shows its first files at once, and reading
// the names costs no time of its own.
class FolderListing
{
public:
    // `folders`, when given, gets the names of the sub-directories as soon
    // as every name is read, or null then where the file system does not
    // tell each entry's type with its name.
    FolderListing(int dir, const FileSystem::Visit &visit, const std::atomic<bool> *cancel,
                  const FileSystem::Folders *folders = nullptr);
    ~FolderListing();
    FolderListing(const FolderListing &) = delete;
    FolderListing &operator=(const FolderListing &) = delete;

    // 0, the errno of a failed read, or ECANCELED; what was handed over stays.
    int run();

    struct Chunk;

private:
    void publish(std::unique_ptr<Chunk> chunk);
    void startHelpers();
    void help();
    // A chunk no one looks at yet, or null.
    Chunk *takeChunk(std::unique_lock<std::mutex> &lock);
    void lookedAt(Chunk &chunk);
    void handOverWhatWasLookedAt();
    void visit(Chunk &chunk);
    // Hands over every chunk that is ready, in order; waits for the next one
    // first when `wait`. Returns whether any chunk is left to hand over.
    bool handOver(bool wait);
    bool cancelled() const { return m_cancel && m_cancel->load(std::memory_order_relaxed); }
    void stopHelpers();

    const int m_dir;
    const FileSystem::Visit &m_visit;
    const std::atomic<bool> *m_cancel;
    std::uint64_t m_folder = 0; // the folder's inode, for each entry's identity
    const FileSystem::Folders *m_folders;
    QList<QByteArray> m_folderNames;
    bool m_typesLater = false; // an entry's type is known only once looked at
    bool m_denied = false; // an entry could not be looked at: the folder lets no one search it

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::unique_ptr<Chunk>> m_chunks; // in the order read
    std::size_t m_nextToLook = 0;
    std::size_t m_nextToHand = 0;
    bool m_named = false; // every name was read
    bool m_stop = false;
    bool m_helpersStarted = false;
    std::vector<std::thread> m_helpers;
};
