#pragma once

#include "MemoryStatus.h"

// Answers the memory figures afresh on every call; nothing is cached.
class MemorySource
{
public:
    virtual ~MemorySource() = default;
    virtual MemoryStatus status() = 0;
    // The physical figures and the memory load alone; the virtual ones are 0.
    virtual MemoryStatus physicalStatus() = 0;
};
