/*
 * Turns Qt's focus changes into signals about moves between registered forms. focusWindowChanged()
 * finds the form that owns the focused window, and windowActivated() compares it with the last
 * active form.
 */
#include "FormActivation.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

FormActivation::FormActivation(QWidget *mainForm)
    : QObject(mainForm)
    , m_mainForm(mainForm)
    , m_activeForm(mainForm)
{
    m_forms.insert(mainForm);
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &FormActivation::focusWindowChanged);
}

void FormActivation::addForm(QWidget *form)
{
    m_forms.insert(form);
    // The set holds plain pointers, so a form must leave it when destroyed.
    connect(form, &QObject::destroyed, this, [this, form] { m_forms.remove(form); });
}

void FormActivation::windowActivated(QWidget *window)
{
    if (!window || !m_forms.contains(window) || window->isModal())
        return;
    if (window == m_activeForm)
        return; // back from a dialog, or from another program
    // The QPointer is null once the last active form has been destroyed; then only formActivated
    // is sent.
    const bool fromOtherForm = m_activeForm != nullptr;
    // Stored before the signals, so that a slot which moves the focus again finds the new state.
    m_activeForm = window;
    emit formActivated(window);
    if (window == m_mainForm && fromOtherForm)
        emit mainFormActivated();
}

void FormActivation::focusWindowChanged(QWindow *window)
{
    // The active form is kept while another program has the focus, so coming back to it reports
    // nothing.
    if (!window)
        return;
    for (QWidget *form : std::as_const(m_forms)) {
        if (form->windowHandle() == window) {
            windowActivated(form);
            return;
        }
    }
}
