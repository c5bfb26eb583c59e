#pragma once

#include "system/MemorySource.h"
#include "system/Platform.h"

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

class FakePlatform : public Platform
{
public:
    MemorySource &memory() override { return memorySource; }

    FakeMemorySource memorySource;
};
