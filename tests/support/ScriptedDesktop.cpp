/*
 * Each dialog call first records what it was given, then, where it returns an answer, takes the
 * next one from the front of its own queue. Callbacks run inside the call, after the recording, so
 * they can already see the entry.
 */
#include "ScriptedDesktop.h"

#include <QWidget>

void ScriptedDesktop::message(QWidget *, const QString &text)
{
    messages << text;
    if (whileMessageShown)
        whileMessageShown();
}

Desktop::Answer ScriptedDesktop::confirm(QWidget *, const QString &title, const QString &text)
{
    confirmations << title + u'|' + text;
    if (confirmAnswers.empty())
        return Answer::Cancel;
    const Answer answer = confirmAnswers.front();
    confirmAnswers.pop_front();
    return answer;
}

bool ScriptedDesktop::ask(QWidget *, const QString &text)
{
    questions << text;
    // Runs before the queue is looked at, so the callback can still supply the answer to this very
    // question.
    if (whileAsked)
        whileAsked();
    if (askAnswers.empty())
        return false;
    const bool answer = askAnswers.front();
    askAnswers.pop_front();
    return answer;
}

void ScriptedDesktop::error(QWidget *, const QString &text)
{
    errors << text;
}

bool ScriptedDesktop::chooseColor(QWidget *, TColor &color)
{
    colorStarts << color;
    if (colorAnswers.empty())
        return false;
    // An empty optional is a scripted cancel: it is used up like an answer, but leaves the
    // caller's colour unchanged.
    const std::optional<TColor> answer = colorAnswers.front();
    colorAnswers.pop_front();
    if (!answer)
        return false;
    color = *answer;
    return true;
}

bool ScriptedDesktop::chooseFont(QWidget *, FontChoice &font)
{
    fontStarts << font;
    if (fontAnswers.empty())
        return false;
    const std::optional<FontChoice> answer = fontAnswers.front();
    fontAnswers.pop_front();
    if (!answer)
        return false;
    font = *answer;
    return true;
}

void ScriptedDesktop::showHelp(QWidget *, const QString &file, int topic)
{
    helpRequests << file + u'#' + QString::number(topic);
}

void ScriptedDesktop::showModal(QWidget *window)
{
    modalWindows << window;
    if (whileModalShown)
        whileModalShown(window);
}
