#pragma once

// What a plain click on the status item (and "Show / Hide Notes") does, given
// the shade's state. A pure decision, so every case is testable without windows.
namespace ShadeToggle {

enum class Action { nothing, expand, close, bringForward, showMenu };

struct ShadeState {
    bool exists = false;
    bool windowMode = false;
    bool open = false;
    bool animating = false;
};

// `menuRequested`: a right click or a click with Alt held on the status item.
Action decide(const ShadeState& shade, bool menuRequested);

} // namespace ShadeToggle
