#pragma once

class DriveSource;
class FileSystem;
class MachineFactsSource;
class MemorySource;
class ResourceProbe;
class SettingsFile;
class Trash;
class WindowSource;

// Everything the program asks of the operating system. main() creates the
// Linux implementation and hands it to the windows; tests hand them a fake.
class Platform
{
public:
    virtual ~Platform() = default;
    virtual MemorySource &memory() = 0;
    virtual DriveSource &drives() = 0;
    virtual SettingsFile &settingsFile() = 0;
    virtual ResourceProbe &resources() = 0;
    virtual MachineFactsSource &machine() = 0;
    virtual WindowSource &windows() = 0;
    virtual FileSystem &fileSystem() = 0;
    virtual Trash &trash() = 0;
};
