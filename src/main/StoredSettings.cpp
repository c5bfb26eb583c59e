/*
 * Carries the settings between an IniDocument and the fields of StoredSettings. Loading reads each
 * key with a fallback, then replaces values outside their limits; saving tests each value and
 * writes those that pass. Both work on the document handed in, so bringing it from the file and
 * back is the caller's part. Since a value that fails its test leaves the stored key alone, the
 * next load finds the older value again.
 */
#include "StoredSettings.h"

#include "main/IniDocument.h"

#include <QStringList>

namespace {

const QString Settings = QStringLiteral("Settings");
const QString Disk1 = QStringLiteral("Disk1");
const QString Disk2 = QStringLiteral("Disk2");
const QString Dir = QStringLiteral("Dir");
const QString Files = QStringLiteral("Files");
const QString BetSection = QStringLiteral("Bet");

// A size outside 7 to 12 becomes 8, not the nearest bound: 13 gives 8, and so does the -1 of an
// absent key.
qint32 fontSizeLimit(qint32 size)
{
    return size < 7 || size > 12 ? 8 : size;
}

// The same range as fontSizeLimit, so a size that is saved loads back unchanged.
bool fontSizeSaved(qint32 size)
{
    return size >= 7 && size <= 12;
}

// The first n characters, counting a character outside the basic plane
// once: a cut never splits a surrogate pair.
QString firstCharacters(const QString &text, int n)
{
    // Counts UTF-16 units while count counts characters. With n = 20, nineteen letters and then a
    // surrogate pair end at 21, keeping both halves.
    qsizetype at = 0;
    for (int count = 0; at < text.size() && count < n; ++count)
        at += text.at(at).isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate() ? 2 : 1;
    return text.left(at);
}

} // namespace

const QStringList &StoredSettings::sections()
{
    static const QStringList list = {BetSection, Settings, Disk1, Disk2, Dir, Files};
    return list;
}

void StoredSettings::load(const IniDocument &store)
{
    // The -1 fallback marks an absent key; the limits further down rely on it being negative.
    auto integer = [&store](const QString &section, const char *key) {
        return store.readInteger(section, QString::fromLatin1(key), -1);
    };
    auto fontName = [&store](const QString &section) {
        return firstCharacters(store.readText(section, QStringLiteral("FontName"), QStringLiteral("Arial")),
                               FontNameLength);
    };

    // The four gauge values get no limit below, so -1 still tells that the key was absent.
    loadedColors.Pie1Color = integer(Settings, "Pie1Color");
    loadedColors.Pie2Color = integer(Settings, "Pie2Color");
    loadedColors.Pie1Slice = integer(Settings, "Pie1Slice");
    loadedColors.Pie2Slice = integer(Settings, "Pie2Slice");
    AllColor = integer(Settings, "AllColor");
    AllSlice = integer(Settings, "AllSlice");
    Disk1FontColor = integer(Disk1, "Fontcolor");
    Disk2FontColor = integer(Disk2, "Fontcolor");
    Disk1FontSize = integer(Disk1, "Fontsize");
    Disk2FontSize = integer(Disk2, "Fontsize");
    FilesFontColor = integer(Files, "FontColor");
    FilesFontSize = integer(Files, "Fontsize");
    DirColor = integer(Dir, "DirColor");
    DirSize = integer(Dir, "Dirsize");
    Disk1FontName = fontName(Disk1);
    Disk2FontName = fontName(Disk2);
    DirFontName = fontName(Dir);
    FilesFontName = fontName(Files);
    Bet = integer(BetSection, "Bet");
    Total = integer(BetSection, "Total");

    // Only negative values are replaced: a stored 0 stays 0.
    if (AllColor < 0)
        AllColor = 32768;
    if (AllSlice < 0)
        AllSlice = 255;
    // The list holds pointers so that the loop changes the fields themselves; an absent colour
    // goes from -1 to 0, which save does not write.
    for (qint32 *color : {&Disk1FontColor, &Disk2FontColor, &FilesFontColor, &DirColor})
        *color = qMax(0, *color);
    for (qint32 *size : {&Disk1FontSize, &Disk2FontSize, &FilesFontSize, &DirSize})
        *size = fontSizeLimit(*size);
}

void StoredSettings::save(IniDocument &store, const GaugeColors &gauges, bool dirWindowCreated,
                          bool filesWindowCreated) const
{
    auto integerIf = [&store](bool condition, const QString &section, const char *key, qint32 value) {
        if (condition)
            store.writeInteger(section, QString::fromLatin1(key), value);
    };
    auto textIf = [&store](bool condition, const QString &section, const char *key, const QString &value) {
        if (condition)
            store.writeText(section, QString::fromLatin1(key), value);
    };

    // With 300 in the store and a Total of 40, nothing is written and 300 comes back at the next
    // load.
    integerIf(Total > 50, BetSection, "Total", Total);
    integerIf(Bet > 0, BetSection, "Bet", Bet);
    // These come from the argument, not from loadedColors, which keeps what was read at load.
    integerIf(gauges.Pie1Color > 0, Settings, "Pie1Color", gauges.Pie1Color);
    integerIf(gauges.Pie2Color > 0, Settings, "Pie2Color", gauges.Pie2Color);
    integerIf(gauges.Pie1Slice > 0, Settings, "Pie1Slice", gauges.Pie1Slice);
    integerIf(gauges.Pie2Slice > 0, Settings, "Pie2Slice", gauges.Pie2Slice);
    integerIf(AllColor > 0, Settings, "AllColor", AllColor);
    integerIf(AllSlice > 0, Settings, "AllSlice", AllSlice);
    integerIf(Disk1FontColor > 0, Disk1, "Fontcolor", Disk1FontColor);
    integerIf(Disk2FontColor > 0, Disk2, "Fontcolor", Disk2FontColor);
    // Four characters are enough here, while the directory and file fonts need five; "Arial"
    // passes both.
    textIf(Disk1FontName.size() > 3, Disk1, "FontName", Disk1FontName);
    textIf(Disk2FontName.size() > 3, Disk2, "FontName", Disk2FontName);
    integerIf(fontSizeSaved(Disk1FontSize), Disk1, "Fontsize", Disk1FontSize);
    integerIf(fontSizeSaved(Disk2FontSize), Disk2, "Fontsize", Disk2FontSize);
    // Without the window its keys are left as they are in the store, whatever the fields hold.
    if (dirWindowCreated) {
        integerIf(DirColor > 0, Dir, "DirColor", DirColor);
        integerIf(fontSizeSaved(DirSize), Dir, "DirSize", DirSize);
        textIf(DirFontName.size() > 4, Dir, "FontName", DirFontName);
    }
    if (filesWindowCreated) {
        integerIf(FilesFontColor > 0, Files, "FontColor", FilesFontColor);
        integerIf(fontSizeSaved(FilesFontSize), Files, "FontSize", FilesFontSize);
        textIf(FilesFontName.size() > 4, Files, "FontName", FilesFontName);
    }
}
