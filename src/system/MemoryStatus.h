#pragma once

#include <cstdint>

// The five memory figures the memory gauge shows. Byte counts are unsigned and
// 64-bit; memoryLoad is the used share of physical memory in whole per cent.
struct MemoryStatus
{
    std::uint32_t memoryLoad = 0;
    std::uint64_t totalPhys = 0;
    std::uint64_t availPhys = 0;
    std::uint64_t totalVirtual = 0;
    std::uint64_t availVirtual = 0;
};
