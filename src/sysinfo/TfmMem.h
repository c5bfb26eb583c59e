#pragma once

#include "system/WindowSource.h"

#include <QWidget>

class BevelPanel;
class Platform;
class QLabel;
class QListWidget;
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

    TfmMem(Platform &platform, QWidget *parent = nullptr);

    BevelPanel *Panel2 = nullptr;
    BevelPanel *Panel1 = nullptr;
    QListWidget *ListBox1 = nullptr;
    TWindowsList *WindowsList1 = nullptr;
    TSysInfo *SysInfo1 = nullptr;
    // Below the list, shown only where the desktop withholds its windows.
    QLabel *Notice = nullptr;

    void FormActivate();
    void FormResize();

    // The outer width and client height the resize rule works from.
    int outerWidth() const;

private:
    void showNotice(WindowSource::Gap gap);

    bool m_refreshing = false;

protected:
    void resizeEvent(QResizeEvent *event) override;
    // Each showing fills the list, whether or not the desktop activates the
    // window (focus may stay where it was).
    void showEvent(QShowEvent *event) override;
};
