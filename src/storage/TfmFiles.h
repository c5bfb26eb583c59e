#pragma once

#include <QPointer>

#include "storage/RecycleBin.h"
#include "storage/SortGrid.h"
#include "ui/FontChoice.h"

#include "ui/DesignWindow.h"

#include <functional>

class BevelPanel;
class Desktop;
class Platform;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTimer;
class TDirectoryListBox;
class TDriveComboBox;
class TStringGrid;

// "Orvo Search by Filename or Extension": every file of a directory tree that
// matches a mask, with full path and size, their total, five sort keys, and
// sending a file to the trash. A search and a sort can be cancelled with
// Escape. Its handlers keep the program's names.
class TfmFiles : public DesignWindow
{
    Q_OBJECT

public:
    static constexpr QSize DesignOuterSize{592, 362};
    // The grid's height as laid out; the client area may cut it.
    static constexpr int GridHeight = 185;

    TfmFiles(Platform &platform, Desktop &desktop, QChar mainDrive, const ListFont &listFont,
             QWidget *parent = nullptr);
    ~TfmFiles() override;

    BevelPanel *Panel1 = nullptr;
    TDriveComboBox *DriveComboBox1 = nullptr;
    QLabel *Label1 = nullptr;
    TDirectoryListBox *DirectoryListBox1 = nullptr;
    QPushButton *Button1 = nullptr;
    QLineEdit *Edit1 = nullptr;
    TStringGrid *StringGrid1 = nullptr;
    QTimer *Timer1 = nullptr;
    // Beside the design: how many files were found so far, and folders passed over.
    QLabel *Progress = nullptr;

    QMenu *Sort1 = nullptr, *SortOrder1 = nullptr;
    QAction *FileName1 = nullptr, *FileSize1 = nullptr, *FileName2 = nullptr, *FileExtension1 = nullptr,
            *FilePath1 = nullptr;
    QAction *AZAscending1 = nullptr, *ZADescending1 = nullptr;
    QAction *Font1 = nullptr;

    // State kept while the program runs; the flags are the ones the
    // cancellable sort shares.
    SortControl Control;
    bool SearchBusy() const { return Control.SearchBusy; }
    bool CancelRequested() const { return Control.CancelRequested; }
    std::int64_t FilesTotal = 0;
    qint32 SelectedRow = 0;

    void FormCreate(QChar mainDrive);
    void FormResize();
    void FormKeyDown(int key);
    void Button1Click();
    void SearchFiles(const QByteArray &directory, const QString &mask);
    void DriveComboBox1Change();
    void StringGrid1SelectCell(int column, int row);
    void StringGrid1Click();
    void FileName1Click();
    void FileSize1Click();
    void FileName2Click();
    void FileExtension1Click();
    void FilePath1Click();
    void AZAscending1Click();
    void ZADescending1Click();
    void Font1Click();
    void Timer1Timer();
    // The program is ending: a search or sort that runs stops at once, and
    // no box follows.
    void stop();

signals:
    // After the font command, confirmed or not: the main window keeps the
    // dialog's colour and size.
    void listFontChosen(TColor color, int points);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void createControls();
    void createMenus();
    void connectHandlers();
    void sortBy(QAction *item, quint8 key, bool descending);
    void sortOrder(QAction *item, bool descending);
    quint8 checkedKey() const;
    void sortNow(quint8 key, bool descending);
    // Work disables the commands, nested work too, and they come back with
    // the outermost: the keyboard focus then goes to `focus`, or back where
    // it was (disabling the control that has it left none with it).
    void setCommandsEnabled(bool enabled, QWidget *focus = nullptr);
    void showProgress(int found, int unreadable);

    Platform &m_platform;
    RecycleBin m_recycleBin;
    FontChoice m_fontDialogFont;
    bool m_stopped = false;
    int m_commandsHeld = 0;
    bool m_rowsSorted = false; // a sort has moved the rows since they were found
    QPointer<QWidget> m_focusBefore;
};
