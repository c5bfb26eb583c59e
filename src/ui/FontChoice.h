#pragma once

#include "ui/TColor.h"

#include <QFont>
#include <QWidget>

// A font as the program's font dialog returns it: face, size, style and colour.
struct FontChoice
{
    QFont font;
    TColor color = TColors::Black;
};

// The font of a list as the settings keep it: colour, size in points, face.
struct ListFont
{
    TColor color = 0;
    int size = 8;
    QString name = QStringLiteral("Arial");

    FontChoice choice() const
    {
        QFont font(name);
        font.setPointSize(size);
        return {font, color};
    }
};

// Gives a list or a grid a text colour of its own. Its background is then
// the one that colour was chosen for, the white of the standard light
// scheme, never the desktop's: a dark theme would leave the text unreadable.
// Selection and scroll bars still follow the desktop.
inline void setTextColor(QWidget *widget, TColor color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Text, TColors::toQColor(color));
    palette.setColor(QPalette::Disabled, QPalette::Text, Qt::gray);
    palette.setColor(QPalette::Base, Qt::white);
    widget->setPalette(palette);
}

// Gives a list or a grid the chosen font, and its text the chosen colour.
inline void applyFont(QWidget *widget, const FontChoice &choice)
{
    widget->setFont(choice.font);
    setTextColor(widget, choice.color);
}
