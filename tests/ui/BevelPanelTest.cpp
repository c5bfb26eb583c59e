/*
 * Checks a panel from the outside, through the pixels of a grabbed image, its accessible interface
 * and the metrics of its caption font. The bevel takes its width off each side, and the innerRect
 * that remains is also the limit for the width of a caption.
 */
#include "ui/BevelPanel.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

TEST(BevelPanel, LoweredOuterBevelOfWidthTwo)
{
    BevelPanel panel;
    panel.resize(40, 20);
    panel.setBevelOuter(BevelPanel::Bevel::Lowered);
    panel.setBevelWidth(2);
    panel.setColor(0x000000);
    const QImage image = panel.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb shadow = panel.palette().color(QPalette::Dark).rgb();
    const QRgb light = panel.palette().color(QPalette::Light).rgb();
    // Probes both pixels of the bevel at the middle of each side, away from the corners. In a 40
    // by 20 image the bottom rows are 19 and 18 and the right columns 39 and 38.
    for (int i : {0, 1}) {
        EXPECT_EQ(image.pixelColor(20, i).rgb(), shadow);       // top
        EXPECT_EQ(image.pixelColor(i, 10).rgb(), shadow);       // left
        EXPECT_EQ(image.pixelColor(20, 19 - i).rgb(), light);   // bottom
        EXPECT_EQ(image.pixelColor(39 - i, 10).rgb(), light);   // right
    }
    EXPECT_EQ(image.pixelColor(2, 10), QColor(Qt::black));
    EXPECT_EQ(panel.innerRect(), QRect(2, 2, 36, 16));
}

TEST(BevelPanel, FrameCornersBelongToTheBottomRightColour)
{
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    QRect rect(0, 0, 10, 10);
    // The rectangle is changed in place, losing the frame's width on each side: 10 by 10 at 0,0
    // becomes 8 by 8 at 1,1.
    BevelPanel::frame3D(painter, rect, Qt::white, Qt::gray, 1);
    painter.end();
    EXPECT_EQ(rect, QRect(1, 1, 8, 8));
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(9, 0), QColor(Qt::gray));
    EXPECT_EQ(image.pixelColor(0, 9), QColor(Qt::gray));
    EXPECT_EQ(image.pixelColor(9, 9), QColor(Qt::gray));
}

TEST(BevelPanel, ACaptionedPanelIsStaticTextNamedByItsCaption)
{
    BevelPanel panel;
    // The same interface is asked before and after each change of caption, so role and name have
    // to follow the panel's current text.
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&panel);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::Client); // an empty panel only fills
    panel.setText(QStringLiteral("Free Total Memory is 63 %"));
    EXPECT_EQ(iface->role(), QAccessible::StaticText);
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("Free Total Memory is 63 %"));
    panel.setText(QStringLiteral("Free Total Memory is 62 %"));
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("Free Total Memory is 62 %"));
}

TEST(BevelPanel, ACaptionTooWideIsDrawnSmallerNeverCut)
{
    BevelPanel panel;
    panel.resize(120, 30);
    panel.setBevelOuter(BevelPanel::Bevel::Lowered);
    panel.setBevelWidth(2);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSize(12);
    panel.setFont(font);
    panel.setText(QStringLiteral("Drive"));
    // A caption that fits is drawn in the panel's own font, unchanged.
    EXPECT_EQ(panel.textFont(), panel.font());
    panel.setText(QStringLiteral("4398046511104/4398046511104 Free/Total Bytes"));
    const QFont shown = panel.textFont();
    EXPECT_LT(QFontInfo(shown).pixelSize(), QFontInfo(font).pixelSize());
    // The limit is 116 pixels: 120 less a bevel of 2 on both sides.
    EXPECT_LE(QFontMetrics(shown).horizontalAdvance(panel.text()), panel.innerRect().width());
    EXPECT_EQ(panel.font(), font); // the panel's own font is what it was
}
