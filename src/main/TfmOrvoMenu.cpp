/*
 * Builds the menu bar: the Memory, Disk and Options menus, a colour submenu in each of the first
 * two, and a bare Help action. The menus and items are kept in members so that other handlers can
 * reach them, as the memory modes do to move their check marks. The object names repeat the member
 * names.
 */
#include "TfmOrvo.h"

#include "ui/MenuItems.h"

void TfmOrvo::createMenus()
{
    QMenuBar *bar = menuBar();

    Memory1 = bar->addMenu(tr("Memory"));
    Memory1->setObjectName(QStringLiteral("Memory1"));
    Windows1 = MenuItems::item(Memory1, "Windows1", tr("Whats Running"));
    // Total, Virtual and Real exclude one another by hand: no action group is made here, so each
    // of their click handlers sets all three check marks.
    Total1 = MenuItems::item(Memory1, "Total1", tr("Total"), true, true);
    Virtual1 = MenuItems::item(Memory1, "Virtual1", tr("Virtual"), true);
    Real1 = MenuItems::item(Memory1, "Real1", tr("Real"), true);
    GDI2 = MenuItems::item(Memory1, "GDI2", tr("GDI"));
    System1 = MenuItems::item(Memory1, "System1", tr("System"));
    User1 = MenuItems::item(Memory1, "User1", tr("User"));
    // Both colour submenus carry the same title; this one serves PieGraf2, while Color1 under Disk
    // serves PieGraf1.
    Color2 = Memory1->addMenu(tr("Pie Graph Colors"));
    Color2->setObjectName(QStringLiteral("Color2"));
    Free1 = MenuItems::item(Color2, "Free1", tr("Free Space"));
    UsedSpace1 = MenuItems::item(Color2, "UsedSpace1", tr("Used Space"));
    TextFont2 = MenuItems::item(Color2, "TextFont2", tr("Text Font"));
    SetDefault1 = MenuItems::item(Color2, "SetDefault1", tr("Set to Default"));

    Disk1 = bar->addMenu(tr("Disk"));
    Disk1->setObjectName(QStringLiteral("Disk1"));
    AllDisks1 = MenuItems::item(Disk1, "AllDisks1", tr("All Disks"));
    Megabytes1 = MenuItems::item(Disk1, "Megabytes1", tr("Megabytes"), true, true);
    Kilobytes1 = MenuItems::item(Disk1, "Kilobytes1", tr("Kilobytes"), true);
    Bytes1 = MenuItems::item(Disk1, "Bytes1", tr("Bytes"), true);
    DirectorySearch1 = MenuItems::item(Disk1, "DirectorySearch1", tr("Directory Search"));
    FileSearch1 = MenuItems::item(Disk1, "FileSearch1", tr("File Search"));
    Color1 = Disk1->addMenu(tr("Pie Graph Colors"));
    Color1->setObjectName(QStringLiteral("Color1"));
    FreeSpace1 = MenuItems::item(Color1, "FreeSpace1", tr("Free Space"));
    PieSlice1 = MenuItems::item(Color1, "PieSlice1", tr("Used Space"));
    TextFont1 = MenuItems::item(Color1, "TextFont1", tr("Text Font"));
    SettoDefault1 = MenuItems::item(Color1, "SettoDefault1", tr("Set to Default"));

    Size1 = bar->addMenu(tr("Options"));
    Size1->setObjectName(QStringLiteral("Size1"));
    // The sizes carry no check mark: no layout is remembered.
    Small1 = MenuItems::item(Size1, "Small1", tr("Small Orvo"));
    Medium1 = MenuItems::item(Size1, "Medium1", tr("Medium Orvo"));
    Large1 = MenuItems::item(Size1, "Large1", tr("Large Orvo"));
    Craps1 = MenuItems::item(Size1, "Craps1", tr("Craps Game"), true);
    ResetSettings1 = MenuItems::item(Size1, "ResetSettings1", tr("Reset Settings"));

    // An action placed directly on the bar, with no menu to open.
    Help1 = bar->addAction(tr("Help"));
    Help1->setObjectName(QStringLiteral("Help1"));
    // Called once the three menus and Help are on the bar it is handed.
    MenuItems::runBarCommandsByKey(bar);
    // F1 opens the help too, as on Linux desktops; the menu shows no shortcut.
    auto *f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    // Goes through the action instead of calling the handler, so F1 and the menu entry take the
    // same path, and disabling Help1 would silence both.
    connect(f1, &QShortcut::activated, Help1, &QAction::trigger);
}
