/*
 * Reports how much of three Linux limits is still free, in whole per cent. freePercent picks a
 * query by number; the query counts what is in use from files below m_procRoot, finds the limit
 * there or through getrlimit, and leaves the arithmetic to freeShare. Nothing is kept between
 * calls, so an answer describes the moment of asking. A failure is returned as a Failure value in
 * place of the percentage.
 */
#include "LinuxResourceProbe.h"

#include "system/linux/files/SafeFile.h"

#include "system/Numbers.h"

#include <dirent.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

using Result = ResourceProbe::Result;
using Failure = ResourceProbe::Failure;

bool readFile(const std::string &path, std::string *text)
{
    const std::optional<QByteArray> bytes = SafeFile::readFigures(QByteArray::fromStdString(path), 1024 * 1024);
    if (!bytes)
        return false;
    *text = bytes->toStdString();
    return true;
}

bool isNumber(const char *name)
{
    if (!*name)
        return false;
    for (; *name; ++name) {
        if (*name < '0' || *name > '9')
            return false;
    }
    return true;
}

// The first number after "Key:" in a /proc status text.
bool statusField(const std::string &status, const char *key, unsigned long long *value)
{
    // The leading newline ties the key to the start of a line, and the one put before the status
    // lets the first line match too. That extra character is why 1 is taken off below: in
    // "Name:\tx\nUid:\t1000" the needle is found at 8, and 8 + 5 - 1 = 12 is the tab after "Uid:".
    const std::string needle = std::string("\n") + key + ":";
    const auto at = ("\n" + status).find(needle);
    if (at == std::string::npos)
        return false;
    return std::sscanf(status.c_str() + at + needle.size() - 1, "%llu", value) == 1;
}

} // namespace

LinuxResourceProbe::LinuxResourceProbe(std::string procRoot)
    : m_procRoot(std::move(procRoot))
{
}

int LinuxResourceProbe::freeShare(double used, double limit)
{
    if (limit <= 0)
        return 0;
    // 250 used of 1000 gives 75. Usage above the limit, say 1200 of 1000, gives -20 and is clamped
    // to 0.
    const std::int64_t percent = Numbers::roundHalfEven((limit - used) / limit * 100.0);
    return int(std::clamp<std::int64_t>(percent, 0, 100));
}

ResourceProbe::Result LinuxResourceProbe::freePercent(int kind)
{
    switch (kind) {
    case 0:
        return openFiles();
    case 1:
        return ownDescriptors();
    case 2:
        return userTasks();
    default:
        return Failure{CannotFind};
    }
}

ResourceProbe::Result LinuxResourceProbe::openFiles()
{
    std::string text;
    if (!readFile(m_procRoot + "/sys/fs/file-nr", &text))
        return Failure{CannotLoad};
    unsigned long long allocated = 0, unused = 0, maximum = 0;
    if (std::sscanf(text.c_str(), "%llu %llu %llu", &allocated, &unused, &maximum) != 3 || maximum == 0)
        return Failure{CannotFind};
    // The subtraction is unsigned: without the min, an unused count above the allocated one would
    // wrap to a huge number.
    return freeShare(double(allocated - std::min(unused, allocated)), double(maximum));
}

ResourceProbe::Result LinuxResourceProbe::ownDescriptors()
{
    DIR *dir = opendir((m_procRoot + "/self/fd").c_str());
    if (!dir)
        return Failure{CannotLoad};
    long open = 0;
    while (const dirent *entry = readdir(dir)) {
        if (isNumber(entry->d_name))
            ++open;
    }
    closedir(dir);
    open = std::max(0L, open - 1); // the listing's own descriptor
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return Failure{CannotFind};
    // RLIM_INFINITY is a marker, not a count, so it is answered before any division.
    if (limit.rlim_cur == RLIM_INFINITY)
        return 100;
    return freeShare(double(open), double(limit.rlim_cur));
}

ResourceProbe::Result LinuxResourceProbe::userTasks()
{
    DIR *dir = opendir(m_procRoot.c_str());
    if (!dir)
        return Failure{CannotLoad};
    const uid_t me = getuid();
    unsigned long long tasks = 0;
    // Tells a tree without one usable process entry, which is a failure, from a user who merely
    // has no tasks in it.
    bool seenAny = false;
    while (const dirent *entry = readdir(dir)) {
        if (!isNumber(entry->d_name))
            continue;
        std::string status;
        if (!readFile(m_procRoot + "/" + entry->d_name + "/status", &status))
            continue; // the process ended meanwhile
        unsigned long long uid = 0, threads = 0;
        if (!statusField(status, "Uid", &uid) || !statusField(status, "Threads", &threads))
            continue;
        seenAny = true;
        // The first number of the Uid line is the real user ID, the same one getuid returns.
        if (uid == me)
            tasks += threads;
    }
    closedir(dir);
    if (!seenAny)
        return Failure{CannotFind};

    rlimit limit{};
    if (getrlimit(RLIMIT_NPROC, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        return freeShare(double(tasks), double(limit.rlim_cur));
    std::string text;
    if (!readFile(m_procRoot + "/sys/kernel/threads-max", &text))
        return Failure{CannotLoad};
    unsigned long long threadsMax = 0;
    if (std::sscanf(text.c_str(), "%llu", &threadsMax) != 1 || threadsMax == 0)
        return Failure{CannotFind};
    return freeShare(double(tasks), double(threadsMax));
}
