#pragma once

#include "ui/TColor.h"

#include <QFont>

// A font as the program's font dialog returns it: face, size, style and colour.
struct FontChoice
{
    QFont font;
    TColor color = TColors::Black;
};
