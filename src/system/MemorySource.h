#pragma once

#include "MemoryStatus.h"

// Answers the memory figures afresh on every call; nothing is cached.
class MemorySource
{
public:
    virtual ~MemorySource() = default;
    virtual MemoryStatus status() = 0;
};
