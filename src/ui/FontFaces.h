#pragma once

#include <QFont>

// The faces the program's layouts name are Windows faces. They are mapped
// once, at start, to faces with the same metrics, so that texts laid out for
// them fit where they were meant to.
namespace FontFaces {

// "Arial", "Ariel", "MS Sans Serif" and "System" to Liberation Sans,
// "Times New Roman" to Liberation Serif, "Courier New" to Liberation Mono,
// DejaVu last.
void install();

// The installed face that draws a design face: the face itself when it is
// installed, else its first installed stand-in; any other name as it is.
QString family(const QString &face);

// The face that draws a design face (see family()) at a character height in
// pixels, or at a size in points. Naming the installed face spares the font
// machinery a search through every installed font for fallbacks of a face
// that is not there.
QFont pixelFont(const QString &face, int pixels);
QFont pointFont(const QString &face, int points);

// `font` at the largest pixel size whose text cell (ascent plus descent) is
// at most `pixels` high: a Windows font height given as a cell height.
QFont withCellHeight(QFont font, int pixels);

} // namespace FontFaces
