#pragma once

#include <QObject>
#include <QPointer>
#include <QSet>

class QWidget;
class QWindow;

// Tells when the user moves to the main window from another of the program's
// windows. Message boxes, dialogs and modal windows are not forms: closing
// one does not count, and neither does coming back from another program to
// the window that was active before.
class FormActivation : public QObject
{
    Q_OBJECT

public:
    explicit FormActivation(QWidget *mainForm);

    // A window that counts as a form of its own (a non-modal secondary window).
    void addForm(QWidget *form);

    // The desktop made `window` the focused window (nullptr: another program).
    void windowActivated(QWidget *window);

signals:
    // The user moved to `form` from another form of the program.
    void formActivated(QWidget *form);
    void mainFormActivated();

private:
    void focusWindowChanged(QWindow *window);

    QWidget *m_mainForm;
    QSet<QWidget *> m_forms;
    QPointer<QWidget> m_activeForm;
};
