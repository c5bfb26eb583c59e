#include "ScreenScaling.h"

#include <cstdint>
#include <cstdlib>

namespace ScreenScaling {

int mulDivRound(int value, int numerator, int denominator)
{
    const std::int64_t product = std::int64_t(value) * numerator;
    const std::int64_t half = std::llabs(denominator) / 2;
    const bool negative = (product < 0) != (denominator < 0);
    const std::int64_t magnitude = (std::llabs(product) + half) / std::llabs(denominator);
    return int(negative ? -magnitude : magnitude);
}

bool needed(QSize screen)
{
    return screen.width() != DesignWidth;
}

QSize windowSize(QSize outer, QSize screen)
{
    if (!needed(screen))
        return outer;
    return QSize(screen.width() * outer.width() / DesignWidth,
                 screen.height() * outer.height() / DesignHeight);
}

QRect controlRect(const QRect &design, int screenWidth)
{
    const int left = mulDivRound(design.left(), screenWidth, DesignWidth);
    const int top = mulDivRound(design.top(), screenWidth, DesignWidth);
    const int right = mulDivRound(design.left() + design.width(), screenWidth, DesignWidth);
    const int bottom = mulDivRound(design.top() + design.height(), screenWidth, DesignWidth);
    return QRect(left, top, right - left, bottom - top);
}

int fontSize(int size, int screenWidth)
{
    return mulDivRound(size, screenWidth, DesignWidth);
}

} // namespace ScreenScaling
