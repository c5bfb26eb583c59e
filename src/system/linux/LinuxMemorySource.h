#pragma once

#include "system/MemorySource.h"

#include <cstdint>
#include <string>

// Physical figures from /proc/meminfo; virtual figures describe this program's
// own address space: its size (the architecture's user address space, or
// RLIMIT_AS when lower) and the part of it not mapped yet.
class LinuxMemorySource : public MemorySource
{
public:
    explicit LinuxMemorySource(std::string procRoot = "/proc");

    MemoryStatus status() override;
    MemoryStatus physicalStatus() override;

    // Parsers, public so that tests can feed them text.
    struct PhysicalFigures
    {
        std::uint64_t total = 0;
        std::uint64_t available = 0;
    };
    static PhysicalFigures parseMeminfo(const std::string &text);
    static std::uint64_t parseVmSize(const std::string &status);
    static std::uint64_t addressSpaceFromMaps(const std::string &maps);
    static std::uint32_t memoryLoad(std::uint64_t total, std::uint64_t available);

private:
    std::uint64_t addressSpace();

    std::string m_procRoot;
    std::uint64_t m_userSpace = 0; // from the mappings, read once: the stack never moves
};
