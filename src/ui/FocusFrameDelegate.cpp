#include "FocusFrameDelegate.h"

#include "ui/FocusFrame.h"

void FocusFrameDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem plain = option;
    plain.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, plain, index);
    if (!(option.state & QStyle::State_HasFocus))
        return;
    const bool selected = option.state & QStyle::State_Selected;
    const QColor under = selected ? option.palette.color(QPalette::Highlight)
                                  : index.data(Qt::BackgroundRole).value<QColor>().isValid()
            ? index.data(Qt::BackgroundRole).value<QColor>()
            : option.palette.color(QPalette::Base);
    FocusFrame::draw(*painter, option.rect, under);
}
