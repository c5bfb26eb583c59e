#pragma once

#include "system/Platform.h"
#include "system/linux/LinuxMemorySource.h"

class LinuxPlatform : public Platform
{
public:
    MemorySource &memory() override { return m_memory; }

private:
    LinuxMemorySource m_memory;
};
