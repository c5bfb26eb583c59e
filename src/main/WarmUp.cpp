#include "WarmUp.h"

#include <QDBusConnection>
#include <QImageReader>
#include <QtGlobal>

#include <fontconfig/fontconfig.h>

WarmUp::WarmUp()
    : m_fonts([] { FcInit(); })
{
}

WarmUp::~WarmUp()
{
    finish();
}

void WarmUp::finish()
{
    if (m_fonts.joinable())
        m_fonts.join();
    if (m_rest.joinable())
        m_rest.join();
}

void WarmUp::applicationReady()
{
    // Qt's font database reads the configuration next: one reader, no race.
    if (m_fonts.joinable())
        m_fonts.join();
    const bool busNamed = qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS");
    m_rest = std::thread([busNamed] {
        // Decoding one picture loads every image plugin, as the first icon would.
        QImageReader(QStringLiteral(":/icons/orvo97-16.png")).read();
        // Without a named bus, nothing here may start one.
        if (busNamed)
            QDBusConnection::sessionBus();
    });
}
