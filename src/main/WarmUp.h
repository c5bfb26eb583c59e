#pragma once

#include <thread>

// Loads, on the second core, what the first paint will wait for but that
// does not need the window's thread: fontconfig's configuration while the
// application object connects to the display, then the image plugins (the
// menu bar's extension button and the window icon) and the session bus (the
// accessibility bridge asks it) while the main window is built.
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
    // Waits for both: the second may still be on its way when the program
    // quits, and it uses the application object.
    void finish();

private:
    std::thread m_fonts;
    std::thread m_rest;
};
