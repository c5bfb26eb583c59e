#pragma once

#include <QByteArray>

// The user's folders as the XDG Base Directory rules name them, as bytes.
// A relative value of a variable is invalid and ignored; the home folder
// comes from the password database when HOME is unset or relative. Empty
// when there is no home folder at all.
namespace XdgFolders {

// From the environment: $XDG_CONFIG_HOME, else ~/.config.
QByteArray configHome();
// From the environment: $XDG_DATA_HOME, else ~/.local/share.
QByteArray dataHome();

// The same from given values (null when unset).
QByteArray folder(const char *xdgValue, const char *home, const QByteArray &belowHome);

} // namespace XdgFolders
