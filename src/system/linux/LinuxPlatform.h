#pragma once

#include "system/Platform.h"
#include "system/linux/LinuxDriveSource.h"
#include "system/linux/LinuxMemorySource.h"
#include "system/linux/LinuxSettingsFile.h"

class LinuxPlatform : public Platform
{
public:
    MemorySource &memory() override { return m_memory; }
    DriveSource &drives() override { return m_drives; }
    SettingsFile &settingsFile() override { return m_settings; }

private:
    LinuxMemorySource m_memory;
    LinuxDriveSource m_drives;
    LinuxSettingsFile m_settings{LinuxSettingsFile::defaultPath()};
};
