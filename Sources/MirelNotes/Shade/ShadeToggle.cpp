#include "ShadeToggle.h"

namespace ShadeToggle {

Action decide(const ShadeState& shade, bool menuRequested)
{
    if (menuRequested)
        return Action::showMenu;
    if (!shade.exists)
        return Action::nothing;
    // Sliding a titled window shut like a drop-down panel would leave it
    // unreachable while window mode stays on: bring it forward instead.
    if (shade.windowMode)
        return Action::bringForward;
    if (!shade.open)
        return Action::expand;
    return shade.animating ? Action::nothing : Action::close;
}

} // namespace ShadeToggle
