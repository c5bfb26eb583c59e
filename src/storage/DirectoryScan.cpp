#include "DirectoryScan.h"

#include "system/FileSystem.h"

DirectoryScan DirectoryScan::read(FileSystem &files, const QByteArray &directory, const std::atomic<bool> *cancel)
{
    DirectoryScan scan;
    scan.error = files.list(
        directory,
        [&scan](const FileSystem::Entry &entry) {
            if (entry.type == FileSystem::Type::Directory)
                return;
            ++scan.count; // each row numbered by the row count after it was added
            scan.rows.appendFileRow(GridRows::NoFolder, entry.name, entry.length, entry.size, scan.count,
                                    entry.identity);
            scan.total += entry.size;
        },
        cancel);
    return scan;
}
