/*
 * Turns the reason a window list is partial into the sentences the Memory Screen shows, and
 * decides whether its switch-on button appears. After each refresh the screen passes the same gap
 * to text and offersHelper, so notice and button agree. A click on the button leads to the consent
 * question, and a failed switch to the refusal message. Nothing is stored here: each call looks
 * its wording up again.
 */
#include "TaskNotice.h"

#include <QCoreApplication>

namespace TaskNotice {

namespace {

// A namespace has no tr of its own as a QObject class does, so this one supplies the context.
// Without a matching translation, Qt hands back the English source text.
QString tr(const char *text)
{
    return QCoreApplication::translate("TaskNotice", text);
}

} // namespace

QString text(WindowSource::Gap gap)
{
    using Gap = WindowSource::Gap;
    // There is no default case, so a compiler that checks switches over enums can point out a gap
    // added without a sentence.
    switch (gap) {
    case Gap::None:
        return {};
    case Gap::Withheld:
        // The adjacent literals join into one lookup key: changing a word or space in either half
        // loses its existing translations.
        return tr("This desktop does not tell other programs its windows: the list holds only X11 windows and "
                  "this program's own.");
    case Gap::NoAnswer:
        return tr("The desktop did not answer in time: the list holds only X11 windows and this program's own.");
    case Gap::Broken:
        return tr("The desktop broke the connection: the list holds only X11 windows and this program's own.");
    case Gap::NoConnection:
        return tr("No connection to the desktop could be made: the list holds only X11 windows and this "
                  "program's own.");
    case Gap::HelperOff:
        return tr("GNOME tells its windows only to the Orvo 97 helper, which is switched off: the list holds only "
                  "X11 windows and this program's own.");
    case Gap::HelperAfterLogin:
        return tr("The Orvo 97 helper was installed after this login, and GNOME finds it at the next one: until "
                  "then the list holds only X11 windows and this program's own.");
    case Gap::ExtensionsOff:
        return tr("All GNOME extensions are switched off, the Orvo 97 helper among them: the list holds only X11 "
                  "windows and this program's own.");
    case Gap::HelperFailed:
        return tr("GNOME could not start the Orvo 97 helper: the list holds only X11 windows and this program's "
                  "own.");
    case Gap::HelperOutOfDate:
        return tr("The Orvo 97 helper was made for another version of GNOME, which does not start it: install the "
                  "Orvo 97 helper made for this one (the package of this release). Until then the list holds only "
                  "X11 windows and this program's own.");
    case Gap::HelperRefused:
        return tr("The Orvo 97 helper answers only the installed program, and this is another copy: the list "
                  "holds only X11 windows and this program's own.");
    case Gap::HelperReplaced:
        return tr("Orvo 97 was upgraded since it started, and the Orvo 97 helper answers only the program as "
                  "installed now: restart Orvo 97 to list every window. Until then the list holds only X11 "
                  "windows and this program's own.");
    }
    // A value that no case names ends here, and the screen hides the notice as it does for None.
    return {};
}

bool offersHelper(WindowSource::Gap gap)
{
    // ExtensionsOff gets its sentence but no button, like the other helper states.
    return gap == WindowSource::Gap::HelperOff;
}

QString switchOnText()
{
    // The ampersand marks the button's shortcut letter, here Alt+S; a translation places its own.
    return tr("&Switch the Helper On...");
}

QString consentText()
{
    return tr("The Orvo 97 helper lets Orvo 97 read the title of every window of this session; it answers no "
              "other program. Switch it on?");
}

QString refusedText()
{
    // Shown when the switch reports failure, not when the user stops waiting for it.
    return tr("GNOME did not switch the Orvo 97 helper on");
}

} // namespace TaskNotice
