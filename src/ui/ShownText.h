#pragma once

#include <QAccessibleTextInterface>

// The text a painted control shows, offered to assistive technology as its
// text, read-only and without a caret: what Orca reads in flat review and
// as the value of a combo box, where a name or a value alone is not read.
class ShownText : public QAccessibleTextInterface
{
public:
    virtual QString shownText() const = 0;
    // Where it is shown, in screen coordinates: the characters share it
    // evenly, so that a screen reader places the text where the control is.
    virtual QRect shownRect() const = 0;

    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    void selection(int, int *startOffset, int *endOffset) const override;
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint &point) const override;
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int *startOffset, int *endOffset) const override;
};
