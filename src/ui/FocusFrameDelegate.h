#pragma once

#include <QStyledItemDelegate>

// Draws items as the style does, and the current one, while its view has the
// keyboard, inside a focus frame that can be seen (FocusFrame); the style's
// own is faint or missing.
class FocusFrameDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
