#include "QtDesktop.h"

#include "ui/FontColorDialog.h"
#include "ui/HelpViewer.h"

#include <QColorDialog>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QWidget>

#include <functional>

QSize QtDesktop::screenSize() const
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->size() : QSize(640, 480);
}

namespace {

// Texts are shown as they are: a path or a title with "<" in it is no markup.
int runBox(QWidget *parent, QMessageBox::Icon icon, const QString &title, const QString &text,
           QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton,
           QMessageBox::StandardButton escapeButton = QMessageBox::NoButton)
{
    QMessageBox box(icon, title, text, buttons, parent);
    box.setTextFormat(Qt::PlainText);
    // A box titled with the application title follows it while it is open;
    // the desktop would otherwise show the old title with the new one after it.
    if (title == QGuiApplication::applicationDisplayName()) {
        QObject::connect(qGuiApp, &QGuiApplication::applicationDisplayNameChanged, &box,
                         [&box] { box.setWindowTitle(QGuiApplication::applicationDisplayName()); });
    }
    box.setDefaultButton(defaultButton);
    if (escapeButton != QMessageBox::NoButton)
        box.setEscapeButton(escapeButton);
    return box.exec();
}

// Calls `hidden` when the window is hidden by the program or goes away; a
// minimised window is still open.
class HideWatch : public QObject
{
public:
    HideWatch(QWidget *window, std::function<void()> hidden)
        : m_hidden(std::move(hidden))
    {
        window->installEventFilter(this);
        connect(window, &QObject::destroyed, this, [this] { m_hidden(); });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Hide && !event->spontaneous())
            m_hidden();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_hidden;
};

} // namespace

void QtDesktop::message(QWidget *parent, const QString &text)
{
    runBox(parent, QMessageBox::NoIcon, QGuiApplication::applicationDisplayName(), text, QMessageBox::Ok,
           QMessageBox::Ok);
}

Desktop::Answer QtDesktop::confirm(QWidget *parent, const QString &title, const QString &text)
{
    const int button = runBox(parent, QMessageBox::Question, title, text,
                              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    if (button == QMessageBox::Yes)
        return Answer::Yes;
    if (button == QMessageBox::No)
        return Answer::No;
    return Answer::Cancel;
}

bool QtDesktop::ask(QWidget *parent, const QString &text)
{
    return runBox(parent, QMessageBox::Question, QGuiApplication::applicationDisplayName(), text,
                  QMessageBox::Yes | QMessageBox::No, QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}

void QtDesktop::error(QWidget *parent, const QString &text)
{
    runBox(parent, QMessageBox::Critical, QGuiApplication::applicationDisplayName(), text + u'.',
           QMessageBox::Ok, QMessageBox::Ok);
}

bool QtDesktop::chooseColor(QWidget *parent, TColor &color)
{
    const QColor chosen = QColorDialog::getColor(TColors::toQColor(color), parent);
    if (!chosen.isValid())
        return false;
    color = TColors::fromQColor(chosen);
    return true;
}

bool QtDesktop::chooseFont(QWidget *parent, FontChoice &font)
{
    FontColorDialog dialog(font, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    font = dialog.choice();
    return true;
}

void QtDesktop::showHelp(QWidget *owner, const QString &file, int topic)
{
    auto *viewer = owner->findChild<HelpViewer *>(QString(), Qt::FindDirectChildrenOnly);
    if (!viewer)
        viewer = new HelpViewer(owner);
    viewer->open(file, topic);
    viewer->show();
    viewer->raise();
    viewer->activateWindow();
}

void QtDesktop::showModal(QWidget *window)
{
    // A window, not a dialog: a local loop runs until it is hidden, with the
    // rest of the program blocked for input meanwhile. The loop is a real
    // one, so a request to end the program ends it too.
    window->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    const HideWatch watch(window, [&loop] { loop.quit(); });
    window->show();
    window->raise();
    window->activateWindow();
    if (window->isVisible())
        loop.exec();
}
