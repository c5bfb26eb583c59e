// GNOME tells its windows to the installed program through our helper inside
// GNOME Shell, and to no one else. Each case starts a headless GNOME Shell of
// its own, in the session that gnome-session.sh makes, with the program
// (and the helper with it) installed to a temporary prefix; the program's
// Memory Screen is read as a screen reader reads it.

#include "MemoryScreenReader.h"

#include "support/AtspiClient.h"
#include "support/Compositor.h"
#include "system/linux/windows/LinuxWindowSource.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

namespace {

const QString Native = QStringLiteral("A native window");
const QString Away = QStringLiteral("Put away");
const QString X11 = QStringLiteral("An X client");

bool allThree(const Reading &reading)
{
    return reading.titles.contains(Native) && reading.titles.contains(Away) && reading.titles.contains(X11);
}

class GnomeHelper : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(prefix.isValid());
        const QString failed = installProgram(prefix.path());
        ASSERT_TRUE(failed.isEmpty()) << qPrintable(failed);
        ASSERT_TRUE(atspi.connect()) << "no accessibility bus: run under gnome-session.sh";
    }

    QString program() const { return prefix.filePath(QStringLiteral("bin/orvo97")); }
    QString share() const { return prefix.filePath(QStringLiteral("share")); }

    // A GNOME Shell that finds the helper (or not), with it switched on (or
    // not) as the user's settings say, and three windows: a native one, a
    // native one minimized, and an X11 one. Returns once the X11 one is up.
    std::unique_ptr<Compositor> desktop(bool helperInstalled, bool helperOn, bool extensionsOff = false)
    {
        setting(QStringLiteral("enabled-extensions"),
                helperOn ? QStringLiteral("['" ORVO_HELPER_UUID "']") : QStringLiteral("@as []"));
        setting(QStringLiteral("disable-user-extensions"),
                extensionsOff ? QStringLiteral("true") : QStringLiteral("false"));
        auto shell = std::make_unique<Compositor>(Compositor::Kind::Gnome, QList<Compositor::Trust>{},
                                                  helperInstalled ? QStringList{share()} : QStringList{});
        if (!shell->running())
            return shell;
        QProcessEnvironment onWayland;
        onWayland.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
        shell->start(QStringLiteral(ORVO_TITLED_WINDOW), {Native}, onWayland);
        shell->start(QStringLiteral(ORVO_TITLED_WINDOW), {Away, QStringLiteral("--minimized")}, onWayland);
        shell->start(QStringLiteral("xlogo"), {QStringLiteral("-title"), X11});
        qputenv("XAUTHORITY", shell->xauthority());
        LinuxWindowSource x11(shell->x11Display());
        Compositor::waitFor([&] {
            QList<TopLevelWindow> windows;
            return x11.x11Windows(&windows)
                && std::any_of(windows.begin(), windows.end(), [](const TopLevelWindow &w) { return w.title == X11; });
        });
        return shell;
    }

    // The user's GNOME Shell settings, in the session's home.
    static void setting(const QString &key, const QString &value)
    {
        QProcess gsettings;
        gsettings.start(QStringLiteral("gsettings"), {QStringLiteral("set"), QStringLiteral("org.gnome.shell"), key, value});
        EXPECT_TRUE(gsettings.waitForFinished(10000) && gsettings.exitCode() == 0)
            << gsettings.readAllStandardError().constData();
    }

    // Starts `binary`, reads its Memory Screen until `done` holds, ends it.
    // A reading that comes too early for the windows, or finds GNOME Shell
    // too busy painting without a GPU to answer within the program's budget,
    // is taken again, with a new start, a few times.
    Reading memoryScreen(Compositor &shell, const QString &binary, const std::function<bool(const Reading &)> &done,
                         const QProcessEnvironment &extra = {})
    {
        Reading reading;
        for (int attempt = 0; attempt < 3; ++attempt) {
            MemoryScreenReader reader(atspi);
            QProcess *started = reader.open(shell, binary, extra);
            if (started) {
                reading = reader.read([&](const Reading &r) { return done(r) || r.notice.contains(u"did not answer"); });
                started->terminate();
                started->waitForFinished(5000);
            }
            if (done(reading) && !reading.notice.contains(u"did not answer"))
                break;
        }
        return reading;
    }

    QTemporaryDir prefix;
    AtspiClient atspi;
};

} // namespace

TEST_F(GnomeHelper, ListsEveryWindowToTheInstalledProgramAndToNoOneElse)
{
    const std::unique_ptr<Compositor> shell = desktop(true, true);
    ASSERT_TRUE(shell->running()) << qPrintable(shell->why());

    const Reading reading = memoryScreen(*shell, program(), allThree);
    for (const QString &title : {Native, Away, X11})
        EXPECT_EQ(reading.titles.count(title), 1) << qPrintable(title) << " in " << qPrintable(reading.titles.join(u'|'));
    EXPECT_TRUE(reading.notice.isEmpty()) << qPrintable(reading.notice);

    // gdbus, a program of the same user, is refused.
    QProcess gdbus;
    gdbus.start(QStringLiteral("gdbus"),
                {QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"),
                 QStringLiteral("org.gnome.Shell"), QStringLiteral("--object-path"),
                 QStringLiteral("/org/orvo/orvo97/Windows"), QStringLiteral("--method"),
                 QStringLiteral("org.orvo.orvo97.Windows.List")});
    ASSERT_TRUE(gdbus.waitForFinished(10000));
    EXPECT_NE(gdbus.exitCode(), 0);
    EXPECT_TRUE(gdbus.readAllStandardError().contains("org.freedesktop.DBus.Error.AccessDenied"));

    // So is a copy of the program elsewhere, which says why its list is partial.
    QTemporaryDir elsewhere;
    const QString copy = elsewhere.filePath(QStringLiteral("orvo97"));
    ASSERT_TRUE(QFile::copy(program(), copy));
    ASSERT_TRUE(QFile::setPermissions(copy, QFile::permissions(program())));
    const Reading copied = memoryScreen(*shell, copy, [](const Reading &r) { return r.titles.contains(X11); });
    EXPECT_TRUE(copied.notice.startsWith(u"The Orvo 97 helper answers only the installed program"))
        << qPrintable(copied.notice);
    EXPECT_FALSE(copied.titles.contains(Native)) << qPrintable(copied.titles.join(u'|'));
}

// Off, the notice says so and offers to switch it on; the program asks the
// user first, and then lists every window.
TEST_F(GnomeHelper, SwitchedOffItIsSwitchedOnAfterAskingAndListsEveryWindow)
{
    const std::unique_ptr<Compositor> shell = desktop(true, false);
    ASSERT_TRUE(shell->running()) << qPrintable(shell->why());

    MemoryScreenReader reader(atspi);
    QProcess *started = reader.open(*shell, program());
    ASSERT_NE(started, nullptr);
    const Reading off = reader.read([](const Reading &r) { return r.titles.contains(X11); });
    EXPECT_TRUE(off.notice.startsWith(u"GNOME tells its windows only to the Orvo 97 helper, which is switched off"))
        << qPrintable(off.notice);
    EXPECT_FALSE(off.titles.contains(Native)) << qPrintable(off.titles.join(u'|'));

    ASSERT_TRUE(reader.press(QStringLiteral("Switch the Helper On...")));
    ASSERT_TRUE(reader.press(QStringLiteral("Yes"))) << "the program did not ask first";
    const Reading on = reader.read([](const Reading &r) { return allThree(r) && r.notice.isEmpty(); });
    for (const QString &title : {Native, Away, X11})
        EXPECT_EQ(on.titles.count(title), 1) << qPrintable(title) << " in " << qPrintable(on.titles.join(u'|'));
    EXPECT_TRUE(on.notice.isEmpty()) << qPrintable(on.notice) << "\nGNOME Shell's log ends:\n"
                                     << shell->log().right(2500).constData();
    started->terminate();
    started->waitForFinished(5000);
}

// Where GNOME Shell knows no helper, the list holds the X11 windows and the
// program's own, and says why: that the desktop tells nothing, or, when the
// helper is installed where the program looks, that it came after this login.
TEST_F(GnomeHelper, WithoutTheHelperTheListIsPartialAndSaysWhy)
{
    const std::unique_ptr<Compositor> shell = desktop(false, true);
    ASSERT_TRUE(shell->running()) << qPrintable(shell->why());
    const auto x11Listed = [](const Reading &r) { return r.titles.contains(X11); };

    const Reading none = memoryScreen(*shell, program(), x11Listed);
    EXPECT_TRUE(none.notice.startsWith(u"This desktop does not tell other programs its windows"))
        << qPrintable(none.notice);
    EXPECT_FALSE(none.titles.contains(Native)) << qPrintable(none.titles.join(u'|'));

    QProcessEnvironment installedHere;
    installedHere.insert(QStringLiteral("XDG_DATA_DIRS"), share() + QStringLiteral(":/usr/share"));
    const Reading later = memoryScreen(*shell, program(), x11Listed, installedHere);
    EXPECT_TRUE(later.notice.startsWith(u"The Orvo 97 helper was installed after this login"))
        << qPrintable(later.notice);
}

// With all extensions switched off by the user, the helper too is off, and
// the notice says that rather than offering to switch the helper on.
TEST_F(GnomeHelper, AllExtensionsSwitchedOffIsSaid)
{
    const std::unique_ptr<Compositor> shell = desktop(true, true, true);
    ASSERT_TRUE(shell->running()) << qPrintable(shell->why());
    const Reading reading = memoryScreen(*shell, program(), [](const Reading &r) { return r.titles.contains(X11); });
    EXPECT_TRUE(reading.notice.startsWith(u"All GNOME extensions are switched off")) << qPrintable(reading.notice);
    EXPECT_FALSE(reading.titles.contains(Native)) << qPrintable(reading.titles.join(u'|'));
}
