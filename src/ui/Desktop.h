#pragma once

#include "ui/FontChoice.h"
#include "ui/TColor.h"

#include <QSize>
#include <QString>

class QWidget;

// What the windows ask of the desktop: the screen size and every modal
// interaction. Tests script the answers, so nothing ever blocks there.
class Desktop
{
public:
    enum class Answer { Yes, No, Cancel };

    virtual ~Desktop() = default;

    // The primary screen in device-independent pixels.
    virtual QSize screenSize() const = 0;

    // A message box with an OK button, titled with the application title.
    virtual void message(QWidget *parent, const QString &text) = 0;
    // A confirmation box with Yes, No and Cancel.
    virtual Answer confirm(QWidget *parent, const QString &title, const QString &text) = 0;
    // A question with Yes and No, titled with the application title; No is
    // the default and Escape's answer. Returns whether the user said Yes.
    virtual bool ask(QWidget *parent, const QString &text) = 0;
    // The application's standard error box: stop icon, the message and a full stop.
    virtual void error(QWidget *parent, const QString &text) = 0;

    // Each returns whether the user confirmed; `color` or `font` carries the
    // start value in and, when confirmed, the choice out.
    virtual bool chooseColor(QWidget *parent, TColor &color) = 0;
    virtual bool chooseFont(QWidget *parent, FontChoice &font) = 0;

    // Opens the help document at a topic in a viewer owned by `owner`.
    virtual void showHelp(QWidget *owner, const QString &file, int topic) = 0;

    // Shows a secondary window modally; returns when the user has closed it.
    virtual void showModal(QWidget *window) = 0;
};
