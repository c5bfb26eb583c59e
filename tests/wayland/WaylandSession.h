#pragma once

#include "support/Compositor.h"
#include "system/WindowSource.h"

#include <QFileInfo>
#include <QProcess>
#include <QStringList>

#include <algorithm>

// The compositor this test program runs on: sway, or KWin or labwc as
// ORVO_WAYLAND_SESSION names them.
struct WaylandSession
{
    static Compositor *compositor;

    // What KWin lends this test program and its keyboard helper, as it lends
    // the installed program its window list.
    static QList<Compositor::Trust> trusted()
    {
        return {{QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath(),
                 {QStringLiteral("org_kde_plasma_window_management")}},
                {QStringLiteral(ORVO_KWIN_KEYS), {QStringLiteral("org_kde_kwin_fake_input")}}};
    }
};

// Presses keys on the session's keyboard, as the user would: a virtual
// keyboard on sway (wtype), fake input on KWin. Keys are named as wtype
// names them. The keyboard must live a moment around them: the program's
// keyboard comes and goes with it, as the seat has no other.
inline QProcess *pressKeys(Compositor &compositor, const QStringList &keys)
{
    QStringList arguments;
    if (compositor.kind() == Compositor::Kind::KWin) {
        arguments << QStringLiteral("sleep:300") << keys << QStringLiteral("sleep:300");
        return compositor.start(QStringLiteral(ORVO_KWIN_KEYS), arguments);
    }
    arguments << QStringLiteral("-s") << QStringLiteral("300");
    for (const QString &key : keys)
        arguments << QStringLiteral("-k") << key;
    arguments << QStringLiteral("-s") << QStringLiteral("300");
    return compositor.start(QStringLiteral("wtype"), arguments);
}

inline QStringList titlesOf(const QList<TopLevelWindow> &windows)
{
    QStringList titles;
    for (const TopLevelWindow &w : windows)
        titles << w.title;
    return titles;
}

// Lists until every wanted title is there, for up to ten seconds: a client
// takes a moment to map its first window.
inline QList<TopLevelWindow> listedWith(WindowSource &source, const QStringList &wanted)
{
    QList<TopLevelWindow> windows;
    Compositor::waitFor([&] {
        windows = source.windows();
        const QStringList titles = titlesOf(windows);
        return std::all_of(wanted.begin(), wanted.end(), [&](const QString &t) { return titles.contains(t); });
    });
    return windows;
}
