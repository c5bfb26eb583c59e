#pragma once

#include <sys/resource.h>

// Caps this process's address space at 64 GiB while it lives, so that a
// request for more is refused whatever the system's overcommit policy.
// Under the sanitizers it is never applied: they reserve terabytes of
// shadow memory and cannot run under it.
class AddressSpaceLimit
{
public:
    static constexpr unsigned long long Bytes = 64ull << 30;

    AddressSpaceLimit()
    {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
        return;
#endif
        if (getrlimit(RLIMIT_AS, &m_saved) != 0)
            return;
        if (m_saved.rlim_max != RLIM_INFINITY && m_saved.rlim_max < Bytes)
            return; // cannot be raised to it
        rlimit lower = m_saved;
        lower.rlim_cur = Bytes;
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
