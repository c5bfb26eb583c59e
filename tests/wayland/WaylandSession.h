#pragma once

#include "support/Compositor.h"
#include "system/WindowSource.h"

#include <QStringList>

#include <algorithm>

// The compositor this test program runs on.
struct WaylandSession
{
    static Compositor *sway;
};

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
