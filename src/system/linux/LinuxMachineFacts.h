#pragma once

#include "system/MachineFacts.h"

#include <string>

// Owner: the user's full name from the password database. Organisation: no
// such record exists on Linux. Processor: x86 families mapped onto 386, 486
// and 586 (every later x86 is reported as 586, as the original's system did).
// System and version: Linux is none of the three platforms; the version is
// the kernel's major.minor and its third number as the build.
class LinuxMachineFacts : public MachineFactsSource
{
public:
    explicit LinuxMachineFacts(std::string procRoot = "/proc");

    MachineFacts facts() override;

    static int processorType(const std::string &machine, const std::string &cpuinfo);
    static void parseRelease(const std::string &release, MachineFacts &facts);
    static std::optional<QString> fullName(const char *gecos);

private:
    std::string m_procRoot;
};
