/*
 * Checks how kernel and account texts are turned into processor type, version numbers and owner
 * name, using tables of samples. The last test compares facts() with what uname() reports on the
 * running machine.
 */
#include "system/linux/LinuxMachineFacts.h"

#include <gtest/gtest.h>

#include <sys/utsname.h>

TEST(LinuxMachineFacts, ProcessorTypes)
{
    // On x86 the CPU family decides, with 586 as the ceiling: family 6 still gives 586, as does
    // x86_64 without any cpuinfo. Other architectures give 0.
    const struct { const char *machine, *cpuinfo; int type; } cases[] = {
        {"x86_64", "processor\t: 0\ncpu family\t: 6\nmodel\t: 85\n", 586},
        {"i686", "cpu family\t: 5\n", 586},
        {"i486", "cpu family\t: 4\n", 486},
        {"i386", "cpu family\t: 3\n", 386},
        {"x86_64", "", 586},
        {"aarch64", "CPU implementer\t: 0x41\n", 0},
        {"riscv64", "", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LinuxMachineFacts::processorType(c.machine, c.cpuinfo), c.type) << c.machine << c.cpuinfo;
}

TEST(LinuxMachineFacts, KernelReleaseAsVersionAndBuild)
{
    // Only the leading digits of the third part count, so "133+" gives 133; parts that are missing
    // or not numeric become 0.
    const struct { const char *release; int major, minor; unsigned build; } cases[] = {
        {"6.1.0-18-amd64", 6, 1, 0}, {"5.15.133+", 5, 15, 133}, {"6.8", 6, 8, 0}, {"weird", 0, 0, 0},
    };
    for (const auto &c : cases) {
        MachineFacts facts;
        LinuxMachineFacts::parseRelease(c.release, facts);
        EXPECT_EQ(facts.majorVersion, c.major) << c.release;
        EXPECT_EQ(facts.minorVersion, c.minor) << c.release;
        EXPECT_EQ(facts.buildNumber, c.build) << c.release;
    }
}

TEST(LinuxMachineFacts, OwnerIsTheFullName)
{
    // The name ends at the first comma. An empty name gives no value rather than an empty text.
    EXPECT_EQ(LinuxMachineFacts::fullName("Ada Lovelace,Room 1,555,,"), QStringLiteral("Ada Lovelace"));
    EXPECT_FALSE(LinuxMachineFacts::fullName("").has_value());
    EXPECT_FALSE(LinuxMachineFacts::fullName(",,,").has_value());
    EXPECT_FALSE(LinuxMachineFacts::fullName(nullptr).has_value());
}

TEST(LinuxMachineFacts, AgreesWithUname)
{
    utsname names{};
    ASSERT_EQ(uname(&names), 0);
    MachineFacts expected;
    LinuxMachineFacts::parseRelease(names.release, expected);
    const MachineFacts facts = LinuxMachineFacts().facts();
    EXPECT_EQ(facts.majorVersion, expected.majorVersion);
    EXPECT_EQ(facts.minorVersion, expected.minorVersion);
    EXPECT_EQ(facts.buildNumber, expected.buildNumber);
    EXPECT_FALSE(facts.organisation.has_value());
    EXPECT_EQ(facts.platformId, -1);
    // Other machines have other types, so nothing is claimed for them.
    if (std::string(names.machine) == "x86_64") {
        EXPECT_EQ(facts.processorType, 586);
    }
}
