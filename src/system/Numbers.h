#pragma once

#include <QString>

#include <cstdint>

// Number rules shared by every window: rounding and the number texts.
namespace Numbers {

// Nearest whole number, an exact half going to the even neighbour.
std::int64_t roundHalfEven(double value);

// numerator / denominator rounded the same way, exactly at any size
// (denominator above 0).
std::int64_t divRoundHalfEven(std::int64_t numerator, std::int64_t denominator);

// a + b, held at the largest or smallest value instead of overflowing.
std::int64_t saturatingAdd(std::int64_t a, std::int64_t b);

// General number format: the shortest exact decimal form with at most 15
// significant digits, no exponent, no thousands separator, no trailing zeros,
// and the user's locale's decimal separator.
QString general(double value);

// general(value), cut to its first n characters.
QString cut(double value, int n);

} // namespace Numbers
