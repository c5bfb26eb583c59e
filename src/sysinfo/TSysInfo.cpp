/*
 * Reads the machine's facts once, in the constructor, and keeps them as ready texts for the
 * property getters. Later changes to the machine do not show.
 */
#include "TSysInfo.h"

#include "system/DriveSource.h"
#include "system/MachineFacts.h"
#include "system/MemorySource.h"
#include "system/Platform.h"

TSysInfo::TSysInfo(Platform &platform, QObject *owner)
    : QObject(owner)
{
    const MachineFacts facts = platform.machine().facts();
    m_organisation = facts.organisation.value_or(QStringLiteral("Failure"));
    m_owner = facts.owner.value_or(QStringLiteral("Failure"));
    m_cpu = cpuText(facts.processorType);
    m_operatingSystem = systemText(facts.platformId);
    m_winVersion = QStringLiteral("%1.%2").arg(facts.majorVersion).arg(facts.minorVersion);
    // Keeps the low 16 bits: 67109975 (0x04000457) gives 1111.
    m_build = QString::number(facts.buildNumber & 0xFFFF);
    m_totalMemory = QStringLiteral("%1 KB").arg(platform.memory().physicalStatus().totalPhys / 1024);
    const std::int64_t driveC = platform.drives().space('C').totalBytes;
    // A size of -1 leaves the text empty. Both divisions drop the remainder: 5242879 bytes give
    // 5119, then 4 MB.
    if (driveC != -1)
        m_driveC = QStringLiteral("%1 MB").arg(driveC / 1024 / 1024);
}

// An unlisted number gives an empty text, as in systemText.
QString TSysInfo::cpuText(int processorType)
{
    switch (processorType) {
    case 386:
        return QStringLiteral("Intel 386");
    case 486:
        return QStringLiteral("Intel 486");
    case 586:
        return QStringLiteral("Intel Pentium");
    default:
        return {};
    }
}

QString TSysInfo::systemText(int platformId)
{
    switch (platformId) {
    case 0:
        return QStringLiteral("Windows 3.1");
    case 1:
        return QStringLiteral("Windows 95");
    case 2:
        return QStringLiteral("Windows NT");
    default:
        return {};
    }
}
