/*
 * Holds one Linux implementation of each system interface and hands it out by reference to its
 * abstract type. The objects are plain members, so a reference obtained here is valid only while
 * the platform object lives.
 */
#pragma once

#include "system/Platform.h"
#include "system/linux/files/LinuxDriveSource.h"
#include "system/linux/files/LinuxFileSystem.h"
#include "system/linux/LinuxMachineFacts.h"
#include "system/linux/LinuxMemorySource.h"
#include "system/linux/LinuxResourceProbe.h"
#include "system/linux/files/LinuxSettingsFile.h"
#include "system/linux/files/LinuxTrash.h"
#include "system/linux/windows/LinuxWindowSource.h"

class LinuxPlatform : public Platform
{
public:
    MemorySource &memory() override { return m_memory; }
    DriveSource &drives() override { return m_drives; }
    SettingsFile &settingsFile() override { return m_settings; }
    ResourceProbe &resources() override { return m_resources; }
    MachineFactsSource &machine() override { return m_machine; }
    WindowSource &windows() override { return m_windows; }
    FileSystem &fileSystem() override { return m_files; }
    Trash &trash() override { return m_trash; }

private:
    LinuxMemorySource m_memory;
    LinuxDriveSource m_drives;
    /* The path is worked out once, at construction; a later change of the configuration folder in
       the environment does not move it. */
    LinuxSettingsFile m_settings{LinuxSettingsFile::defaultPath()};
    LinuxResourceProbe m_resources;
    LinuxMachineFacts m_machine;
    LinuxWindowSource m_windows;
    LinuxFileSystem m_files;
    LinuxTrash m_trash;
};
