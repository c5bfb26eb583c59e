#pragma once

#include "ui/Desktop.h"

#include <QList>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>

// A desktop whose dialogs answer from a script and record what they were asked.
// An unscripted dialog counts as cancelled.
class ScriptedDesktop : public Desktop
{
public:
    QSize screenSize() const override { return screen; }

    void message(QWidget *parent, const QString &text) override;
    Answer confirm(QWidget *parent, const QString &title, const QString &text) override;
    bool ask(QWidget *parent, const QString &text) override;
    void error(QWidget *parent, const QString &text) override;
    bool chooseColor(QWidget *parent, TColor &color) override;
    bool chooseFont(QWidget *parent, FontChoice &font) override;
    void showHelp(QWidget *owner, const QString &file, int topic) override;
    void showModal(QWidget *window) override;

    QSize screen{640, 480};

    // Run while a message box or a modal window would be up, as their event loops run.
    std::function<void()> whileMessageShown;
    std::function<void(QWidget *window)> whileModalShown;
    std::function<void()> whileAsked;

    std::deque<Answer> confirmAnswers;
    std::deque<bool> askAnswers; // an unscripted question is answered No
    std::deque<std::optional<TColor>> colorAnswers;
    std::deque<std::optional<FontChoice>> fontAnswers;

    QStringList messages;
    QStringList errors;
    QStringList confirmations;
    QStringList questions;
    QList<TColor> colorStarts;
    QList<FontChoice> fontStarts;
    QStringList helpRequests; // "file#topic"
    QList<QWidget *> modalWindows;
};
