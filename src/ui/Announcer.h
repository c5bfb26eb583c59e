#pragma once

#include <QString>

class QWidget;

// Says a text to assistive technology once, after the command that made it:
// what a sighted user reads off the screen when a command changed it (a
// status line, a game's result). The texts said for one window in one turn
// of the event loop are said together, in order, each once. Where Qt
// announces (6.8
// and later; Orca 48 speaks it as said), it is an announcement; before, a
// notification shown anew with each text stands in, which Orca 43 speaks
// after the word "notification". Nothing is done while no assistive
// technology listens.
namespace Announcer {

void say(QWidget *source, const QString &text);

} // namespace Announcer
