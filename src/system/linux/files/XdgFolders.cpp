/*
 * Works out the user's config and data folders: configHome() and dataHome() pass live environment
 * values to folder(), which consults the password database only when HOME gives no absolute path.
 */
#include "XdgFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace XdgFolders {

namespace {

QByteArray passwordHome()
{
    const passwd *entry = ::getpwuid(::getuid());
    return entry && entry->pw_dir ? QByteArray(entry->pw_dir) : QByteArray();
}

QByteArray withoutTrailingSlashes(QByteArray path)
{
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    return path;
}

} // namespace

QByteArray folder(const char *xdgValue, const char *home, const QByteArray &belowHome)
{
    if (xdgValue && xdgValue[0] == '/')
        return withoutTrailingSlashes(xdgValue);
    QByteArray base = home && home[0] == '/' ? QByteArray(home) : passwordHome();
    if (!base.startsWith('/'))
        return {};
    base = withoutTrailingSlashes(base);
    // A home of "/" counts as nothing here, so "/.config" below it gives "/.config" and not
    // "//.config"; belowHome has to bring its own leading slash.
    return (base == "/" ? QByteArray() : base) + belowHome;
}

QByteArray configHome()
{
    return folder(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"), "/.config");
}

QByteArray dataHome()
{
    return folder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"), "/.local/share");
}

} // namespace XdgFolders
