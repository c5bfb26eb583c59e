#pragma once

#include "system/Drive.h"

#include <QString>

// The drive texts of the status panel and the disk gauge's free share.
namespace DriveSummary {

enum Unit : quint8 { None = 0, Kilobytes = 1, Megabytes = 2, Bytes = 3 };

struct Text
{
    QString text;
    int fontSize = 12; // the status panel's font size for the unit
};

// Drive numbers: 1 = A ... 26 = Z.
inline char letterOf(int number) { return char(64 + number); }

// A number above 26 means drive C.
int validDrive(int number);

// Any unit but 1, 2 and 3 counts as megabytes.
Unit validUnit(int unit);

// The status text of drive `number` (already validated) in `unit`: free
// figures rounded half to even, totals truncated.
Text text(int number, Unit unit, const DriveSpace &space);

// The drive's figures with free no more than total: a filesystem may claim
// more free than in all.
DriveSpace bounded(const DriveSpace &space);

// free / total * 100; 0 for a total of 0 or below.
double freePercent(const DriveSpace &space);

// The status panel's font size for a unit.
int fontSize(Unit unit);

} // namespace DriveSummary
