#pragma once

#include "system/DriveSource.h"
#include "system/MemorySource.h"
#include "system/Platform.h"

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

    MemoryStatus figures{37, 33071104, 1048576, 2147352576, 2143289344};
    int calls = 0;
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

class FakePlatform : public Platform
{
public:
    MemorySource &memory() override { return memorySource; }
    DriveSource &drives() override { return driveSource; }

    FakeMemorySource memorySource;
    FakeDriveSource driveSource;
};
