#pragma once

#include "support/AtspiClient.h"
#include "support/Compositor.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>

// The installed program's Memory Screen as a screen reader meets it: the
// program started on a desktop, the screen opened from the menu through the
// accessibility bus, its list and the list's description read there.
struct Reading
{
    QStringList titles;
    QString notice; // the list's description: empty when the list is whole
};

// Installs the build into `prefix`, stripped, as the package and the README
// install it (KWin hashes a client's binary at each connection, and a 30 MB
// unstripped build takes that past the program's 0.2 s budget); empty, or
// what went wrong.
QString installProgram(const QString &prefix);

class MemoryScreenReader
{
public:
    explicit MemoryScreenReader(AtspiClient &atspi)
        : m_atspi(atspi)
    {
    }

    // Starts the program, with the session's buses and `extra`, on the
    // desktop and opens its Memory Screen (`meanwhile` runs once its menu is
    // there); null when its menu never reached the bus.
    QProcess *open(Compositor &desktop, const QString &program, const QProcessEnvironment &extra = {},
                   const std::function<void()> &meanwhile = {});
    // Reads the list until `done` holds of it, or for ten seconds.
    Reading read(const std::function<bool(const Reading &)> &done);
    // Runs the first action of the program's object of that name (a
    // button's "press"), without waiting for the program to answer: the
    // action may open a modal box.
    bool press(const QString &name);

private:
    AtspiClient::Object find(const QString &name);

    AtspiClient &m_atspi;
};
