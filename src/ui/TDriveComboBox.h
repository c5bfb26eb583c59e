#pragma once

#include "system/Drive.h"

#include <QComboBox>

class DriveSource;

// The drive selector: lists the drives as "c: /" plus the label where there
// is one, starts on the drive of the current directory, reports its letter
// and announces every change, the first one as soon as it has been first
// shown (the event loop delivers it, before anything queued later). The list
// is read again each time it is opened, so drives mounted meanwhile appear.
class TDriveComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit TDriveComboBox(DriveSource &source, QWidget *parent = nullptr);

    // The selected drive's letter, lower case as the list shows it.
    QChar drive() const;
    void setDrive(QChar letter);

    // Reads the drive table again, keeping the selection when it is still there.
    void refresh();

    static QString driveText(const Drive &drive);

    void showPopup() override;

signals:
    void changed();

protected:
    void showEvent(QShowEvent *event) override;
    // A letter goes to the next drive it begins; Delete and Backspace mean
    // nothing to a closed selector.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void fill(const QList<Drive> &drives, QChar select);
    void announce();

    DriveSource &m_source;
    bool m_announced = false;
    QChar m_last;
};
