/*
 * Lists one directory through a callback that adds each entry to the rows, the count and the
 * total; a read error or exhausted memory is recorded in the result, next to what was gathered
 * before it.
 */
#include "DirectoryScan.h"

#include "system/FileSystem.h"

DirectoryScan DirectoryScan::read(FileSystem &files, const QByteArray &directory, const std::atomic<bool> *cancel)
{
    DirectoryScan scan;
    try {
        scan.error = files.list(
            directory,
            [&scan](const FileSystem::Entry &entry) { scan.add(entry); },
            cancel);
    } catch (const std::bad_alloc &) {
        // The exception skips the assignment above, so error stays 0 and this flag alone reports
        // the early end.
        scan.outOfMemory = true;
    }
    return scan;
}

void DirectoryScan::add(const FileSystem::Entry &entry)
{
    if (entry.type == FileSystem::Type::Directory)
        return;
    // Each row numbered by the row count after it was added.
    rows.appendFileRow(GridRows::NoFolder, entry.name, entry.length, entry.size, count + 1, entry.identity);
    // Counted only after the row is in, so a failed append is not counted.
    ++count;
    total += entry.size;
}
