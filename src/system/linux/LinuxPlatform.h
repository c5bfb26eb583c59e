#pragma once

#include "system/Platform.h"
#include "system/linux/LinuxDriveSource.h"
#include "system/linux/LinuxMemorySource.h"

class LinuxPlatform : public Platform
{
public:
    MemorySource &memory() override { return m_memory; }
    DriveSource &drives() override { return m_drives; }

private:
    LinuxMemorySource m_memory;
    LinuxDriveSource m_drives;
};
