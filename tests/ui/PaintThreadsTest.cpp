#include "ui/PaintThreads.h"

#include "support/PidsLimit.h"
#include "system/Threads.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QThreadPool>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

// With no thread to be had, painting goes on: the raster engine's large
// fills, conversions and scalings run on the threads kept from the start.
// Were one of them to need a new thread, the paint would wait for ever; the
// watch ends the test then.
TEST(PaintThreads, PaintingNeedsNoNewThread)
{
    PaintThreads::pool()->waitForDone(); // the threads earlier tests had go
    PaintThreads::keep();
    std::atomic<bool> painted = false;
    std::thread watch([&painted] {
        for (int i = 0; i < 200 && !painted; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (!painted) {
            std::fputs("The paint waits for a thread that was never started.\n", stderr);
            std::_Exit(1);
        }
    });
    {
        const PidsLimit limit;
        if (!limit.applied()) {
            painted = true;
            watch.join();
            GTEST_SKIP() << "no pids cgroup to hold the threads here (needs root)";
        }
        EXPECT_FALSE(Threads::tryStart([] {}).joinable()) << "a thread could still be started";
        QImage image(1200, 1200, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        painter.fillRect(image.rect(), Qt::white);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::blue);
        painter.drawEllipse(image.rect());
        painter.end();
        const QImage converted = image.convertToFormat(QImage::Format_RGB888);
        const QImage scaled = image.scaled(1800, 1800, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        painted = true;
        EXPECT_EQ(converted.pixelColor(600, 600), QColor(Qt::blue));
        EXPECT_EQ(scaled.pixelColor(900, 900), QColor(Qt::blue));
    }
    watch.join();
}
