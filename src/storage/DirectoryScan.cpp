#include "DirectoryScan.h"

#include "system/FileSystem.h"

DirectoryScan DirectoryScan::read(FileSystem &files, const QByteArray &directory, const std::atomic<bool> *cancel)
{
    DirectoryScan scan;
    try {
        scan.error = files.list(
            directory,
            [&scan](const FileSystem::Entry &entry) {
                if (entry.type == FileSystem::Type::Directory)
                    return;
                // Each row numbered by the row count after it was added.
                scan.rows.appendFileRow(GridRows::NoFolder, entry.name, entry.length, entry.size, scan.count + 1,
                                        entry.identity);
                ++scan.count;
                scan.total += entry.size;
            },
            cancel);
    } catch (const std::bad_alloc &) {
        scan.outOfMemory = true;
    }
    return scan;
}
