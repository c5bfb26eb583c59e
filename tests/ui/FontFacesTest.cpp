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
        EXPECT_EQ(QFontInfo(font).family(), QString::fromLatin1(c.shown)) << c.face;
        // The face named directly is the one the substitution shows.
        EXPECT_EQ(FontFaces::family(QString::fromLatin1(c.face)), QString::fromLatin1(c.shown)) << c.face;
    }
    // Installed faces and names the program does not map stay as they are.
    for (const char *name : {"Liberation Serif", "DejaVu Sans", "No Such Face"})
        EXPECT_EQ(FontFaces::family(QString::fromLatin1(name)), QString::fromLatin1(name));
}

TEST(FontFaces, CellHeightIsTheWholeTextCell)
{
    for (int cell : {11, 13, 16, 20}) {
        // "Ariel" is installed nowhere: the font keeps the name it was given.
        const QFont font = FontFaces::withCellHeight(QFont(QStringLiteral("Ariel")), cell);
        EXPECT_EQ(font.family(), QStringLiteral("Ariel"));
        EXPECT_LE(QFontMetrics(font).height(), cell) << cell;
        QFont bigger = font;
        bigger.setPixelSize(font.pixelSize() + 1);
        EXPECT_GT(QFontMetrics(bigger).height(), cell) << cell;
    }
}
