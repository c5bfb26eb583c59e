#pragma once

#include "controls/TPieGraf.h"
#include "ui/FontChoice.h"

#include "ui/DesignWindow.h"

#include <array>
#include <functional>

class Desktop;
class DriveSource;
class QAction;
class QMenu;

// The all-drives window: one small gauge per drive from C to Z with a
// readable size, and the used and total space of them all in its title.
// Its handlers keep the program's names.
class TfmAlldisk : public DesignWindow
{
    Q_OBJECT

public:
    static constexpr QSize DesignOuterSize{438, 371};

    // What the main window lends: its drive summary in megabytes and the free
    // percent (which set its status font and CurrentDrive), and the two
    // gauge colours it keeps.
    struct MainWindow
    {
        std::function<QString(int drive)> summary;
        std::function<double(int drive)> freePercent;
        TColor allColor = TColors::Green;
        TColor allSlice = TColors::Red;
    };

    TfmAlldisk(DriveSource &drives, Desktop &desktop, MainWindow main, QWidget *parent = nullptr);

    std::array<TPieGraf *, 24> PieGraf{}; // PieGraf[0] is PieGraf1
    QMenu *Color1 = nullptr;
    QAction *FreeSpace1 = nullptr, *UsedSpace1 = nullptr, *TextFont1 = nullptr;

    void FormActivate();
    void FreeSpace1Click();
    void UsedSpace1Click();
    void TextFont1Click();

signals:
    // A colour confirmed for the free or the used share of every gauge.
    void colorsChosen(TColor allColor, TColor allSlice);

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool chooseColor(TColor &color);

    DriveSource &m_drives;
    MainWindow m_main;
    TColor m_colorDialogColor = TColors::Black;
    FontChoice m_fontDialogFont;
};
