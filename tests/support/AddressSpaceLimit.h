#pragma once

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

// Caps this process's address space while it lives (at 64 GiB unless told
// otherwise), so that a request for more is refused whatever the system's
// overcommit policy. Under the sanitizers it is never applied: they reserve
// terabytes of shadow memory and cannot run under it.
class AddressSpaceLimit
{
public:
    static constexpr unsigned long long Bytes = 64ull << 30;

    // What the process has mapped now, to cap it a little above.
    static unsigned long long mappedNow()
    {
        unsigned long long pages = 0;
        if (FILE *statm = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(statm, "%llu", &pages) != 1)
                pages = 0;
            std::fclose(statm);
        }
        return pages * static_cast<unsigned long long>(sysconf(_SC_PAGESIZE));
    }

    explicit AddressSpaceLimit(unsigned long long bytes = Bytes)
    {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
        return;
#endif
        if (getrlimit(RLIMIT_AS, &m_saved) != 0)
            return;
        if (m_saved.rlim_max != RLIM_INFINITY && m_saved.rlim_max < bytes)
            return; // cannot be raised to it
        rlimit lower = m_saved;
        lower.rlim_cur = bytes;
        m_applied = setrlimit(RLIMIT_AS, &lower) == 0;
    }
    ~AddressSpaceLimit()
    {
        if (m_applied)
            setrlimit(RLIMIT_AS, &m_saved);
    }
    AddressSpaceLimit(const AddressSpaceLimit &) = delete;
    AddressSpaceLimit &operator=(const AddressSpaceLimit &) = delete;

    bool applied() const { return m_applied; }

private:
    rlimit m_saved{};
    bool m_applied = false;
};
