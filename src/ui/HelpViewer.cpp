#include "HelpViewer.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

HelpViewer::HelpViewer(QWidget *owner)
    : QDialog(owner)
    , m_browser(new QTextBrowser(this))
{
    setWindowTitle(tr("Help"));
    setModal(false);
    resize(560, 480);
    m_browser->setOpenExternalLinks(true);
    // A caret the arrow keys move: a screen reader then reads the help line
    // by line, as the user moves, not as one long utterance.
    m_browser->setTextInteractionFlags(Qt::TextBrowserInteraction | Qt::TextSelectableByKeyboard);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_browser);
    layout->addWidget(buttons);
}

void HelpViewer::open(const QString &file, int topic)
{
    const QFileInfo info(file);
    if (!info.isFile() || !info.isReadable()) {
        m_browser->setPlainText(tr("The help file %1 cannot be opened.").arg(file));
        return;
    }
    QUrl url = QUrl::fromLocalFile(info.absoluteFilePath());
    // Topic 12 becomes the fragment "topic-12", an anchor the browser scrolls to.
    url.setFragment(QStringLiteral("topic-%1").arg(topic));
    m_browser->setSource(url);
}

QString HelpViewer::shownText() const
{
    return m_browser->toPlainText();
}
