#pragma once

#include "system/DriveSource.h"
#include "system/MachineFacts.h"
#include "system/MemorySource.h"
#include "system/Platform.h"
#include "system/ResourceProbe.h"
#include "system/SettingsFile.h"
#include "system/WindowSource.h"

#include <QMap>

// A platform whose answers the test sets.
class FakeMemorySource : public MemorySource
{
public:
    MemoryStatus status() override
    {
        ++calls;
        return figures;
    }
    MemoryStatus physicalStatus() override
    {
        ++physicalCalls;
        return MemoryStatus{figures.memoryLoad, figures.totalPhys, figures.availPhys, 0, 0};
    }

    MemoryStatus figures{37, 33071104, 1048576, 2147352576, 2143289344};
    int calls = 0;         // all figures
    int physicalCalls = 0; // the physical ones alone
};

class FakeDriveSource : public DriveSource
{
public:
    FakeDriveSource()
    {
        add('C', "/", 123456789, 1073741824);
        add('D', "/home", 1572864, 3145727, QStringLiteral("Data"));
    }

    void add(char letter, const QByteArray &mountPoint, std::int64_t free, std::int64_t total,
             const QString &label = {})
    {
        table[letter] = Drive{letter, mountPoint, label, "ext4"};
        sizes[letter] = DriveSpace{free, total};
    }

    QList<Drive> drives() override { return table.values(); }
    DriveSpace space(char letter) override
    {
        ++queries;
        return table.contains(letter) ? sizes.value(letter) : DriveSpace{};
    }
    char currentDrive() override { return current; }

    QMap<char, Drive> table;
    QMap<char, DriveSpace> sizes;
    char current = 'C';
    int queries = 0;
};

// A settings file in memory that can be told to refuse writes.
class MemorySettingsFile : public SettingsFile
{
public:
    QString path() const override { return QStringLiteral("/memory/Orvo95.ini"); }
    Contents read() override { return contents; }
    bool write(const Change &change, QString *error) override
    {
        if (refuse) {
            *error = QStringLiteral("Read-only file system");
            return false;
        }
        const Replacement replacement = change(contents);
        if (replacement.keepOldAside)
            backup = contents.bytes;
        contents = Contents{Contents::State::Read, replacement.bytes, {}};
        ++writes;
        return true;
    }

    void set(const QByteArray &bytes) { contents = Contents{Contents::State::Read, bytes, {}}; }
    QByteArray bytes() const { return contents.bytes; }

    Contents contents;
    QByteArray backup;
    bool refuse = false;
    int writes = 0;
};

// Answers each resource kind from a table; a kind without an answer fails
// with the message set for it.
class FakeResourceProbe : public ResourceProbe
{
public:
    Result freePercent(int kind) override
    {
        kinds << kind;
        if (failure)
            return Failure{*failure};
        return answers.value(kind, 50);
    }

    QMap<int, int> answers{{0, 71}, {1, 83}, {2, 95}};
    std::optional<QString> failure;
    QList<int> kinds;
};

class FakeMachineFacts : public MachineFactsSource
{
public:
    MachineFacts facts() override { return figures; }
    MachineFacts figures{std::nullopt, QStringLiteral("Ada Lovelace"), 586, -1, 6, 1, 0x0400'0457};
};

class FakeWindowSource : public WindowSource
{
public:
    QList<TopLevelWindow> windows() override { return list; }
    QList<TopLevelWindow> list;
};

class FakePlatform : public Platform
{
public:
    MemorySource &memory() override { return memorySource; }
    DriveSource &drives() override { return driveSource; }
    SettingsFile &settingsFile() override { return settings; }
    ResourceProbe &resources() override { return resourceProbe; }
    MachineFactsSource &machine() override { return machineFacts; }
    WindowSource &windows() override { return windowSource; }

    FakeMemorySource memorySource;
    FakeResourceProbe resourceProbe;
    FakeMachineFacts machineFacts;
    FakeWindowSource windowSource;
    MemorySettingsFile settings;
    FakeDriveSource driveSource;
};
