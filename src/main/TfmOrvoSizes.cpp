/*
 * Applies one of three fixed layouts to the main window. Fonts and gauges come first, then the
 * panel and the drive box, and last the dice and the game panel. The order matters, because later
 * places are read back from controls that have already been placed.
 */
#include "TfmOrvo.h"

#include "controls/TDice.h"
#include "controls/TPieGraf.h"
#include "ui/BevelPanel.h"
#include "ui/Desktop.h"
#include "ui/TDriveComboBox.h"
#include "ui/WindowFrame.h"

// The three window sizes.

void TfmOrvo::applySize(const SizeModes::Layout &layout)
{
    // Direct children only: a control nested in a panel follows its parent through Qt's font
    // inheritance, unless it has a size of its own.
    const auto controls = centralWidget()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget *control : controls) {
        QFont font = control->font();
        font.setPointSize(layout.fontPoints);
        control->setFont(font);
    }
    for (TPieGraf *gauge : {PieGraf1, PieGraf2})
        gauge->setGeometry(gauge->x(), 0, layout.gauge, layout.gauge);
    setOuterSize(layout.window);
    PieGraf2->move(8, 0);
    PieGraf1->move(layout.diskLeft, 0);
    // The panel sits 4 pixels below the gauge, so a gauge 100 high puts it at 104.
    Panel1->setGeometry(8, PieGraf1->height() + 4, layout.panel.width(), layout.panel.height());
    // The box starts 4 pixels right of the disk gauge and ends 8 short of the layout's window
    // width, hence the 12.
    DriveComboBox1->setGeometry(PieGraf1->width() + PieGraf1->x() + 4, 0,
                                layout.window.width() - (layout.diskLeft + layout.gauge + 12),
                                DriveComboBox1->height());
    if (layout.small)
        Panel2->setGeometry(DriveComboBox1->x(), Panel2->y(), DriveComboBox1->width(), Panel2->height());
    Dice1->setDiceSize(layout.diceSize);
    Dice2->setDiceSize(layout.diceSize);
    // Reads the drive box, the panel and the new dice size, so it must follow all three.
    PlaceGameControls();
    ScaleToScreen();
    // The window stays where it is, unless it has grown off the screen.
    WindowFrame::keepOnScreen(this, m_desktop.screenSize());
}

void TfmOrvo::PlaceGameControls()
{
    // Scaled from its design height each time, never from what the last
    // scaling made of it.
    const SizeModes::GamePlaces places = SizeModes::gamePlaces(DriveComboBox1->geometry(), Panel1->geometry(),
                                                               Dice2->DiceSize(), SizeModes::GamePanelHeight);
    Dice1->move(places.dice1);
    Dice2->move(places.dice2);
    Panel2->setGeometry(places.panel2);
}

void TfmOrvo::Small1Click() { applySize(SizeModes::Small); }
void TfmOrvo::Medium1Click() { applySize(SizeModes::Medium); }
void TfmOrvo::Large1Click() { applySize(SizeModes::Large); }
