#pragma once

#include "ui/TStringGrid.h"

#include <QAction>
#include <QMenu>
#include <QStringList>

// What a window shows, read back for assertions.

// The cells of one column of a grid, from the top.
inline QStringList column(const TStringGrid &grid, int c)
{
    QStringList cells;
    for (int row = 0; row < grid.RowCount(); ++row)
        cells << grid.Cells(c, row);
    return cells;
}

// The captions of a menu's items that carry a check mark.
inline QStringList checked(QMenu *menu)
{
    QStringList marks;
    for (QAction *action : menu->actions()) {
        if (action->isChecked())
            marks << action->text();
    }
    return marks;
}
