#pragma once

#include <QObject>

#include <functional>

// Holds back the user's input to the whole program while long work runs, so
// that no command starts meanwhile; the windows go on painting. Escape, from
// any window and control, calls `onEscape`. Released when it goes.
class InputHold : public QObject
{
public:
    explicit InputHold(std::function<void()> onEscape);
    ~InputHold() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void()> m_onEscape;
};
