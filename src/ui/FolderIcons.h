#pragma once

#include <QIcon>

// The desktop's pictures of an open and a closed folder, for the folder
// tree: looked up the first time the tree shows a folder, once for the
// program's life.
// Not at start: the icon theme's lookup holds half a megabyte from then on,
// and the tree's window may never be opened.
namespace FolderIcons {

const QIcon &open();
const QIcon &closed();

} // namespace FolderIcons
