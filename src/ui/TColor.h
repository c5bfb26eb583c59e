#pragma once

#include <QColor>

#include <cstdint>

// The program's colour coding: blue * 65536 + green * 256 + red (0x00BBGGRR).
// Every TColor meets QColor here and nowhere else.
using TColor = std::uint32_t;

namespace TColors {

constexpr TColor Black = 0;
constexpr TColor Red = 255;
constexpr TColor Green = 32768;
constexpr TColor Yellow = 65535;
constexpr TColor Blue = 16711680;
constexpr TColor White = 16777215;

inline QColor toQColor(TColor color)
{
    return QColor(int(color & 0xff), int((color >> 8) & 0xff), int((color >> 16) & 0xff));
}

inline TColor fromQColor(const QColor &color)
{
    return TColor(color.red()) | TColor(color.green()) << 8 | TColor(color.blue()) << 16;
}

} // namespace TColors
