/*
 * Binds each gauge menu command to one of three helpers, which pick a colour, pick a font or
 * restore the defaults. The commands of the Disk menu act on PieGraf1 and those of the Memory menu
 * on PieGraf2. Both pickers open on the last accepted choice, whichever gauge it was made for, and
 * a cancelled dialog changes nothing.
 */
#include "TfmOrvo.h"

#include "controls/TPieGraf.h"
#include "main/OrvoApp.h"
#include "ui/Desktop.h"

// The colour, font and default commands of the two gauges, and Help.

void TfmOrvo::chooseGaugeColor(TPieGraf *gauge, bool mainShare)
{
    TColor color = m_colorDialogColor;
    if (!m_desktop.chooseColor(this, color))
        return;
    m_colorDialogColor = color;
    if (mainShare)
        gauge->setMainColor(color);
    else
        gauge->setSliceColor(color);
}

void TfmOrvo::chooseGaugeFont(TPieGraf *gauge)
{
    FontChoice choice = m_fontDialogFont;
    if (!m_desktop.chooseFont(this, choice))
        return;
    m_fontDialogFont = choice;
    gauge->setFont(choice.font);
    gauge->setFontColor(choice.color);
}

// Leaves the remembered dialog choices alone, so the next dialog still opens on the last accepted
// colour or font.
void TfmOrvo::setGaugeDefaults(TPieGraf *gauge)
{
    gauge->setMainColor(DefaultMainColor);
    gauge->setSliceColor(DefaultSliceColor);
    gauge->setFontColor(TColors::Black);
    // Starts from the gauge's current font, so only the size is reset and the family stays.
    QFont font = gauge->font();
    font.setPointSize(8);
    gauge->setFont(font);
}

void TfmOrvo::FreeSpace1Click() { chooseGaugeColor(PieGraf1, true); }
void TfmOrvo::PieSlice1Click() { chooseGaugeColor(PieGraf1, false); }
void TfmOrvo::Free1Click() { chooseGaugeColor(PieGraf2, true); }
void TfmOrvo::UsedSpace1Click() { chooseGaugeColor(PieGraf2, false); }
void TfmOrvo::TextFont1Click() { chooseGaugeFont(PieGraf1); }
void TfmOrvo::TextFont2Click() { chooseGaugeFont(PieGraf2); }
void TfmOrvo::SettoDefault1Click() { setGaugeDefaults(PieGraf1); }
void TfmOrvo::SetDefault1Click() { setGaugeDefaults(PieGraf2); }

void TfmOrvo::Help1Click()
{
    m_desktop.showHelp(this, OrvoApp::helpFile(), 1);
}
