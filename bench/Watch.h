#pragma once

#include <QAccessible>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdio>

// The longest the user-interface thread goes without its timer, ticking
// every 5 ms while it is started.
class StallWatch
{
public:
    StallWatch()
    {
        m_ticks.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_ticks, &QTimer::timeout, [this] {
            m_longest = std::max(m_longest, m_sinceTick.elapsed());
            m_sinceTick.restart();
        });
    }
    void start()
    {
        m_sinceTick.start();
        m_ticks.start(5);
    }
    // The longest gap since the start, the last one included.
    qint64 stop()
    {
        m_longest = std::max(m_longest, m_sinceTick.elapsed());
        m_ticks.stop();
        return m_longest;
    }

private:
    QTimer m_ticks;
    QElapsedTimer m_sinceTick;
    qint64 m_longest = 0;
};

// Under QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 (with the accessibility bus up)
// the bridge comes up in a moment: waits for it, and says which the run measures.
inline void sayBridge()
{
    QElapsedTimer waited;
    waited.start();
    while (qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON") && !QAccessible::isActive()
           && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    std::printf("accessibility bridge: %s\n", QAccessible::isActive() ? "on" : "off");
}
