// A FUSE filesystem with one executable file, `client`, a copy of a given
// program, whose attributes every thread of one process (GNOME Shell) waits
// for until this ends: a caller whose executable lies on a filesystem that
// stops answering. Everyone else is answered at once. The kernel keeps no
// attributes, so every stat of the file comes here.
//
//   orvo_stalling_fuse MOUNTPOINT PROGRAM STALLED_PID

#define FUSE_USE_VERSION 31
#include <fuse.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <thread>

namespace {

// Filled in main() before fuse_main() starts and only read from then on, so the handlers share it
// and `stalledPid` without a lock. `stalls` changes while they run, hence the atomic.
std::string program;
long stalledPid = 0;
std::atomic<int> stalls{0};

// Maps a thread to its process through /proc: from "Tgid:\t1234" it skips the five characters of
// the label, and strtol passes over the tab. A thread already gone gives -1, which matches no
// `stalledPid`, as main() insists on a positive one.
long threadGroupOf(long tid)
{
    std::ifstream status("/proc/" + std::to_string(tid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Tgid:", 0) == 0)
            return std::strtol(line.c_str() + 5, nullptr, 10);
    }
    return -1;
}

void *init(fuse_conn_info *, fuse_config *config)
{
    // With names uncached too, a lookup by path also comes back to getattr() instead of being met
    // by an earlier caller's answer.
    config->attr_timeout = 0;
    config->entry_timeout = 0;
    config->negative_timeout = 0;
    return nullptr;
}

int getattr(const char *path, struct stat *info, fuse_file_info *)
{
    std::memset(info, 0, sizeof *info);
    if (std::strcmp(path, "/") == 0) {
        info->st_mode = S_IFDIR | 0755;
        info->st_nlink = 2;
        return 0;
    }
    if (std::strcmp(path, "/client") != 0)
        return -ENOENT;
    // The context's pid is the calling thread's id, so comparing it directly would miss all but
    // the main thread.
    if (threadGroupOf(fuse_get_context()->pid) == stalledPid) {
        ++stalls;
        std::fprintf(stderr, "stalling a stat of the stalled process (%d so far)\n", stalls.load());
        // Holds up just this worker: fuse_main() runs several threads unless told otherwise, so
        // other callers are still served. Afterwards the stat gets the ordinary answer.
        std::this_thread::sleep_for(std::chrono::seconds(60));
    }
    info->st_mode = S_IFREG | 0755;
    info->st_nlink = 1;
    info->st_uid = fuse_get_context()->uid;
    // Must match what read() can deliver, since the kernel takes the end of the file from it.
    info->st_size = off_t(program.size());
    return 0;
}

int readdir(const char *path, void *buffer, fuse_fill_dir_t fill, off_t, fuse_file_info *, fuse_readdir_flags)
{
    if (std::strcmp(path, "/") != 0)
        return -ENOENT;
    // An offset of 0 in each fill hands over the whole listing in one call, so the handler's own
    // offset goes unused.
    fill(buffer, ".", nullptr, 0, fuse_fill_dir_flags(0));
    fill(buffer, "..", nullptr, 0, fuse_fill_dir_flags(0));
    fill(buffer, "client", nullptr, 0, fuse_fill_dir_flags(0));
    return 0;
}

int open(const char *path, fuse_file_info *file)
{
    if (std::strcmp(path, "/client") != 0)
        return -ENOENT;
    // O_RDONLY is 0 and cannot be tested as a bit, so the access mode is masked out first.
    if ((file->flags & O_ACCMODE) != O_RDONLY)
        return -EACCES;
    return 0;
}

int read(const char *path, char *buffer, size_t size, off_t offset, fuse_file_info *)
{
    if (std::strcmp(path, "/client") != 0)
        return -ENOENT;
    // Must precede the subtraction below, which is unsigned and would wrap for an offset past the
    // end.
    if (offset >= off_t(program.size()))
        return 0;
    // For a program of 10000 bytes, 4096 asked at 8192 give 1808.
    const size_t length = std::min(size, program.size() - size_t(offset));
    std::memcpy(buffer, program.data() + offset, length);
    return int(length);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s MOUNTPOINT PROGRAM STALLED_PID\n", argv[0]);
        return 2;
    }
    std::ifstream file(argv[2], std::ios::binary);
    program.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    stalledPid = std::strtol(argv[3], nullptr, 10);
    // An unreadable file leaves `program` empty, and a pid that is no number parses as 0.
    if (program.empty() || stalledPid <= 0) {
        std::fprintf(stderr, "cannot read %s, or no process to stall\n", argv[2]);
        return 2;
    }
    fuse_operations operations{};
    operations.init = init;
    operations.getattr = getattr;
    operations.readdir = readdir;
    operations.open = open;
    operations.read = read;
    // Only the mount point is passed on, as libfuse would not understand the other two arguments;
    // -f keeps the process in the foreground, so whoever started it can end it.
    char *arguments[] = {argv[0], const_cast<char *>("-f"), argv[1], nullptr};
    return fuse_main(3, arguments, &operations, nullptr);
}
