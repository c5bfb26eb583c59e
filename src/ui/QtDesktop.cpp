#include "QtDesktop.h"

#include "ui/FontColorDialog.h"
#include "ui/HelpViewer.h"

#include <QColorDialog>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QWidget>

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
    // A window, not a dialog: run a local loop until it is hidden, with the
    // rest of the program blocked for input meanwhile.
    QPointer<QWidget> guard(window);
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
    window->raise();
    window->activateWindow();
    QEventLoop loop;
    while (guard && guard->isVisible())
        loop.processEvents(QEventLoop::WaitForMoreEvents);
}
