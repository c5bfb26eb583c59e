#pragma once

#include "system/WindowSource.h"

#include <QWidget>

class BevelPanel;
class Desktop;
class Platform;
class QLabel;
class QListWidget;
class QPushButton;
class TSysInfo;
class TWindowsList;

// "Memory Screen": the titles of the titled top-level windows as the running
// tasks, with the machine's physical memory and the number of tasks.
class TfmMem : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize DesignOuterSize{349, 226};
    // Filling the list with a hundred thousand windows would hold the window
    // for seconds: it shows this many, then a line that says how many more.
    static constexpr int ShownWindows = 1000;

    // Without a desktop to ask the user, it never offers to switch the
    // GNOME helper on.
    TfmMem(Platform &platform, Desktop *desktop = nullptr, QWidget *parent = nullptr);

    BevelPanel *Panel2 = nullptr;
    BevelPanel *Panel1 = nullptr;
    QListWidget *ListBox1 = nullptr;
    TWindowsList *WindowsList1 = nullptr;
    TSysInfo *SysInfo1 = nullptr;
    // Below the list, shown only where the desktop withholds its windows;
    // where GNOME's helper is off, with the offer to switch it on.
    QLabel *Notice = nullptr;
    QPushButton *SwitchOn = nullptr;

    void FormActivate();
    void FormResize();

    // The outer width and client height the resize rule works from.
    int outerWidth() const;

private:
    void showNotice(WindowSource::Gap gap);
    int noticeHeight(int width) const;
    void switchHelperOn();

    Platform &m_platform;
    Desktop *m_desktop = nullptr;
    bool m_refreshing = false;
    int m_noticeHeight = 0; // what the window grew by for the notice

protected:
    void resizeEvent(QResizeEvent *event) override;
    // Each showing fills the list, whether or not the desktop activates the
    // window (focus may stay where it was).
    void showEvent(QShowEvent *event) override;
};
