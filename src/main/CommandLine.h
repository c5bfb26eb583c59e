#pragma once

#include <QStringList>

#include <optional>

// The program's command line: --help, -h and --version print to standard
// output; anything it does not know is an error on standard error, with the
// usage. Qt's own options (-platform, -display, -style...) pass through to
// the application. Needs no display and no application object.
namespace CommandLine {

struct Outcome
{
    int exitCode = 0;
    QString out; // for standard output
    QString err; // for standard error
};

// What the arguments (the program's name first) ask: nothing when the
// program is to start as usual, else what to print and the exit code.
std::optional<Outcome> read(const QStringList &arguments);

} // namespace CommandLine
