#pragma once

#include <QSize>

class QWidget;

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

// Centres a top-level window on the screen by its frame, neither edge above
// or left of the screen's: the frame the desktop drew where it is known,
// `outer` before the window was ever shown. Call it before the window is
// first shown, so that the desktop places the frame, not the client area.
void centre(QWidget *window, QSize screen, QSize outer);

// Moves a window that has grown past the screen's right or bottom edge back
// inside it, as far as it fits; a window inside the screen stays where it is.
void keepOnScreen(QWidget *window, QSize screen);

} // namespace WindowFrame
