#pragma once

class AppState;

namespace ShadeRestore {

// Brings back the toolbar, and the sidebar if it showed before minimising.
void restore(AppState& appState);

} // namespace ShadeRestore
