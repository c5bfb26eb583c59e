/*
 * Answers each text query from the string and rectangle a subclass supplies, asked for anew on
 * every call, so nothing is cached here.
 */
#include "ShownText.h"

#include <algorithm>

QString ShownText::text(int startOffset, int endOffset) const
{
    const QString shown = shownText();
    // Settled before the start, whose clamp needs an upper bound of at least 0.
    if (endOffset < 0 || endOffset > shown.size())
        endOffset = int(shown.size());
    startOffset = std::clamp(startOffset, 0, endOffset);
    return shown.mid(startOffset, endOffset - startOffset);
}

int ShownText::characterCount() const
{
    return int(shownText().size());
}

void ShownText::selection(int, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = 0;
}

QString ShownText::attributes(int offset, int *startOffset, int *endOffset) const
{
    *startOffset = offset;
    *endOffset = offset;
    return {};
}

QRect ShownText::characterRect(int offset) const
{
    // An empty text has no valid offset, so the divisions below never meet a zero count.
    const int count = characterCount();
    const QRect shown = shownRect();
    if (offset < 0 || offset >= count)
        return {};
    // Neighbours share an edge: 3 characters over 100 pixels meet at 33 and 66.
    const int left = shown.left() + shown.width() * offset / count;
    const int right = shown.left() + shown.width() * (offset + 1) / count;
    return QRect(left, shown.top(), std::max(right - left, 1), shown.height());
}

int ShownText::offsetAtPoint(const QPoint &point) const
{
    const QRect shown = shownRect();
    const int count = characterCount();
    if (!shown.contains(point) || count == 0)
        return -1;
    // With those figures, 50 pixels in gives 150 / 100 = 1, the second character.
    return std::min(count - 1, (point.x() - shown.left()) * count / std::max(shown.width(), 1));
}
