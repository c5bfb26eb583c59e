#pragma once

// Directory Search as a screen reader's user meets it: orvo97 started in a
// folder, the menu command taken through the accessibility bus, the clock
// stopped when the bus says that the panel's name is the folder's totals.

#include "support/AtspiClient.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <functional>

// Waits for the program's panel to be named `totals` on the bus.
class Listener : public QObject
{
    Q_OBJECT
public:
    explicit Listener(AtspiClient &atspi)
        : m_atspi(atspi)
    {
    }
    QString wanted;
    bool heard = false;

    // Whether the bus is there and its name changes reach this listener;
    // where not, says so.
    bool listen()
    {
        if (m_atspi.connect() && m_atspi.listen(QStringLiteral("object:"))
            && m_atspi.receive(QStringLiteral("org.a11y.atspi.Event.Object"))
            && m_atspi.onSignal(QStringLiteral("org.a11y.atspi.Event.Object"), QStringLiteral("PropertyChange"), this,
                                SLOT(propertyChanged(QDBusMessage))))
            return true;
        std::printf("no accessibility bus: run this through tests/support/with-a11y-bridge.sh\n");
        return false;
    }

public slots:
    // The event may carry the new name; Qt's bridge leaves it for the
    // client to ask, as a screen reader then does.
    void propertyChanged(const QDBusMessage &message)
    {
        const QList<QVariant> arguments = message.arguments();
        if (heard || arguments.isEmpty() || arguments[0].toString() != u"accessible-name")
            return;
        QString name = arguments.size() >= 4 ? qvariant_cast<QDBusVariant>(arguments[3]).variant().toString() : QString();
        if (name.isEmpty())
            name = m_atspi.name({message.service(), QDBusObjectPath(message.path())});
        heard = name == wanted;
        if (heard)
            emit heardIt();
    }

signals:
    void heardIt();

private:
    AtspiClient &m_atspi;
};

inline AtspiClient::Object menuItem(AtspiClient &atspi, const QString &name)
{
    for (const AtspiClient::Object &application : atspi.applications()) {
        if (atspi.name(application) == u"orvo97")
            return atspi.find(application, 0, name);
    }
    return {};
}

// One start of the program in `folder`; the milliseconds from the command
// to the totals heard, or -1.
inline double directorySearch(AtspiClient &atspi, Listener &listener, const QString &folder,
                              const std::function<void()> &beforeCommand = {})
{
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(folder);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // ORVO_PROGRAM names another program to start (a profiler's wrapper).
    program.start(qEnvironmentVariable("ORVO_PROGRAM", QStringLiteral(ORVO_PROGRAM)), {});
    AtspiClient::Object command;
    QElapsedTimer waited;
    waited.start();
    while (command.first.isEmpty() && waited.elapsed() < 20000) {
        QThread::msleep(50);
        QCoreApplication::processEvents();
        command = menuItem(atspi, QStringLiteral("Directory Search"));
    }
    double ms = -1;
    if (!command.first.isEmpty()) {
        // The main window settles first: its own start is not timed here.
        // The waits sleep in an event loop: a client that spins would take
        // a core from the program it measures.
        QEventLoop settle;
        QTimer::singleShot(500, &settle, &QEventLoop::quit);
        settle.exec();
        // The cold cache is made here, once the program has settled.
        if (beforeCommand)
            beforeCommand();
        listener.heard = false;
        QEventLoop wait;
        QObject::connect(&listener, &Listener::heardIt, &wait, &QEventLoop::quit);
        QTimer::singleShot(60000, &wait, &QEventLoop::quit);
        QElapsedTimer clock;
        clock.start();
        atspi.startAction(command);
        if (!listener.heard)
            wait.exec();
        if (listener.heard)
            ms = double(clock.nsecsElapsed()) / 1e6;
    }
    program.terminate();
    if (!program.waitForFinished(10000)) {
        program.kill();
        program.waitForFinished(3000);
    }
    return ms;
}
