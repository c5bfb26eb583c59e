#pragma once

#include <QWidget>

// A notification for assistive technology, in a window that has no other
// way to tell one: it shows anew with each text, and draws nothing.
class Notice : public QWidget
{
    Q_OBJECT

public:
    explicit Notice(QWidget *window);

    QString text() const { return m_text; }
    // Shows the text, anew, for a few seconds.
    void tell(const QString &text);

private:
    QString m_text;
};
