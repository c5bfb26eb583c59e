#pragma once

#include "system/MemoryStatus.h"

#include <QString>

// What the memory gauge shows in each memory mode: computed from one memory
// status, without any widget.
namespace MemoryModes {

struct Reading
{
    int percent = 0;      // the gauge's free share
    QString caption;      // the status panel's text
    int fontSize = 12;    // the status panel's font size in points
};

// F: the free share of physical memory, 100 minus the memory load.
int freePercent(const MemoryStatus &status);

// The application title the Total mode and the timer write.
QString title(const MemoryStatus &status);

Reading total(const MemoryStatus &status);
Reading real(const MemoryStatus &status);
Reading virtualMemory(const MemoryStatus &status);

} // namespace MemoryModes
