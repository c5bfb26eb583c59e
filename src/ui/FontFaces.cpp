/*
 * Sets up replacements for Windows font faces in Qt's application-wide substitution table and
 * builds fonts by pixel size, point size or cell height. The substitutions take effect when a
 * requested face is not installed.
 */
#include "FontFaces.h"

#include <QFontMetrics>
#include <QStringList>

namespace FontFaces {

void install()
{
    // In order of preference: Qt tries the substitutes from first to last.
    const QStringList sans = {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                              QStringLiteral("DejaVu Sans")};
    for (const char *face : {"Arial", "Ariel", "MS Sans Serif", "System"})
        QFont::insertSubstitutions(QString::fromLatin1(face), sans);
    QFont::insertSubstitutions(QStringLiteral("Times New Roman"),
                               {QStringLiteral("Liberation Serif"), QStringLiteral("Tinos"),
                                QStringLiteral("DejaVu Serif")});
    QFont::insertSubstitutions(QStringLiteral("Courier New"),
                               {QStringLiteral("Liberation Mono"), QStringLiteral("Cousine"),
                                QStringLiteral("DejaVu Sans Mono")});
}

QFont pixelFont(const QString &family, int pixels)
{
    QFont font(family);
    font.setPixelSize(pixels);
    return font;
}

QFont pointFont(const QString &family, int points)
{
    QFont font(family);
    font.setPointSize(points);
    return font;
}

QFont withCellHeight(QFont font, int pixels)
{
    // Walks down from the wanted height, since a face's cell is often taller than its pixel size.
    // If 16 pixels give a cell of 18, 15 one of 17 and 14 one of 16, a request for 16 ends at 14.
    // Size 1 is taken unmeasured, also for a request of 0 or less.
    int size = qMax(1, pixels);
    for (; size > 1; --size) {
        font.setPixelSize(size);
        if (QFontMetrics(font).height() <= pixels)
            break;
    }
    font.setPixelSize(size);
    return font;
}

} // namespace FontFaces
