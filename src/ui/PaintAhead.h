#pragma once

#include <QImage>

class QWidget;

// A window's first frame, drawn once off screen while the desktop frames the
// window and before it is exposed: the font faces, glyphs and pictures that
// its paint needs are then at hand, and it shows its contents as soon as it
// is on the screen. A window already exposed by then is left to its paint.
namespace PaintAhead {

// Right after show(), once the event loop runs.
void whileMapping(QWidget *window);

// Whether a frame drawn now comes ahead of the window's paint: it is shown,
// and not yet on the screen.
bool due(const QWidget *window);

// The window drawn off screen at its size and pixel ratio, opaque as its own
// surface is (its glyphs are drawn the same way). Null without memory for it.
QImage frame(QWidget *window);

} // namespace PaintAhead
