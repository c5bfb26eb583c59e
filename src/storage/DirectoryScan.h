#pragma once

#include "system/FileSystem.h"
#include "ui/GridRows.h"

#include <QByteArray>

#include <atomic>
#include <cstdint>


// The files directly in one directory, as the directory window lists them:
// one row per entry that is not a directory (links count with their own
// size), in the order the file system gives them, and their total. Memory
// that runs out stops it as a cancel does.
struct DirectoryScan
{
    GridRows rows{3};
    std::int64_t total = 0;
    qint32 count = 0;
    int error = 0; // errno of a directory that could not be read (wholly)
    bool outOfMemory = false; // memory ran out: what was listed till then is kept

    static DirectoryScan read(FileSystem &files, const QByteArray &directory, const std::atomic<bool> *cancel = nullptr);
    // One more entry: a row unless it is a directory.
    void add(const FileSystem::Entry &entry);
};
