/*
 * Ends the minimised state and copies the remembered sidebar visibility back into the state.
 */
#include "ShadeRestore.h"

#include "MirelNotes/Ui/AppState.h"

namespace ShadeRestore {

void restore(AppState& appState)
{
    appState.setIsMinimized(false);
    appState.setSidebarVisible(appState.sidebarVisibleBeforeMinimize);
}

} // namespace ShadeRestore
