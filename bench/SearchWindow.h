#pragma once

// The file search window of a benchmark: offscreen, on the real file system,
// answering nothing.

#include "storage/TfmFiles.h"
#include "system/linux/LinuxPlatform.h"
#include "ui/Desktop.h"
#include "ui/TDirectoryListBox.h"
#include "ui/TStringGrid.h"

#include <QCoreApplication>

// Answers every question with its default and shows nothing.
class QuietDesktop : public Desktop
{
public:
    QSize screenSize() const override { return {1024, 768}; }
    void message(QWidget *, const QString &) override {}
    Answer confirm(QWidget *, const QString &, const QString &) override { return Answer::Cancel; }
    bool ask(QWidget *, const QString &) override { return false; }
    void error(QWidget *, const QString &) override {}
    bool chooseColor(QWidget *, TColor &) override { return false; }
    bool chooseFont(QWidget *, FontChoice &) override { return false; }
    void showHelp(QWidget *, const QString &, int) override {}
    void showModal(QWidget *) override {}
};

// The whole search as the user sees it, in the window.
struct SearchWindow
{
    LinuxPlatform platform;
    QuietDesktop desktop;
    TfmFiles window{platform, desktop, u'c', {}};

    explicit SearchWindow(const QByteArray &root)
    {
        window.show();
        // Its activation first, which puts the tree where the program stands.
        QCoreApplication::processEvents();
        window.DirectoryListBox1->setDirectory(root);
    }
    int search()
    {
        window.Button1Click();
        QCoreApplication::processEvents();
        return window.StringGrid1->RowCount() - 1;
    }
};
