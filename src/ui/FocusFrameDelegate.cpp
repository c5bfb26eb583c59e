/*
 * Paints an item with its focus flag removed, then frames it if it had the flag, so the style's
 * own focus mark and this frame never appear together.
 */
#include "FocusFrameDelegate.h"

#include "ui/FocusFrame.h"

void FocusFrameDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem plain = option;
    plain.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, plain, index);
    if (!(option.state & QStyle::State_HasFocus))
        return;
    QColor under = index.data(Qt::BackgroundRole).value<QColor>();
    // Selection is tested first because its highlight takes the place of the item's own
    // background; Base serves items that give no colour.
    if (option.state & QStyle::State_Selected)
        under = option.palette.color(QPalette::Highlight);
    else if (!under.isValid())
        under = option.palette.color(QPalette::Base);
    FocusFrame::draw(*painter, option.rect, under);
}
