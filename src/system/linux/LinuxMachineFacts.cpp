/*
 * Gathers the owner's name, processor type and kernel version from the password database, uname
 * and cpuinfo. facts() makes the system calls and leaves the parsing to static methods that work
 * on plain text. A source that fails leaves its fields at their defaults, and organisation and
 * platformId are never set here.
 */
#include "LinuxMachineFacts.h"

#include "system/linux/files/SafeFile.h"

#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

LinuxMachineFacts::LinuxMachineFacts(std::string procRoot)
    : m_procRoot(std::move(procRoot))
{
}

int LinuxMachineFacts::processorType(const std::string &machine, const std::string &cpuinfo)
{
    // Accepts the 64-bit names and i386 to i686.
    const bool x86 = machine == "x86_64" || machine == "amd64"
        || (machine.size() == 4 && machine[0] == 'i' && machine.substr(2) == "86");
    if (!x86)
        return 0;
    int family = 0;
    const auto at = cpuinfo.find("cpu family");
    if (at != std::string::npos) {
        const auto colon = cpuinfo.find(':', at);
        if (colon != std::string::npos)
            std::sscanf(cpuinfo.c_str() + colon + 1, "%d", &family);
    }
    if (family == 3)
        return 386;
    if (family == 4)
        return 486;
    // Later families land here, and so does a text without a readable family, which leaves it 0.
    return 586;
}

void LinuxMachineFacts::parseRelease(const std::string &release, MachineFacts &facts)
{
    int major = 0, minor = 0;
    unsigned int build = 0;
    // The count of converted fields tells which are valid: 6.8.0-45-generic yields 6, 8 and 0,
    // while 6.8-rc1 stops after two and leaves the build at 0.
    const int n = std::sscanf(release.c_str(), "%d.%d.%u", &major, &minor, &build);
    facts.majorVersion = n >= 1 ? major : 0;
    facts.minorVersion = n >= 2 ? minor : 0;
    facts.buildNumber = n >= 3 ? build : 0;
}

std::optional<QString> LinuxMachineFacts::fullName(const char *gecos)
{
    if (!gecos)
        return std::nullopt;
    // The field may go on with room and telephone numbers after commas; only the first part is the
    // name.
    const QString name = QString::fromUtf8(gecos).section(u',', 0, 0).trimmed();
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

MachineFacts LinuxMachineFacts::facts()
{
    MachineFacts facts;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd *found = nullptr;
    // A user without a record gives 0 with a null result, so both are checked. The strings of the
    // entry lie in buffer, which must outlive their use.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        facts.owner = fullName(found->pw_gecos);

    utsname names{};
    if (uname(&names) == 0) {
        const QByteArray cpuinfo =
            SafeFile::readFigures(QByteArray::fromStdString(m_procRoot + "/cpuinfo")).value_or(QByteArray());
        facts.processorType = processorType(names.machine, cpuinfo.toStdString());
        parseRelease(names.release, facts);
    }
    return facts;
}
