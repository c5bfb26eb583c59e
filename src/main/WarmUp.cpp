#include "WarmUp.h"

#include "system/Threads.h"
#include "system/linux/Cores.h"

#include <QDBusConnection>
#include <QImageReader>
#include <QtGlobal>

#include <fontconfig/fontconfig.h>

#include <functional>

namespace {

// A head start only: where no thread is to be had, the window's thread does
// the work when it comes to it. The helper keeps off the window thread's core.
std::thread headStart(std::function<void()> work)
{
    return Threads::tryStart([window = Cores::current(), work = std::move(work)] {
        Cores::avoid(window);
        work();
    });
}

} // namespace

WarmUp::WarmUp()
    : m_fonts(headStart([] { FcInit(); }))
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
    if (m_bus.joinable())
        m_bus.join();
}

void WarmUp::applicationReady()
{
    // Qt's font database reads the configuration next: one reader, no race.
    if (m_fonts.joinable())
        m_fonts.join();
    // The session bus on a thread of its own, since the accessibility bridge
    // waits for it at the first control. Without a named bus, nothing here
    // may start one.
    if (qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"))
        m_bus = headStart([] { QDBusConnection::sessionBus(); });
    // Decoding one picture loads every image plugin, as the first icon would.
    m_rest = headStart([] { QImageReader(QStringLiteral(":/icons/orvo97-16.png")).read(); });
}
