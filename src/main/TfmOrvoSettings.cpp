/*
 * Moves settings between the store, the Stored member and the two gauges. LoadSettings fills
 * Stored and applies its usable values to the gauges; SaveSettings reads the gauge colours back
 * and writes them together with Stored in one update. ResetSettings1Click erases the stored
 * sections and sets SettingsCleared, and while that flag is set SaveSettings writes nothing.
 */
#include "TfmOrvo.h"

#include "controls/TPieGraf.h"
#include "main/SettingsStore.h"
#include "system/Platform.h"
#include "system/SettingsFile.h"
#include "ui/Desktop.h"

// Loading, saving and erasing the settings store.

namespace {

// Works on a copy of the gauge's font, so its size and style survive a change of family.
void setFontName(TPieGraf *gauge, const QString &name)
{
    QFont font = gauge->font();
    font.setFamily(name);
    gauge->setFont(font);
}

void setFontPoints(TPieGraf *gauge, int points)
{
    QFont font = gauge->font();
    font.setPointSize(points);
    gauge->setFont(font);
}

} // namespace

void TfmOrvo::LoadSettings()
{
    SettingsStore store(m_platform.settingsFile());
    Stored.load(store.load());

    const StoredSettings::GaugeColors &colors = Stored.loadedColors;
    // Only a value above zero is applied; anything else leaves the gauge's present colour in
    // place.
    if (colors.Pie1Color > 0)
        PieGraf1->setMainColor(TColor(colors.Pie1Color));
    if (colors.Pie2Color > 0)
        PieGraf2->setMainColor(TColor(colors.Pie2Color));
    if (colors.Pie1Slice > 0)
        PieGraf1->setSliceColor(TColor(colors.Pie1Slice));
    if (colors.Pie2Slice > 0)
        PieGraf2->setSliceColor(TColor(colors.Pie2Slice));

    // A family name needs at least four characters to be applied; a shorter or empty one keeps the
    // present font.
    if (Stored.Disk1FontName.size() > 3)
        setFontName(PieGraf1, Stored.Disk1FontName);
    if (Stored.Disk2FontName.size() > 3)
        setFontName(PieGraf2, Stored.Disk2FontName);
    if (Stored.Disk1FontColor > 0)
        PieGraf1->setFontColor(TColor(Stored.Disk1FontColor));
    // QFont accepts only point sizes above zero.
    if (Stored.Disk1FontSize > 0)
        setFontPoints(PieGraf1, Stored.Disk1FontSize);
    if (Stored.Disk2FontColor > 0)
        PieGraf2->setFontColor(TColor(Stored.Disk2FontColor));
    if (Stored.Disk2FontSize > 0)
        setFontPoints(PieGraf2, Stored.Disk2FontSize);
}

void TfmOrvo::SaveSettings()
{
    // Saving after a reset would write the current colours back into the sections just erased.
    if (SettingsCleared)
        return;
    StoredSettings::GaugeColors gauges;
    gauges.Pie1Color = qint32(PieGraf1->mainColor());
    gauges.Pie2Color = qint32(PieGraf2->mainColor());
    gauges.Pie1Slice = qint32(PieGraf1->sliceColor());
    gauges.Pie2Slice = qint32(PieGraf2->sliceColor());

    SettingsStore store(m_platform.settingsFile());
    QString reason;
    // The two flags tell the save which of the directory and file windows were opened.
    const bool saved = store.update(
        [&](IniDocument &document) { Stored.save(document, gauges, DirWindowCreated, FilesWindowCreated); },
        &reason);
    if (!saved)
        showError(tr("The settings could not be saved to %1: %2")
                      .arg(m_platform.settingsFile().path(), reason));
}

void TfmOrvo::ResetSettings1Click()
{
    const Desktop::Answer answer = m_desktop.confirm(
        this, QStringLiteral("Confirm"), QStringLiteral("Are you sure you wish to clear all saved settings?"));
    if (answer != Desktop::Answer::Yes)
        return;
    SettingsStore store(m_platform.settingsFile());
    QString reason;
    // Erasing all sections inside one update means one result covers them together.
    const bool erased = store.update(
        [](IniDocument &document) {
            for (const QString &section : StoredSettings::sections())
                document.eraseSection(section);
        },
        &reason);
    if (!erased) {
        showError(tr("The saved settings could not be cleared in %1: %2")
                      .arg(m_platform.settingsFile().path(), reason));
        return;
    }
    m_desktop.message(this, QStringLiteral(
        "Saved settings have been cleared. Close and restart Orvo to return to defaults"));
    // Reached only when the erase succeeded; after a failure the flag keeps its value and later
    // saves still write.
    SettingsCleared = true;
}
