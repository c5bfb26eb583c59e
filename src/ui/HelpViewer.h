#pragma once

#include <QDialog>

class QTextBrowser;

// Shows the program's HTML help document, owned by the window that asked.
class HelpViewer : public QDialog
{
    Q_OBJECT

public:
    explicit HelpViewer(QWidget *owner);

    // Opens `file` at the anchor "topic-N"; a missing file is said in the viewer.
    void open(const QString &file, int topic);

    QString shownText() const;

private:
    QTextBrowser *m_browser;
};
