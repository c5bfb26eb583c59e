#include "TDriveComboBox.h"

#include "system/DriveSource.h"
#include "ui/Announcer.h"
#include "ui/DisplayText.h"
#include "ui/DriveComboAccessible.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QSignalBlocker>

TDriveComboBox::TDriveComboBox(DriveSource &source, QWidget *parent)
    : QComboBox(parent)
    , m_source(source)
{
    DriveComboAccessible::install();
    setProperty("heightFollowsFont", true);
    setAccessibleName(tr("Drive"));
    // Tab passes the hidden drop-down list by: taken, it told a screen reader
    // that the list had the focus. Opened, the list is given the focus anyway.
    view()->setFocusPolicy(Qt::NoFocus);

    fill(m_source.drives(), QChar::fromLatin1(m_source.currentDrive()).toLower());
    m_last = drive();
    connect(this, &QComboBox::activated, this, [this] {
        if (drive() == m_last)
            return;
        // The user's choice is said before what it changes elsewhere.
        Announcer::say(this, currentText());
        announce();
    });
}

QString TDriveComboBox::driveText(const Drive &drive)
{
    QString text = QChar::fromLatin1(drive.letter).toLower() + QStringLiteral(": ")
        + QString::fromLocal8Bit(drive.mountPoint);
    if (!drive.label.isEmpty())
        text += QStringLiteral(" [%1]").arg(drive.label);
    return DisplayText::plain(text);
}

QChar TDriveComboBox::drive() const
{
    // An empty list has no current data and reads as c.
    const QVariant letter = currentData();
    return letter.isValid() ? letter.toChar() : QChar(u'c');
}

void TDriveComboBox::setDrive(QChar letter)
{
    const int index = findData(letter.toLower());
    if (index < 0 || index == currentIndex())
        return;
    // The activated signal comes from the user's picks alone, so a change made in code is
    // announced here.
    setCurrentIndex(index);
    announce();
}

void TDriveComboBox::announce()
{
    m_last = drive();
    emit changed();
}

void TDriveComboBox::fill(const QList<Drive> &drives, QChar select)
{
    // Hides the passing selections that clear() and addItem() cause; refresh() compares letters
    // afterwards instead.
    const QSignalBlocker blocker(this);
    clear();
    for (const Drive &d : drives)
        addItem(driveText(d), QChar::fromLatin1(d.letter).toLower());
    const int index = findData(select);
    // A letter no longer listed gives way to the first drive.
    setCurrentIndex(index >= 0 ? index : 0);
}

void TDriveComboBox::refresh()
{
    const QChar before = drive();
    fill(m_source.drives(), before);
    if (drive() != before)
        announce(); // the selected drive went away
}

void TDriveComboBox::showPopup()
{
    refresh();
    // The list shows whole mount points, however narrow the box.
    view()->setMinimumWidth(view()->sizeHintForColumn(0) + 8);
    QComboBox::showPopup();
}

void TDriveComboBox::keyPressEvent(QKeyEvent *event)
{
    // Qt's box searches its hidden list for these, which then tells a screen
    // reader that it has the focus.
    if (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) {
        event->ignore();
        return;
    }
    const QString typed = event->text();
    if (typed.isEmpty() || !typed.at(0).isPrint() || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        QComboBox::keyPressEvent(event);
        return;
    }
    for (int step = 1; step <= count(); ++step) {
        const int index = (currentIndex() + step) % count();
        if (itemText(index).startsWith(typed, Qt::CaseInsensitive)) {
            setCurrentIndex(index);
            emit activated(index);
            break;
        }
    }
}

void TDriveComboBox::showEvent(QShowEvent *event)
{
    QComboBox::showEvent(event);
    // A box hidden and shown again comes here again, but announces itself just once.
    if (m_announced)
        return;
    m_announced = true;
    // Once the window is up: a handler that opens a message box must not
    // run its loop in the middle of the window's showing.
    QMetaObject::invokeMethod(this, &TDriveComboBox::announce, Qt::QueuedConnection);
}
