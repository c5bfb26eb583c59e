/*
 * Installs the build, then drives the installed program through the accessibility bus alone.
 * open() starts the process, waits for its menu and activates the item; read() and press() come
 * after it. Each poll looks its object up afresh by name through find(), so no handle is kept
 * between calls and a list that is rebuilt meanwhile is still met.
 */
#include "MemoryScreenReader.h"

#include <gtest/gtest.h>

QString installProgram(const QString &prefix)
{
    QProcess install;
    install.start(QStringLiteral(ORVO_INSTALL_TO), {QStringLiteral(ORVO_BUILD_DIR), prefix, QStringLiteral("--strip")});
    // A command that cannot start lands here as well, and leaving the scope kills one still
    // running after two minutes.
    if (!install.waitForFinished(120000))
        return QStringLiteral("the install did not end");
    return install.exitCode() == 0 ? QString() : QString::fromLocal8Bit(install.readAllStandardError());
}

AtspiClient::Object MemoryScreenReader::find(const QString &name)
{
    for (const AtspiClient::Object &application : m_atspi.applications()) {
        // The first application of this name decides: a second instance on the same bus would not
        // be searched.
        if (m_atspi.name(application) == u"orvo97")
            return m_atspi.find(application, 0, name);
    }
    return {};
}

QProcess *MemoryScreenReader::open(Compositor &desktop, const QString &program, const QProcessEnvironment &extra,
                                   const std::function<void()> &meanwhile)
{
    QProcessEnvironment environment = extra;
    // Set after the copy, so these three win over the same keys in `extra`.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"));
    QProcess *started = desktop.start(program, {}, environment);
    AtspiClient::Object menuItem;
    Compositor::waitFor([&] {
        menuItem = find(QStringLiteral("Whats Running"));
        return !menuItem.first.isEmpty();
    });
    // EXPECT, as gtest's ASSERT works only in functions returning void; the null return below does
    // the stopping.
    EXPECT_FALSE(menuItem.first.isEmpty()) << "the program's menu never reached the accessibility bus; "
                                           << (started->state() == QProcess::Running ? "it runs" : "it ended")
                                           << "; the desktop's log ends:\n"
                                           << desktop.log().right(1500).constData();
    if (menuItem.first.isEmpty())
        return nullptr;
    if (meanwhile)
        meanwhile();
    if (!m_atspi.doAction(menuItem))
        return nullptr;
    return started;
}

Reading MemoryScreenReader::read(const std::function<bool(const Reading &)> &done)
{
    Reading reading;
    Compositor::waitFor([&] {
        const AtspiClient::Object list = find(QStringLiteral("Windows"));
        if (list.first.isEmpty())
            return false;
        // Every poll refills the same reading; without this, titles would pile up and a window
        // would count twice.
        reading.titles.clear();
        for (const AtspiClient::Object &item : m_atspi.children(list))
            reading.titles << m_atspi.name(item);
        reading.notice = m_atspi.description(list);
        return done(reading);
    });
    // On a timeout this is the last state polled, or an empty reading if the list never appeared.
    return reading;
}

bool MemoryScreenReader::press(const QString &name)
{
    AtspiClient::Object object;
    Compositor::waitFor([&] {
        object = find(name);
        return !object.first.isEmpty();
    });
    return !object.first.isEmpty() && m_atspi.startAction(object);
}
