#pragma once

#include "system/Drive.h"

#include <QList>

// The drive table and the size of each drive. The table never blocks; a size
// query returns within a bounded time, -1 for a drive that does not answer.
class DriveSource
{
public:
    virtual ~DriveSource() = default;

    // The drives mounted now, in letter order.
    virtual QList<Drive> drives() = 0;

    // The size of the drive with this letter (upper case); -1 figures when no
    // such drive is mounted or it does not answer in time.
    virtual DriveSpace space(char letter) = 0;

    // Several at once: hanging drives cost the bound once, not once each.
    virtual QList<DriveSpace> spaces(const QList<char> &letters)
    {
        QList<DriveSpace> result;
        for (char letter : letters)
            result << space(letter);
        return result;
    }

    // The letter of the drive that holds the program's current directory.
    virtual char currentDrive() = 0;
};
