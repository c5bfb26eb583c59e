/*
 * Checks the texts TSysInfo makes from the facts of a FakePlatform. The first two tests change the
 * fake's figures before they build a TSysInfo, then compare each text with the one expected for
 * known or unknown facts. The last test tries to write the properties by name and expects their
 * values to stay.
 */
#include "sysinfo/TSysInfo.h"

#include "support/FakePlatform.h"

#include <gtest/gtest.h>

#include <QVariant>

TEST(TSysInfo, TextsFromTheFacts)
{
    FakePlatform platform;
    // One byte short of 1024 KB: the division rounds down to 1023.
    platform.memorySource.figures.totalPhys = 1048575;
    // 67109975 is 4 * 16777216 + 1111, and Build() shows the low 16 bits, 1111. WinVersion() gives
    // 6.1, so it does not follow the 4.0 held here.
    platform.machineFacts.figures.buildNumber = 67109975; // 4.0 in the high 16 bits
    platform.machineFacts.figures.platformId = 1;
    TSysInfo info(platform);
    EXPECT_EQ(info.Organisation(), QStringLiteral("Failure"));
    EXPECT_EQ(info.Owner(), QStringLiteral("Ada Lovelace"));
    EXPECT_EQ(info.CPU(), QStringLiteral("Intel Pentium"));
    EXPECT_EQ(info.OperatingSystem(), QStringLiteral("Windows 95"));
    EXPECT_EQ(info.WinVersion(), QStringLiteral("6.1"));
    EXPECT_EQ(info.Build(), QStringLiteral("1111"));
    EXPECT_EQ(info.TotalMemory(), QStringLiteral("1023 KB"));
    EXPECT_EQ(info.DriveC(), QStringLiteral("1024 MB"));
}

TEST(TSysInfo, UnknownFactsGiveTheirDefaults)
{
    FakePlatform platform;
    // Clears the fake's own figures, so the defaults can show. The processor and platform numbers
    // set next have no text and give empty ones.
    platform.machineFacts.figures = MachineFacts{};
    platform.machineFacts.figures.processorType = 686;
    platform.machineFacts.figures.platformId = 3;
    // Sizes of -1 stand for a drive that is not known, which gives an empty text.
    platform.driveSource.sizes['C'] = DriveSpace{-1, -1};
    platform.memorySource.figures.totalPhys = 16777216;
    TSysInfo info(platform);
    EXPECT_EQ(info.Organisation(), QStringLiteral("Failure"));
    EXPECT_EQ(info.Owner(), QStringLiteral("Failure"));
    EXPECT_TRUE(info.CPU().isEmpty());
    EXPECT_TRUE(info.OperatingSystem().isEmpty());
    EXPECT_EQ(info.WinVersion(), QStringLiteral("0.0"));
    EXPECT_EQ(info.TotalMemory(), QStringLiteral("16384 KB"));
    EXPECT_TRUE(info.DriveC().isEmpty());

    const QStringList codes = {TSysInfo::cpuText(386), TSysInfo::cpuText(486), TSysInfo::systemText(0),
                               TSysInfo::systemText(2)};
    EXPECT_EQ(codes, (QStringList{"Intel 386", "Intel 486", "Windows 3.1", "Windows NT"}));
}

TEST(TSysInfo, WritesLeaveTheValues)
{
    FakePlatform platform;
    TSysInfo info(platform);
    const char *names[] = {"Organisation", "Owner", "CPU", "OperatingSystem", "WinVersion", "Build",
                           "TotalMemory", "DriveC"};
    for (const char *name : names) {
        const QVariant before = info.property(name);
        info.setProperty(name, QStringLiteral("changed"));
        EXPECT_EQ(info.property(name), before) << name;
    }
}
