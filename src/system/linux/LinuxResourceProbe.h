#pragma once

#include "system/ResourceProbe.h"

#include <string>

// System (0): the kernel's open-file table, /proc/sys/fs/file-nr.
// GDI (1): this program's descriptors against RLIMIT_NOFILE.
// User (2): the user's processes and threads against RLIMIT_NPROC, or the
// kernel's thread limit when that is unlimited.
class LinuxResourceProbe : public ResourceProbe
{
public:
    explicit LinuxResourceProbe(std::string procRoot = "/proc");

    Result freePercent(int kind) override;

    // The free share of `limit` when `used` of it are taken, in whole per cent.
    static int freeShare(double used, double limit);

private:
    Result openFiles();
    Result ownDescriptors();
    Result userTasks();

    std::string m_procRoot;
};
