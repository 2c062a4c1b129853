#pragma once

class ShadeWindowController;

// Turns the shade's window into an ordinary titled window in the middle of the
// primary screen and back. The same window serves both: its flags change, which
// re-creates the native window. Entering stops a running slide first, so its
// completion never reaches the titled window; leaving closes the shade at once
// on the primary screen's top line and shows the pull tab.
class WindowModeSwitcher {
public:
    explicit WindowModeSwitcher(ShadeWindowController& controller);

    // Applies the mode even when it is the current one.
    void setWindowMode(bool on);

private:
    void enter();
    void leave();

    ShadeWindowController& m_controller;
};
