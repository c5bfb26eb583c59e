#pragma once

class DriveSource;
class MemorySource;
class SettingsFile;

// Everything the program asks of the operating system. main() creates the
// Linux implementation and hands it to the windows; tests hand them a fake.
class Platform
{
public:
    virtual ~Platform() = default;
    virtual MemorySource &memory() = 0;
    virtual DriveSource &drives() = 0;
    virtual SettingsFile &settingsFile() = 0;
};
