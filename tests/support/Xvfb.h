#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <xcb/xcb.h>

// A private X server for a test: started on a free display, stopped at the end.
class Xvfb
{
public:
    Xvfb()
    {
        for (int number = 90; number < 200; ++number) {
            if (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number))
                || QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
                continue;
            m_display = ":" + QByteArray::number(number);
            m_server.start(QStringLiteral("Xvfb"), {QString::fromLatin1(m_display), QStringLiteral("-screen"),
                                                     QStringLiteral("0"), QStringLiteral("1024x768x24"),
                                                     QStringLiteral("-nolisten"), QStringLiteral("tcp")});
            if (!m_server.waitForStarted(5000))
                return;
            for (int i = 0; i < 100; ++i) {
                xcb_connection_t *c = xcb_connect(m_display.constData(), nullptr);
                const bool up = !xcb_connection_has_error(c);
                xcb_disconnect(c);
                if (up) {
                    m_running = true;
                    return;
                }
                if (m_server.state() != QProcess::Running)
                    break; // that display was taken after all; try the next
                QThread::msleep(50);
            }
            m_server.kill();
            m_server.waitForFinished();
        }
    }
    ~Xvfb()
    {
        m_server.terminate();
        if (!m_server.waitForFinished(3000)) {
            m_server.kill();
            m_server.waitForFinished();
        }
    }

    bool running() const { return m_running; }
    QByteArray display() const { return m_display; }

private:
    QProcess m_server;
    QByteArray m_display;
    bool m_running = false;
};
