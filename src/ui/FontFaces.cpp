/*
 * Maps the faces named in layouts to installed ones through one table, used in two ways: once to
 * register substitutions with Qt, and again to look up the installed face directly. The font
 * builders take their face from that lookup, so they name a present face whenever the table leads
 * to one. Names outside the table pass through unchanged.
 */
#include "FontFaces.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringList>

namespace FontFaces {

namespace {

struct Face
{
    const char *name;
    QStringList standIns;
};

const QList<Face> &faces()
{
    static const QStringList sans = {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                                     QStringLiteral("DejaVu Sans")};
    static const QList<Face> all = {
        {"Arial", sans},
        {"Ariel", sans},
        {"MS Sans Serif", sans},
        {"System", sans},
        {"Times New Roman",
         {QStringLiteral("Liberation Serif"), QStringLiteral("Tinos"), QStringLiteral("DejaVu Serif")}},
        {"Courier New",
         {QStringLiteral("Liberation Mono"), QStringLiteral("Cousine"), QStringLiteral("DejaVu Sans Mono")}},
    };
    return all;
}

} // namespace

void install()
{
    for (const Face &face : faces())
        QFont::insertSubstitutions(QString::fromLatin1(face.name), face.standIns);
}

QString family(const QString &face)
{
    for (const Face &design : faces()) {
        if (face.compare(QLatin1String(design.name), Qt::CaseInsensitive) != 0)
            continue;
        // Read once: the faces on the system do not change under a running program.
        static const QStringList installed = QFontDatabase::families();
        const auto has = [](const QString &name) { return installed.contains(name, Qt::CaseInsensitive); };
        if (has(face))
            return face;
        // The table's order is the preference: with Arimo and DejaVu Sans installed but not
        // Liberation Sans, "Arial" gives Arimo.
        for (const QString &standIn : design.standIns) {
            if (has(standIn))
                return standIn;
        }
        // A design name occurs once in the table, so no later entry can match.
        break;
    }
    return face;
}

QFont pixelFont(const QString &face, int pixels)
{
    QFont font(family(face));
    font.setPixelSize(pixels);
    return font;
}

QFont pointFont(const QString &face, int points)
{
    QFont font(family(face));
    font.setPointSize(points);
    return font;
}

QFont withCellHeight(QFont font, int pixels)
{
    // Measured with the face that draws it: a design face that is not
    // installed would first send the font machinery looking for fallbacks.
    QFont measured = font;
    measured.setFamily(family(font.family()));
    int size = qMax(1, pixels);
    // Counts down from the limit: if size 15 measures 17 high and 14 measures 16, a limit of 16
    // gives 14. Size 1 is taken unmeasured, so the loop ends for a limit of 0 or less too.
    for (; size > 1; --size) {
        measured.setPixelSize(size);
        if (QFontMetrics(measured).height() <= pixels)
            break;
    }
    // Only the size is taken over: the font returned keeps the face name it came with.
    font.setPixelSize(size);
    return font;
}

} // namespace FontFaces
