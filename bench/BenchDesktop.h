#pragma once

// The desktop a benchmark runs programs on: Xvfb with openbox, and a
// session bus (the caller's, else one of its own), as on any desktop: the
// accessibility bridge of every Qt program asks it at start.

#include "support/Xvfb.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <cstdio>

class BenchDesktop
{
public:
    // False, said on standard output, when a part did not start.
    bool start()
    {
        if (!m_x11.running()) {
            std::printf("Xvfb did not start\n");
            return false;
        }
        m_environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(m_x11.display()));
        m_environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        m_openbox.setProcessEnvironment(m_environment);
        m_openbox.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        if (!m_openbox.waitForStarted(5000)) {
            std::printf("openbox did not start\n");
            return false;
        }
        QThread::msleep(500);
        m_bus = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
        if (m_bus.isEmpty()) {
            m_daemon.start(QStringLiteral("dbus-daemon"),
                           {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
            if (!m_daemon.waitForReadyRead(5000)) {
                std::printf("dbus-daemon did not start\n");
                return false;
            }
            m_bus = QString::fromUtf8(m_daemon.readLine().trimmed());
        }
        m_environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_bus);
        return true;
    }

    ~BenchDesktop()
    {
        for (QProcess *helper : {&m_openbox, &m_daemon}) {
            helper->terminate();
            helper->waitForFinished(3000);
        }
    }

    QByteArray display() const { return m_x11.display(); }
    QString bus() const { return m_bus; }
    // The caller's environment, on this display and bus.
    QProcessEnvironment environment() const { return m_environment; }

private:
    Xvfb m_x11;
    QProcess m_openbox, m_daemon;
    QString m_bus;
    QProcessEnvironment m_environment = QProcessEnvironment::systemEnvironment();
};
