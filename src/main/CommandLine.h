#pragma once

#include <QByteArray>
#include <QRect>
#include <QStringList>

#include <optional>

// The program's command line: --help, -h and --version print to standard
// output; a folder opens Directory Search on it; anything it does not know
// is an error on standard error, with the usage. Qt's own options (-platform, -display, -style...) pass through to
// the application. Needs no display and no application object.
namespace CommandLine {

struct Outcome
{
    int exitCode = 0;
    QString out; // for standard output
    QString err; // for standard error
};

// The FOLDER the arguments name, as an absolute path without links, from
// argv's own bytes; empty without one. `arguments` are argv decoded.
QByteArray folder(int argc, char **argv, const QStringList &arguments);

// What the arguments (the program's name first) ask: nothing when the
// program is to start, else what to print and the exit code. One FOLDER
// may follow the options (`folder`, as folder() gives it): it must be one.
std::optional<Outcome> read(const QStringList &arguments, const QByteArray &folder = {});

bool isFolder(const QByteArray &path);

// Takes Qt's -geometry option out of argc and argv and returns its value:
// Qt would give the first window any size asked for, far past the screen.
// The program places the window itself (placed()).
QByteArray takeGeometry(int &argc, char **argv);

// Where an X geometry ("WxH+X+Y", "WxH", "-X-Y"; negative offsets count from
// the right and bottom edges) puts a window now at `current` on a screen
// whose free area is `available`. Unreadable parts leave `current` as it is.
QRect placed(const QByteArray &geometry, const QRect &current, const QRect &available);

} // namespace CommandLine
