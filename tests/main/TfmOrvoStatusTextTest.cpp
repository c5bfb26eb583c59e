/*
 * Drives one main window through its memory, resource and drive commands and measures the status
 * text each leaves against the width inside the panel's bevel. A case pairs a closure that brings
 * its text up with a flag telling whether the panel must still draw in its own font. The cases
 * share one window and one fake platform and run in table order, so what one changes is still
 * there for the next.
 */
#include "main/TfmOrvo.h"

#include "support/FakePlatform.h"
#include "support/ScriptedDesktop.h"
#include "ui/BevelPanel.h"
#include "ui/TDriveComboBox.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QFontMetrics>
#include <QLocale>

// Every status text the main window shows must be readable whole in its
// panel at the design size of 640 x 480: the usual ones in the panel's own
// font, the figures of very large drives at worst a little smaller.
TEST(TfmOrvoStatusText, EveryTextFitsThePanelAt640x480)
{
    // Keeps digits and separators, and with them the measured widths, independent of the machine's
    // regional settings.
    QLocale::setDefault(QLocale::c());
    FakePlatform platform;
    ScriptedDesktop desktop;
    platform.driveSource.add('D', "/home", 270553174016, 270553174016); // as on the test machine
    platform.driveSource.add('E', "/media/4tb", 4000787030016, 4000787030016);
    platform.driveSource.add('F', "/media/4tib", 4398046511104, 4398046511104);
    platform.resourceProbe.answers = {{0, 100}, {1, 100}, {2, 100}};
    TfmOrvo w(platform, desktop);
    w.FormActivate();

    // The parameters are gone by the time a case runs, so the inner closure copies them; the
    // window outlives the loop and is held by reference.
    auto drive = [&w](char letter, QAction *unit) {
        return [&w, letter, unit] {
            w.DriveComboBox1->setDrive(QChar::fromLatin1(letter));
            unit->trigger();
        };
    };
    auto memory = [&](MemoryStatus figures, QAction *mode) {
        return [&platform, figures, mode] {
            platform.memorySource.figures = figures;
            mode->trigger();
        };
    };
    const MemoryStatus big{0, 17179869184, 8589934080, 140737488355328, 140737488355327};
    const MemoryStatus issue{90, 252758016, 24294400, 140737488355328, 100000000000000};
    // False in designFont allows a smaller font but does not demand one.
    const struct { const char *what; std::function<void()> show; bool designFont; } cases[] = {
        {"Total", memory(big, w.Total1), true},
        {"Real", memory(big, w.Real1), true},
        {"Real, small figures", memory(issue, w.Real1), true},
        {"Virtual", memory(big, w.Virtual1), true},
        {"System", [&] { w.System1->trigger(); }, true},
        {"GDI", [&] { w.GDI2->trigger(); }, true},
        {"User", [&] { w.User1->trigger(); }, true},
        {"270 GB in bytes", drive('D', w.Bytes1), true},
        {"270 GB in kilobytes", drive('D', w.Kilobytes1), true},
        {"270 GB in megabytes", drive('D', w.Megabytes1), true},
        {"4 TB in bytes", drive('E', w.Bytes1), false},
        {"4 TB in kilobytes", drive('E', w.Kilobytes1), false},
        {"4 TB in megabytes", drive('E', w.Megabytes1), true},
        {"4 TiB in bytes", drive('F', w.Bytes1), false},
        {"4 TiB in kilobytes", drive('F', w.Kilobytes1), false},
        {"4 TiB in megabytes", drive('F', w.Megabytes1), true},
        {"unreadable drive", [&] { platform.driveSource.sizes['D'].freeBytes = -1;
                                   // Stays behind the 270 GB rows, as drive D keeps its free
                                   // figure of -1 from here on.
                                   w.Panel1->setText(w.DriveSummaryText(4, 3)); }, true},
    };
    const int room = w.Panel1->innerRect().width();
    ASSERT_EQ(room, 285);
    for (const auto &c : cases) {
        c.show();
        const QString text = w.Panel1->text();
        const std::string shown = std::string(c.what) + ": " + text.toStdString();
        // Measured in textFont(), the font the text is drawn in, which may be smaller than font().
        EXPECT_LE(QFontMetrics(w.Panel1->textFont()).horizontalAdvance(text), room) << shown;
        if (c.designFont) {
            EXPECT_EQ(w.Panel1->textFont(), w.Panel1->font()) << shown;
        }
    }
    EXPECT_TRUE(desktop.messages.isEmpty());
}
