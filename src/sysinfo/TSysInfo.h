#pragma once

#include <QObject>
#include <QString>

class Platform;

// Eight facts about the machine as texts, gathered once when it is made.
// Writing a property leaves it as it was: the values always describe the
// machine the program runs on.
class TSysInfo : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Organisation READ Organisation WRITE ignore)
    Q_PROPERTY(QString Owner READ Owner WRITE ignore)
    Q_PROPERTY(QString CPU READ CPU WRITE ignore)
    Q_PROPERTY(QString OperatingSystem READ OperatingSystem WRITE ignore)
    Q_PROPERTY(QString WinVersion READ WinVersion WRITE ignore)
    Q_PROPERTY(QString Build READ Build WRITE ignore)
    Q_PROPERTY(QString TotalMemory READ TotalMemory WRITE ignore)
    Q_PROPERTY(QString DriveC READ DriveC WRITE ignore)

public:
    TSysInfo(Platform &platform, QObject *owner = nullptr);

    QString Organisation() const { return m_organisation; }
    QString Owner() const { return m_owner; }
    QString CPU() const { return m_cpu; }
    QString OperatingSystem() const { return m_operatingSystem; }
    QString WinVersion() const { return m_winVersion; }
    QString Build() const { return m_build; }
    QString TotalMemory() const { return m_totalMemory; }
    QString DriveC() const { return m_driveC; }

    static QString cpuText(int processorType);
    static QString systemText(int platformId);

private:
    void ignore(const QString &) {}

    QString m_organisation;
    QString m_owner;
    QString m_cpu;
    QString m_operatingSystem;
    QString m_winVersion;
    QString m_build;
    QString m_totalMemory;
    QString m_driveC;
};
