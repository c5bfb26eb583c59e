/*
 * Checks what the main window takes from its INI settings at start and what it writes back at
 * close. A test puts bytes into the fake platform's settings, calls start() to build and activate
 * a window, changes it through its menu handlers or its Stored values, calls close() and looks at
 * the bytes again. The fake platform and the scripted desktop outlive a window within one test, so
 * a second start() sees what the first run left. Answers for the scripted desktop have to be
 * queued before the command that asks for them.
 */
#include "main/TfmOrvo.h"

#include "controls/TPieGraf.h"
#include "main/IniDocument.h"
#include "support/FakePlatform.h"
#include "support/ScriptedDesktop.h"

#include <gtest/gtest.h>

#include <QAction>

class TfmOrvoSettings : public ::testing::Test
{
protected:
    // A run of the program: creation, activation, then whatever the test does.
    TfmOrvo &start()
    {
        // The new window is built while the old one still exists, and the assignment then destroys
        // the old one. A reference from an earlier start() dangles from here on.
        form = std::make_unique<TfmOrvo>(platform, desktop);
        form->FormActivate();
        return *form;
    }
    // Runs the close handler directly, so the window object stays alive and can still be used, as
    // the failed-save test does when it resets afterwards.
    void close() { form->FormClose(); }

    FakePlatform platform;
    ScriptedDesktop desktop;
    // Declared last so that it is destroyed first, before the platform and desktop it was built
    // with.
    std::unique_ptr<TfmOrvo> form;
};

TEST_F(TfmOrvoSettings, FirstRunWritesTheDefaults)
{
    TfmOrvo &w = start();
    EXPECT_EQ(w.PieGraf1->font().family(), QStringLiteral("Arial"));
    EXPECT_EQ(w.PieGraf2->font().family(), QStringLiteral("Arial"));
    EXPECT_EQ(w.PieGraf1->font().pointSize(), 8);
    EXPECT_EQ(w.PieGraf2->font().pointSize(), 8);
    EXPECT_EQ(w.PieGraf2->fontColor(), QColor(0, 0, 64)); // design text colour kept
    EXPECT_EQ(w.Stored.AllColor, 32768);
    EXPECT_EQ(w.Stored.AllSlice, 255);
    EXPECT_EQ(w.Stored.Total, 500);
    close();
    // Compared byte for byte, so the order of sections and keys, the blank lines and the spelling
    // "Fontsize" are all checked. There is no [Dir] or [Files] section, since neither of those
    // windows was opened.
    EXPECT_EQ(platform.settings.bytes(), QByteArray("[Bet]\n"
                                                    "Total=500\n"
                                                    "Bet=100\n"
                                                    "\n"
                                                    "[Settings]\n"
                                                    "Pie1Color=8454016\n"
                                                    "Pie2Color=65535\n"
                                                    "Pie1Slice=255\n"
                                                    "Pie2Slice=16711680\n"
                                                    "AllColor=32768\n"
                                                    "AllSlice=255\n"
                                                    "\n"
                                                    "[Disk1]\n"
                                                    "FontName=Arial\n"
                                                    "Fontsize=8\n"
                                                    "\n"
                                                    "[Disk2]\n"
                                                    "FontName=Arial\n"
                                                    "Fontsize=8\n"));
}

TEST_F(TfmOrvoSettings, StoredValuesAndTheirLimits)
{
    // Sizes 7, 9, 10 and 12 are taken, while 14 and the unreadable abc fall back to 8. Hexadecimal
    // works in two notations: 0x0A gives 10 and $C gives 12. A face of three letters is refused,
    // and one of 26 is cut to its first 20, A to T.
    const struct { const char *stored; int disk1Size; QString disk1Font; } cases[] = {
        {"Fontsize=14", 8, "Arial"},     {"Fontsize=7", 7, "Arial"},  {"Fontsize=0x0A", 10, "Arial"},
        {"Fontsize=abc", 8, "Arial"},    {"Fontsize=$C", 12, "Arial"}, {"FontName=Symbol", 8, "Symbol"},
        {"FontName=Sym", 8, "Ariel"} /* the design face stays */,    {"FONTSIZE=9", 9, "Arial"},
        {"FontName=ABCDEFGHIJKLMNOPQRSTUVWXYZ", 8, "ABCDEFGHIJKLMNOPQRST"},
    };
    for (const auto &c : cases) {
        platform.settings.set(QByteArray("[disk1]\n") + c.stored + "\n");
        TfmOrvo &w = start();
        EXPECT_EQ(w.PieGraf1->font().pointSize(), c.disk1Size) << c.stored;
        EXPECT_EQ(w.PieGraf1->font().family(), c.disk1Font) << c.stored;
        EXPECT_EQ(w.Stored.Disk1FontName.size() <= 20, true);
    }
}

TEST_F(TfmOrvoSettings, AFontNameIsCutAtTwentyCharactersNeverInsideOne)
{
    // The twentieth character lies outside the basic plane (two UTF-16 units).
    const QByteArray nineteen(19, 'A');
    // Z is the twenty-first character and must go; the four UTF-8 bytes before it are the
    // twentieth. The kept name is 19 + 2 = 21 UTF-16 units long, so a cut at a QString length of
    // 20 would leave half a surrogate pair.
    platform.settings.set("[Disk1]\nFontName=" + nineteen + "\xF0\x9F\x98\x80Z\n");
    TfmOrvo &w = start();
    EXPECT_EQ(w.Stored.Disk1FontName, QString::fromUtf8(nineteen + "\xF0\x9F\x98\x80"));
    close();
    EXPECT_TRUE(platform.settings.bytes().contains("FontName=" + nineteen + "\xF0\x9F\x98\x80\n"));
}

TEST_F(TfmOrvoSettings, GaugeColoursComeBackButBlackIsNotSaved)
{
    platform.settings.set("[Settings]\nPie1Color=123\nPie2Slice=0\n[Disk2]\nFontcolor=255\n");
    TfmOrvo &w = start();
    EXPECT_EQ(w.PieGraf1->mainColor(), 123u);
    EXPECT_EQ(w.PieGraf2->sliceColor(), TColors::Blue); // 0 leaves the design colour
    // A TColor has red in its lowest byte, so 255 is pure red.
    EXPECT_EQ(w.PieGraf2->fontColor(), QColor(Qt::red));

    // The answers are used up in order, one for each command. Black is 0, which loading takes as
    // no colour, so the save skips it and the 123 already in the file stays.
    desktop.colorAnswers = {0, 0x00FF00};
    w.FreeSpace1Click();   // disk gauge free share black
    w.UsedSpace1Click();   // memory gauge used share green
    close();
    const IniDocument saved = *IniDocument::parse(platform.settings.bytes());
    EXPECT_EQ(saved.readInteger(QStringLiteral("Settings"), QStringLiteral("Pie1Color"), -1), 123);
    EXPECT_EQ(saved.readInteger(QStringLiteral("Settings"), QStringLiteral("Pie2Slice"), -1), 0x00FF00);
    EXPECT_EQ(saved.readInteger(QStringLiteral("Disk2"), QStringLiteral("Fontcolor"), -1), 255);

    // Fonts chosen with "Text Font" change the gauge, not what is saved.
    platform.settings.set({});
    TfmOrvo &again = start();
    FontChoice big;
    big.font = QFont(QStringLiteral("DejaVu Serif"), 12);
    desktop.fontAnswers = {big};
    again.TextFont1Click();
    close();
    EXPECT_TRUE(platform.settings.bytes().contains("[Disk1]\nFontName=Arial\nFontsize=8\n"));
}

TEST_F(TfmOrvoSettings, BankrollAndTheOtherWindowsHolders)
{
    platform.settings.set("[Bet]\nTotal=900\n[Dir]\nFontName=Tiny\nDirsize=11\n[Files]\nFontsize=10\n");
    TfmOrvo &w = start();
    EXPECT_EQ(w.Stored.Total, 900);
    EXPECT_EQ(w.Stored.DirFontName, QStringLiteral("Tiny"));
    w.Stored.Total = 50;
    // Set by hand in place of opening the directory window; without it the [Dir] values would not
    // be saved.
    w.DirWindowCreated = true;
    w.Stored.DirColor = 0x0000FF;
    close();
    const IniDocument saved = *IniDocument::parse(platform.settings.bytes());
    EXPECT_EQ(saved.readInteger(QStringLiteral("Bet"), QStringLiteral("Total"), -1), 900); // 50 is not saved
    EXPECT_EQ(saved.readInteger(QStringLiteral("Dir"), QStringLiteral("DirColor"), -1), 255);
    EXPECT_EQ(saved.readInteger(QStringLiteral("Dir"), QStringLiteral("DirSize"), -1), 11);
    // Four characters are too few for the face to be written, but the save changes keys within the
    // existing file, so the old entry remains.
    EXPECT_EQ(saved.readText(QStringLiteral("Dir"), QStringLiteral("FontName"), {}), QStringLiteral("Tiny"));
    // The search is case-sensitive: it finds the file's own "Dirsize" but not "DirSize", so a key
    // respelled by the save would give 0.
    EXPECT_EQ(platform.settings.bytes().count("irsize"), 1); // written into the key as spelled
    EXPECT_EQ(saved.readInteger(QStringLiteral("Files"), QStringLiteral("FontSize"), -1), 10); // untouched

    // A folder-list face of four characters loads but is never written back.
    platform.settings.set({});
    TfmOrvo &again = start();
    again.DirWindowCreated = true;
    again.Stored.DirFontName = QStringLiteral("Mono");
    close();
    EXPECT_FALSE(platform.settings.bytes().contains("Mono"));
    EXPECT_TRUE(platform.settings.bytes().contains("[Dir]\nDirSize=8\n"));
}

TEST_F(TfmOrvoSettings, AnotherCopysKeysSurviveTheSave)
{
    TfmOrvo &w = start();
    // Another copy closes meanwhile, with a different bankroll and a key of its own.
    platform.settings.set("[Bet]\nTotal=1200\n[Files]\nFontColor=255\n");
    // The window's own 600 wins over the 1200, yet FontColor must survive. That works only if the
    // close merges into the file as it is then, not as it was at start.
    w.Stored.Total = 600;
    close();
    const IniDocument saved = *IniDocument::parse(platform.settings.bytes());
    EXPECT_EQ(saved.readInteger(QStringLiteral("Bet"), QStringLiteral("Total"), -1), 600);
    EXPECT_EQ(saved.readInteger(QStringLiteral("Files"), QStringLiteral("FontColor"), -1), 255);
}

TEST_F(TfmOrvoSettings, ResetSettings)
{
    const QByteArray stored = "[Bet]\nTotal=900\n[Settings]\nPie1Color=123\n[Mine]\nKeep=1\n";
    // Each answer gets fresh bytes and a fresh window, so a change made after the first cannot
    // hide behind the second.
    for (Desktop::Answer answer : {Desktop::Answer::No, Desktop::Answer::Cancel}) {
        platform.settings.set(stored);
        TfmOrvo &w = start();
        desktop.confirmAnswers = {answer};
        w.ResetSettings1->trigger();
        EXPECT_FALSE(w.SettingsCleared);
        EXPECT_EQ(platform.settings.bytes(), stored);
    }
    EXPECT_EQ(desktop.confirmations.last(),
              QStringLiteral("Confirm|Are you sure you wish to clear all saved settings?"));
    EXPECT_TRUE(desktop.messages.isEmpty());

    platform.settings.set(stored);
    TfmOrvo &w = start();
    desktop.confirmAnswers = {Desktop::Answer::Yes};
    w.ResetSettings1->trigger();
    EXPECT_TRUE(w.SettingsCleared);
    EXPECT_EQ(desktop.messages,
              QStringList{QStringLiteral("Saved settings have been cleared. Close and restart Orvo to return to defaults")});
    EXPECT_EQ(platform.settings.bytes(), QByteArray("[Mine]\nKeep=1\n"));
    EXPECT_EQ(w.PieGraf1->mainColor(), 123u); // the screen stays as it is

    // This colour would normally be saved as Pie1Color. SettingsCleared holds the save back;
    // otherwise the values still on the screen would undo the reset.
    desktop.colorAnswers = {0x00FF00};
    w.FreeSpace1Click();
    close();
    EXPECT_EQ(platform.settings.bytes(), QByteArray("[Mine]\nKeep=1\n"));
}

TEST_F(TfmOrvoSettings, AFailedSaveIsReportedAndTheFileStays)
{
    platform.settings.set("[Bet]\nTotal=900\n");
    start();
    // Refused only after the start, so loading is normal and the failure falls on the write.
    platform.settings.refuse = true;
    close();
    ASSERT_EQ(desktop.errors.size(), 1);
    EXPECT_EQ(desktop.errors[0], QStringLiteral("The settings could not be saved to /memory/Orvo95.ini: Read-only file system"));
    EXPECT_EQ(platform.settings.bytes(), QByteArray("[Bet]\nTotal=900\n"));

    desktop.confirmAnswers = {Desktop::Answer::Yes};
    // A reset has to write too and fails the same way. The flag must stay false, or later saves
    // would be held back although nothing was cleared.
    form->ResetSettings1Click();
    EXPECT_EQ(desktop.errors.size(), 2);
    EXPECT_FALSE(form->SettingsCleared);
    EXPECT_TRUE(desktop.messages.isEmpty());
}

TEST_F(TfmOrvoSettings, ADamagedFileLoadsAsDefaultsAndIsKeptAside)
{
    // The explicit lengths carry the NUL bytes into the arrays; a plain C string would end at the
    // first one. In the first case Total=900 can still be read, yet 500 is expected: a damaged
    // file is dropped as a whole, not used in part.
    for (const QByteArray &damaged : {QByteArray("[Bet]\nTotal=900\n[Settings]\nPie1Co", 34) /* with its NUL */,
                                      QByteArray("\x89PNG\r\n\x1a\n\0\0\0", 12)}) {
        platform.settings.set(damaged);
        TfmOrvo &w = start();
        EXPECT_EQ(w.Stored.Total, 500);
        EXPECT_EQ(w.PieGraf1->mainColor(), 8454016u);
        close();
        EXPECT_EQ(platform.settings.backup, damaged);
        EXPECT_TRUE(IniDocument::parse(platform.settings.bytes()).has_value());
        EXPECT_TRUE(platform.settings.bytes().startsWith("[Bet]\nTotal=500\n"));
    }
}
