#pragma once

#include <thread>

// Loads, on the other cores, what the first paint will wait for but that
// does not need the window's thread: fontconfig's configuration while the
// application object connects to the display, then, while the main window is
// built, the session bus connection (the accessibility bridge waits for it at
// the first control) and, beside it, the image plugins (the menu bar's
// extension button and the window icon).
class WarmUp
{
public:
    // Before the application object.
    WarmUp();
    ~WarmUp();

    WarmUp(const WarmUp &) = delete;
    WarmUp &operator=(const WarmUp &) = delete;

    // Once the application object exists, before the first font is asked for.
    void applicationReady();
    // Waits for all: they may still be on their way when the program quits,
    // and they use the application object.
    void finish();

private:
    std::thread m_fonts;
    std::thread m_rest;
    std::thread m_bus;
};
