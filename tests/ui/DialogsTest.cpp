#include "ui/FontColorDialog.h"
#include "ui/HelpViewer.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTextBrowser>
#include <QFile>

TEST(FontColorDialog, ReturnsTheStartFontAndColourUntouched)
{
    FontChoice start;
    start.font = QFont(QStringLiteral("DejaVu Sans"));
    start.font.setPointSize(14);
    start.font.setItalic(true);
    start.font.setUnderline(true);
    start.color = 0x800000; // navy, one of the listed colours

    const FontChoice back = FontColorDialog(start).choice();
    EXPECT_EQ(back.font.family(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(back.font.pointSize(), 14);
    EXPECT_TRUE(back.font.italic());
    EXPECT_FALSE(back.font.bold());
    EXPECT_TRUE(back.font.underline());
    EXPECT_FALSE(back.font.strikeOut());
    EXPECT_EQ(back.color, 0x800000u);

    // A colour outside the list is kept as well; a pixel-sized font becomes points.
    start.color = 0x123456;
    start.font.setPixelSize(16);
    const FontChoice custom = FontColorDialog(start).choice();
    EXPECT_EQ(custom.color, 0x123456u);
    // At 96 dots per inch, 16 pixels are 16 * 72 / 96 = 12 points.
    EXPECT_EQ(custom.font.pointSize(), 12);
}

TEST(HelpViewer, OpensTheDocumentOrSaysItIsMissing)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("help.html"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("<h1 id=\"topic-1\">Orvo 97</h1><p>Shows free memory.</p>");
    out.close();

    QWidget owner;
    HelpViewer viewer(&owner);
    viewer.open(file, 1);
    EXPECT_TRUE(viewer.shownText().contains(QStringLiteral("Shows free memory.")));
    // The arrow keys move a caret through it, so that a screen reader reads
    // it by line as the user moves.
    const auto *browser = viewer.findChild<QTextBrowser *>();
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(browser->textInteractionFlags() & Qt::TextSelectableByKeyboard);
    EXPECT_TRUE(browser->textInteractionFlags() & Qt::LinksAccessibleByKeyboard);

    viewer.open(dir.filePath(QStringLiteral("gone.html")), 1);
    EXPECT_TRUE(viewer.shownText().contains(QStringLiteral("cannot be opened")));
    EXPECT_TRUE(viewer.shownText().contains(QStringLiteral("gone.html")));
}
