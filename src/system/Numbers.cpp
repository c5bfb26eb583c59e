/*
 * Rounds, divides and adds 64-bit figures without surprises at halves and limits, and turns
 * doubles into display text.
 */
#include "Numbers.h"

#include <QLocale>

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace Numbers {

std::int64_t roundHalfEven(double value)
{
    // Flooring keeps the fraction from 0 up to 1 for negatives too: -2.5 gives floor -3 and
    // fraction 0.5, and as -3 is odd the result is -2, while 2.5 stays at 2.
    const double floor = std::floor(value);
    const double fraction = value - floor;
    double result = floor;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(floor, 2.0) != 0.0))
        result = floor + 1.0;
    return std::int64_t(result);
}

std::int64_t divRoundHalfEven(std::int64_t numerator, std::int64_t denominator)
{
    std::int64_t quotient = numerator / denominator;
    std::int64_t remainder = numerator % denominator;
    // C++ division truncates toward zero, so a negative remainder is moved into range: -7 / 2
    // gives -3 and -1, which become -4 and 1. That is an exact half on an even quotient, so -4
    // stands.
    if (remainder < 0) { // floor division
        --quotient;
        remainder += denominator;
    }
    const std::int64_t twice = remainder * 2; // remainder < denominator, no overflow for sane denominators
    if (twice > denominator || (twice == denominator && quotient % 2 != 0))
        ++quotient;
    return quotient;
}

std::int64_t saturatingAdd(std::int64_t a, std::int64_t b)
{
    std::int64_t sum = 0;
    // A sum overflows only when both terms have the same sign, so the sign of b alone tells which
    // end was passed.
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? INT64_MAX : INT64_MIN;
    return sum;
}

QString general(double value)
{
    // Round to 15 significant digits first, then print in fixed notation and
    // drop the trailing zeros, so that large figures never get an exponent.
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.14e", value);
    const double rounded = std::strtod(buffer, nullptr);
    const int exponent = rounded == 0.0 ? 0 : int(std::floor(std::log10(std::fabs(rounded))));
    // 15 significant digits leave 14 - exponent decimals: 0.1 + 0.2 rounds to 0.3, has exponent -1
    // and prints with 15 decimals before trimming to 0.3.
    const int decimals = std::max(0, 14 - exponent);
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, rounded);
    QString text = QString::fromLatin1(buffer);
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    // Negative zero prints with its sign, which is dropped here.
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text.replace(u'.', QLocale().decimalPoint());
}

QString cut(double value, int n)
{
    return general(value).left(n);
}

} // namespace Numbers
