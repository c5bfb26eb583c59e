/*
 * Checks which faces are really used for requested Windows names, and that a font can be sized to
 * a given cell height. The Liberation fonts must be installed for the first test to pass.
 */
#include "ui/FontFaces.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetrics>

TEST(FontFaces, WindowsFacesGetMetricCompatibleOnes)
{
    const struct { const char *face, *shown; } cases[] = {
        {"Arial", "Liberation Sans"},       {"Ariel", "Liberation Sans"},
        {"MS Sans Serif", "Liberation Sans"}, {"System", "Liberation Sans"},
        {"Times New Roman", "Liberation Serif"}, {"Courier New", "Liberation Mono"},
    };
    for (const auto &c : cases) {
        QFont font(QString::fromLatin1(c.face));
        font.setPointSize(10);
        // QFontInfo tells the face in use, whereas QFont would only repeat the requested name.
        EXPECT_EQ(QFontInfo(font).family(), QString::fromLatin1(c.shown)) << c.face;
    }
}

TEST(FontFaces, CellHeightIsTheWholeTextCell)
{
    for (int cell : {11, 13, 16, 20}) {
        const QFont font = FontFaces::withCellHeight(QFont(QStringLiteral("Arial")), cell);
        EXPECT_LE(QFontMetrics(font).height(), cell) << cell;
        // One pixel more must overflow the cell, which proves the chosen size is the largest that
        // fits.
        QFont bigger = font;
        bigger.setPixelSize(font.pixelSize() + 1);
        EXPECT_GT(QFontMetrics(bigger).height(), cell) << cell;
    }
}
