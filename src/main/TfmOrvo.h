#pragma once

#include "game/CrapsGame.h"
#include "game/DiceRoller.h"
#include "main/SizeModes.h"
#include "main/StoredSettings.h"
#include "ui/FontChoice.h"
#include "ui/ScreenScaling.h"
#include "ui/TColor.h"

#include <QMainWindow>

#include <memory>

class BevelPanel;
class Desktop;
class FormActivation;
class Platform;
class QAction;
class QMenu;
class QTimer;
class TDice;
class TDriveComboBox;
class TPieGraf;
class TFmDir;
class TfmAlldisk;
class TfmFiles;
class TfmMem;
struct DriveSpace;

namespace MemoryModes {
struct Reading;
}

// The main window: the memory and disk gauges, the status panel and the menu
// bar that reaches every other function. Its handlers keep the program's names.
class TfmOrvo : public QMainWindow
{
    Q_OBJECT

public:
    static constexpr int Version = 2;
    static constexpr TColor DefaultMainColor = TColors::Red;
    static constexpr TColor DefaultSliceColor = TColors::Green;
    static constexpr QSize DesignOuterSize{320, 188};

    TfmOrvo(Platform &platform, Desktop &desktop, QWidget *parent = nullptr);
    ~TfmOrvo() override;

    // Controls, named as the program names them.
    TPieGraf *PieGraf2 = nullptr; // memory gauge
    TPieGraf *PieGraf1 = nullptr; // disk gauge
    TDriveComboBox *DriveComboBox1 = nullptr;
    BevelPanel *Panel1 = nullptr; // status panel
    TDice *Dice1 = nullptr;
    TDice *Dice2 = nullptr;
    BevelPanel *Panel2 = nullptr; // game panel
    QTimer *Timer1 = nullptr;

    // Menus and their items.
    QMenu *Memory1 = nullptr, *Color2 = nullptr, *Disk1 = nullptr, *Color1 = nullptr, *Size1 = nullptr;
    QAction *Windows1 = nullptr, *Total1 = nullptr, *Virtual1 = nullptr, *Real1 = nullptr;
    QAction *GDI2 = nullptr, *System1 = nullptr, *User1 = nullptr;
    QAction *Free1 = nullptr, *UsedSpace1 = nullptr, *TextFont2 = nullptr, *SetDefault1 = nullptr;
    QAction *AllDisks1 = nullptr, *Megabytes1 = nullptr, *Kilobytes1 = nullptr, *Bytes1 = nullptr;
    QAction *DirectorySearch1 = nullptr, *FileSearch1 = nullptr;
    QAction *FreeSpace1 = nullptr, *PieSlice1 = nullptr, *TextFont1 = nullptr, *SettoDefault1 = nullptr;
    QAction *Small1 = nullptr, *Medium1 = nullptr, *Large1 = nullptr, *Craps1 = nullptr, *ResetSettings1 = nullptr;
    QAction *Help1 = nullptr;

    // State shared with the other windows.
    quint8 CurrentDrive = 0;
    quint8 SizeUnit = 0;
    bool TasksWindowCreated = false;
    bool AllDisksWindowCreated = false;
    bool DirWindowCreated = false;
    bool FilesWindowCreated = false;
    bool SettingsCleared = false;

    // The values the settings store keeps between runs; the bankroll and the
    // stake among them.
    StoredSettings Stored;
    CrapsGame Game;

    // The window's outer size as the layouts give it; the client area the
    // controls sit in is derived from it.
    QSize outerSize() const { return m_outerSize; }
    void setOuterSize(QSize outer);

    // Handlers.
    void FormCreate();
    void FormActivate();
    void FormClose();
    void ScaleToScreen();
    void LoadSettings();
    void SaveSettings();
    void ResetSettings1Click();

    // Drive summary. DriveIsReady throws OrvoError for a character that is
    // not a letter; DriveSummaryText also sets the status panel's font size
    // and CurrentDrive.
    bool DriveIsReady(QChar letter);
    QString DriveSummaryText(int drive, int unit);
    double DriveFreePercent(int drive);
    void DriveComboBox1Change();
    void Megabytes1Click();
    void Kilobytes1Click();
    void Bytes1Click();

    void Total1Click();
    void Virtual1Click();
    void Real1Click();
    void Timer1Timer();
    void GDI1Click();
    void System1Click();
    void User1Click();
    void PieGraf2Click();
    void DirectorySearch1Click();
    // Directory Search on `folder`, a full path: the program was started on
    // it. Its drive becomes the main window's.
    void openFolder(const QByteArray &folder);
    void AllDisks1Click();
    void FileSearch1Click();

    void FreeSpace1Click();
    void PieSlice1Click();
    void Free1Click();
    void UsedSpace1Click();
    void TextFont1Click();
    void TextFont2Click();
    void SettoDefault1Click();
    void SetDefault1Click();
    void Help1Click();

    void Craps1Click();
    void Dice1Click();
    void Small1Click();
    void Medium1Click();
    void Large1Click();
    void PlaceGameControls();
    // Tests give fixed rolls.
    void setDiceRoller(std::unique_ptr<DiceRoller> roller);

    // A request to end the program (a logout, a kill): the window closes,
    // saving the settings once, and every event loop ends, whatever is open.
    void quitRequested();
    bool closed() const { return m_closed; }

    FormActivation *activation() const { return m_activation; }
    TfmMem *fmMem() const { return m_fmMem.get(); }
    TFmDir *FmDir() const { return m_fmDir.get(); }
    TfmFiles *fmFiles() const { return m_fmFiles.get(); }
    TfmAlldisk *fmAlldisk() const { return m_fmAlldisk.get(); }

    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void createControls();
    void createMenus();
    void connectHandlers();

    DriveSpace driveSpace(int drive);
    void showMemoryReading(const MemoryModes::Reading &reading);
    void setPanelFontSize(int points);
    void chooseGaugeColor(TPieGraf *gauge, bool mainShare);
    void chooseGaugeFont(TPieGraf *gauge);
    void setGaugeDefaults(TPieGraf *gauge);
    void selectUnit(quint8 unit, QAction *item);
    void showError(const QString &message);
    void showResource(quint16 kind, const QString &prefix);
    void resetGame();
    void showModalInstead(QWidget *window);
    void applySize(const SizeModes::Layout &layout);
    void scaleBy(const ScreenScaling::Fit &fit);
    void holdControls();

    Platform &m_platform;
    Desktop &m_desktop;
    FormActivation *m_activation = nullptr;
    // A window of its own, not a child: the user brings either window to the front.
    std::unique_ptr<TfmMem> m_fmMem;
    std::unique_ptr<TFmDir> m_fmDir;
    std::unique_ptr<TfmFiles> m_fmFiles;
    std::unique_ptr<TfmAlldisk> m_fmAlldisk;
    QSize m_outerSize = DesignOuterSize;
    // The shared colour and font dialogs keep their last choice.
    TColor m_colorDialogColor = TColors::Black;
    FontChoice m_fontDialogFont;
    std::unique_ptr<DiceRoller> m_dice;
    bool m_shown = false;
    bool m_closed = false;
};
