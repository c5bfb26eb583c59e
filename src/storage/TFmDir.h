#pragma once

#include "storage/DirSummary.h"
#include "storage/RecycleBin.h"
#include "ui/FontChoice.h"

#include "ui/BusyWork.h"
#include "ui/DesignWindow.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class BevelPanel;
class Desktop;
class LiveScan;
class Platform;
class QAction;
class QLabel;
class QMenu;
class QTimer;
class TDirectoryListBox;
class TDriveComboBox;
class TStringGrid;

// "Orvo Directory Space and File Delete": the total size and number of the
// files directly in one directory, the file list sortable by name, size or
// extension. Its handlers keep the program's names.
class TFmDir : public DesignWindow
{
    Q_OBJECT

public:
    static constexpr QSize DesignOuterSize{470, 278};

    // `mainDrive` tells the drive selected in the main window at each moment.
    TFmDir(Platform &platform, Desktop &desktop, std::function<QChar()> mainDrive, const ListFont &listFont,
           QWidget *parent = nullptr);
    ~TFmDir() override;

    TDriveComboBox *DriveComboBox1 = nullptr;
    BevelPanel *Panel1 = nullptr;
    TDirectoryListBox *DirectoryListBox1 = nullptr;
    TStringGrid *StringGrid1 = nullptr;
    QLabel *Label1 = nullptr;

    QMenu *SpaceUnits1 = nullptr, *Display1 = nullptr, *Sort1 = nullptr, *SortOrder1 = nullptr, *Font1 = nullptr;
    QAction *Mb1 = nullptr, *Kilobytes1 = nullptr, *Bytes1 = nullptr;
    QAction *Directories1 = nullptr, *Files1 = nullptr;
    QAction *Name1 = nullptr, *FileSize1 = nullptr, *FileExtension1 = nullptr;
    QAction *Ascending1 = nullptr, *ZA1 = nullptr;
    QAction *Files3 = nullptr, *Directories3 = nullptr;

    // State kept while the program runs.
    QByteArray LastScannedDir;
    std::int64_t DirTotal = 0;
    qint32 DirFileCount = 0;
    qint32 SelectedRow = 0;
    bool ScanStopped = false; // Escape stopped the last scan: the list holds what was read

    void FormCreate();
    void FormActivate();
    void FormResize();
    // Sort commands sort what the scan sorted once more, by `again`. Returns
    // whether the rows came in order from the worker (else the sorts ran here).
    struct Order
    {
        quint8 key;
        bool descending;
        bool operator==(const Order &) const = default;
    };
    bool ScanDirectory(const QByteArray &directory, std::optional<Order> again = {});
    // The totals in the panel, and whether the scan was stopped.
    void showTotals(DirSummary::Unit unit);
    void DirectoryListBox1Change();
    void DriveComboBox1Change();
    void Panel1Click();
    void StringGrid1SelectCell(int column, int row);
    void StringGrid1Click();
    void Mb1Click();
    void Kilobytes1Click();
    void Bytes1Click();
    void Directories1Click();
    void Files1Click();
    void Name1Click();
    void FileSize1Click();
    void FileExtension1Click();
    void Ascending1Click();
    void ZA1Click();
    void Files3Click();
    void Directories3Click();

signals:
    // The file list's font was chosen: the main window keeps its colour and size.
    void listFontChosen(TColor color, int points);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool m_formCreated = false;
    bool m_startingTree = false;
    bool m_createdNow = false; // creation has just read the folder the activation reads
    void createControls();
    void createMenus();
    void connectHandlers();
    DirSummary::Unit checkedUnit() const;
    quint8 checkedKey() const;
    void selectUnit(QAction *item, DirSummary::Unit unit);
    void sortBy(QAction *item, quint8 key, bool descending);
    void sortOrder(QAction *item, bool descending);
    // Runs the font dialog; a confirmed font goes to `list`.
    bool chooseListFont(QWidget *list);
    void showError(const QString &message);
    // Tells assistive technology the folder on view and its totals.
    void sayWhereItStands();
    // A scan on its worker, not yet waited for. A folder's files are read
    // as the tree opens it (`m_ahead`): the tree takes its folders' names
    // from that reading, and the scan that follows the tree takes the files,
    // so a large folder is read once.
    struct Scan
    {
        QByteArray directory;
        Order order;
        std::shared_ptr<LiveScan> live;
        std::shared_ptr<BusyWork::Started> work;
        QString shown; // the panel's text when it began
    };
    std::unique_ptr<Scan> startScan(const QByteArray &directory, Order order, std::optional<Order> again);
    // Starts reading, before the window is built, the folder its tree opens first.
    void readFirstFolder();
    void readAhead(const QByteArray &directory);
    void dropAhead();
    bool keepStoppedAhead();
    // The panel's state before a scan, whose end says whether it changed.
    struct Before
    {
        bool stopped = false;
        qint64 total = 0;
        int count = 0;
    };
    Before startShowing(const QByteArray &directory);
    // Shows the rows a scan read; whether they are in order.
    bool showScan(Scan &scan, const BusyWork::Result &read, const Before &before, std::optional<Order> again);
    // How long a stopped read may take to hand over what it read.
    static constexpr std::chrono::milliseconds StopBudget{500};
    std::unique_ptr<Scan> m_ahead;
    QTimer *m_aheadCount = nullptr; // the panel counts its files while the tree reads

    Platform &m_platform;
    std::function<QChar()> m_mainDrive;
    RecycleBin m_recycleBin;
    FontChoice m_fontDialogFont;
};
