#pragma once

#include <QIcon>

// The desktop's pictures of an open and a closed folder, for the folder
// tree. Looked up once: the icon theme's first look reads its index and
// tries a file in each of its folders, milliseconds that would otherwise
// fall on the first opening of the directory window.
namespace FolderIcons {

const QIcon &open();
const QIcon &closed();
// Looks both up now, while the program has nothing else to do.
void lookUp();

} // namespace FolderIcons
