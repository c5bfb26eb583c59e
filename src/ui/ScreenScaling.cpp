/*
 * Scales a layout drawn for a fixed design size to the actual screen. fit() picks one ratio from
 * the screen and the window's outer size, and the other functions apply it to windows, controls
 * and fonts.
 */
#include "ScreenScaling.h"

#include <cstdint>
#include <cstdlib>

namespace ScreenScaling {

int mulDivRound(int value, int numerator, int denominator)
{
    const std::int64_t product = std::int64_t(value) * numerator;
    const std::int64_t half = std::llabs(denominator) / 2;
    const bool negative = (product < 0) != (denominator < 0);
    // Halves round away from zero: 5 * 3 / 2 gives (15 + 1) / 2 = 8, and -5 gives -8.
    const std::int64_t magnitude = (std::llabs(product) + half) / std::llabs(denominator);
    return int(negative ? -magnitude : magnitude);
}

namespace {

int mulDiv(int value, Ratio ratio)
{
    return int(std::int64_t(value) * ratio.numerator / ratio.denominator);
}

} // namespace

Fit fit(QSize screen, QSize outer)
{
    const Ratio byWidth{screen.width(), DesignWidth}, byHeight{screen.height(), DesignHeight};
    if (screen.width() == DesignWidth || screen.width() <= 0 || screen.height() <= 0)
        return {};
    // windowSize() cuts fractions off in the same way, so a height accepted here stays within the
    // screen.
    if (mulDiv(outer.height(), byWidth) <= screen.height())
        return {byWidth, byWidth};
    return {byHeight, byHeight};
}

bool scales(const Fit &fit)
{
    return fit.controls.numerator != fit.controls.denominator || fit.height.numerator != fit.height.denominator;
}

QSize windowSize(QSize outer, const Fit &fit)
{
    return QSize(mulDiv(outer.width(), fit.controls), mulDiv(outer.height(), fit.height));
}

QRect controlRect(const QRect &design, const Fit &fit)
{
    const auto [n, d] = fit.controls;
    const int left = mulDivRound(design.left(), n, d);
    const int top = mulDivRound(design.top(), n, d);
    // Edges are scaled, not widths, so that touching controls still touch: at 3/2, left 1 and
    // width 1 become 2 and 1, and a neighbour at 2 starts at 3.
    const int right = mulDivRound(design.left() + design.width(), n, d);
    const int bottom = mulDivRound(design.top() + design.height(), n, d);
    return QRect(left, top, right - left, bottom - top);
}

int fontSize(int size, const Fit &fit)
{
    return mulDivRound(size, fit.controls.numerator, fit.controls.denominator);
}

} // namespace ScreenScaling
