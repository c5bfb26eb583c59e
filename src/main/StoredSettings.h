#pragma once

#include <QString>

class IniDocument;

// The values the settings store keeps between runs, held by the main window
// while the program runs. Integers are -1 and font names "Arial" when absent.
struct StoredSettings
{
    // The gauge colours as loaded; at close they are read from the gauges.
    struct GaugeColors
    {
        qint32 Pie1Color = -1; // disk gauge, free share
        qint32 Pie2Color = -1; // memory gauge, free share
        qint32 Pie1Slice = -1; // disk gauge, used share
        qint32 Pie2Slice = -1; // memory gauge, used share
    };

    GaugeColors loadedColors;
    qint32 AllColor = -1;
    qint32 AllSlice = -1;
    qint32 Disk1FontColor = -1;
    qint32 Disk1FontSize = -1;
    QString Disk1FontName = QStringLiteral("Arial");
    qint32 Disk2FontColor = -1;
    qint32 Disk2FontSize = -1;
    QString Disk2FontName = QStringLiteral("Arial");
    qint32 DirColor = -1;
    qint32 DirSize = -1;
    QString DirFontName = QStringLiteral("Arial");
    qint32 FilesFontColor = -1;
    qint32 FilesFontSize = -1;
    QString FilesFontName = QStringLiteral("Arial");
    qint32 Bet = -1;
    qint32 Total = -1;

    static constexpr int FontNameLength = 20;

    // Reads every key and applies the limits.
    void load(const IniDocument &store);

    // Writes every key whose condition holds; a key whose condition fails is
    // neither written nor removed.
    void save(IniDocument &store, const GaugeColors &gauges, bool dirWindowCreated,
              bool filesWindowCreated) const;

    // The sections "Reset Settings" erases, in order.
    static const QStringList &sections();
};
