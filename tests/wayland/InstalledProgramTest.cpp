// The installed program on KDE Plasma, as a user has it: KWin checks
// permissions and lends its window list only to the binary that an
// installed desktop entry names in Exec. The program is installed with
// `cmake --install --prefix`, started on a KWin of its own, and its Memory
// Screen is opened from the menu and read as a screen reader reads it.

#include "MemoryScreenReader.h"
#include "WaylandSession.h"

#include "support/AtspiClient.h"
#include "system/linux/windows/LinuxWindowSource.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

const QString Native = QStringLiteral("A native window");
const QString X11 = QStringLiteral("An X client");

class InstalledProgram : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(prefix.isValid());
        const QString failed = installProgram(prefix.path());
        ASSERT_TRUE(failed.isEmpty()) << qPrintable(failed);
        ASSERT_TRUE(atspi.connect()) << "no accessibility bus: run under dbus-run-session";
    }

    QString entry() const { return prefix.filePath(QStringLiteral("share/applications/" ORVO_APP_ID ".desktop")); }

    // A KWin with the installed share folder on XDG_DATA_DIRS, this test
    // trusted as well, and two windows besides the program's: a native one
    // and an X11 one. Returns once this test sees both in KWin's list, so
    // that KWin has settled before the program asks.
    std::unique_ptr<Compositor> desktop()
    {
        auto kwin = std::make_unique<Compositor>(Compositor::Kind::KWin, WaylandSession::trusted(),
                                                 QStringList{prefix.filePath(QStringLiteral("share"))});
        if (!kwin->running())
            return kwin;
        QProcessEnvironment onWayland;
        onWayland.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
        kwin->start(QStringLiteral(ORVO_TITLED_WINDOW), {Native}, onWayland);
        kwin->start(QStringLiteral("xlogo"), {QStringLiteral("-title"), X11});
        LinuxWindowSource source(kwin->x11Display(), kwin->socket(), std::chrono::seconds(5));
        listedWith(source, {Native, X11});
        return kwin;
    }

    // Starts the installed program, opens its Memory Screen from the menu
    // and reads the list. Headless KWin paints without a GPU and may not
    // answer within the program's budget: such a reading ("did not answer in
    // time") is taken again with a new start, a few times.
    Reading memoryScreen(Compositor &kwin)
    {
        Reading reading;
        for (int attempt = 0; attempt < 4; ++attempt) {
            reading = readOnce(kwin);
            if (!reading.notice.contains(QStringLiteral("did not answer")))
                break;
        }
        return reading;
    }

    QTemporaryDir prefix;
    AtspiClient atspi;

private:
    Reading readOnce(Compositor &kwin)
    {
        MemoryScreenReader reader(atspi);
        QProcess *program = reader.open(kwin, prefix.filePath(QStringLiteral("bin/orvo97")));
        Reading reading;
        if (program) {
            reading = reader.read([](const Reading &r) { return r.titles.contains(X11); });
            program->terminate();
            program->waitForFinished(5000);
        }
        return reading;
    }
};

} // namespace

TEST_F(InstalledProgram, KWinLendsItsWindowListByTheInstalledDesktopEntry)
{
    const std::unique_ptr<Compositor> kwin = desktop();
    ASSERT_TRUE(kwin->running()) << qPrintable(kwin->why());
    const Reading reading = memoryScreen(*kwin);
    EXPECT_EQ(reading.titles.count(Native), 1) << qPrintable(reading.titles.join(u'|'));
    EXPECT_EQ(reading.titles.count(X11), 1) << qPrintable(reading.titles.join(u'|'));
    EXPECT_TRUE(reading.notice.isEmpty()) << qPrintable(reading.notice);
}

// An entry whose Exec names another file lends nothing: the list holds the
// X11 windows and the program's own, and says why.
TEST_F(InstalledProgram, AnEntryNamingAnotherBinaryGetsThePartialList)
{
    QFile file(entry());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray text = file.readAll();
    file.close();
    const qsizetype exec = text.indexOf("\nExec=");
    ASSERT_GE(exec, 0);
    text.replace(exec, text.indexOf('\n', exec + 1) - exec, "\nExec=orvo97"); // as entries once were
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
    file.close();

    const std::unique_ptr<Compositor> kwin = desktop();
    ASSERT_TRUE(kwin->running()) << qPrintable(kwin->why());
    const Reading reading = memoryScreen(*kwin);
    EXPECT_EQ(reading.titles.count(X11), 1) << qPrintable(reading.titles.join(u'|'));
    EXPECT_EQ(reading.titles.count(Native), 0) << qPrintable(reading.titles.join(u'|'));
    EXPECT_TRUE(reading.notice.startsWith(QStringLiteral("This desktop does not tell other programs its windows")))
        << qPrintable(reading.notice);
}
