#pragma once

#include <QSize>

// The program's layouts give a window's outer size as drawn for a desktop
// with a 4-pixel frame, a 19-pixel caption and a 19-pixel menu bar. Here the
// desktop draws its own frame and Qt its own menu bar, so the client area the
// controls were placed in is what is kept.
namespace WindowFrame {

constexpr int FrameWidth = 4;
constexpr int CaptionHeight = 19;
constexpr int MenuHeight = 19;

inline QSize clientSize(QSize outer, bool withMenu = true)
{
    return QSize(qMax(0, outer.width() - 2 * FrameWidth),
                 qMax(0, outer.height() - 2 * FrameWidth - CaptionHeight - (withMenu ? MenuHeight : 0)));
}

} // namespace WindowFrame
