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

// Gives a list or a grid the chosen font, and its text the chosen colour.
inline void applyFont(QWidget *widget, const FontChoice &choice)
{
    widget->setFont(choice.font);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Text, TColors::toQColor(choice.color));
    widget->setPalette(palette);
}
