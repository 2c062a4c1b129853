/*
 * Keeps three overlay widgets in step with three flags of the app state. Each flag's change signal
 * runs a sync method that compares the flag with whether the matching QPointer is set, and then
 * builds, drops or leaves the overlay. The constructor runs the same three methods once, so flags
 * that are already on get their overlays straight away.
 */
#include "ShadeOverlays.h"

#include "AltTabSwitcherOverlay.h"
#include "KeyboardShortcutsOverlay.h"
#include "MirelNotes/Ui/ThemePickerContainerView.h"

#include "MirelNotes/Ui/AppState.h"
#include "MirelNotesCore/Settings/AppPreferences.h"

namespace {

// Hidden at once, deleted when the event loop next turns.
template<typename Overlay>
void remove(QPointer<Overlay>& overlay)
{
    if (!overlay)
        return;
    overlay->hide();
    overlay->deleteLater();
    // Cleared now rather than when the deletion happens, so a flag that comes back on before then
    // finds null and builds a fresh overlay.
    overlay = nullptr;
}

template<typename Overlay>
void present(QPointer<Overlay>& overlay, Overlay* made)
{
    overlay = made;
    made->show();
}

} // namespace

ShadeOverlays::ShadeOverlays(AppState& appState, AppPreferences& prefs, QWidget& host)
    : QObject(&host)
    , m_appState(appState)
    , m_prefs(prefs)
    , m_host(host)
{
    connect(&appState, &AppState::showKeyboardShortcutsChanged, this, &ShadeOverlays::syncShortcuts);
    connect(&appState, &AppState::showThemePickerChanged, this, &ShadeOverlays::syncThemePicker);
    connect(&appState, &AppState::showAltTabSwitcherChanged, this, &ShadeOverlays::syncSwitcher);
    syncShortcuts();
    syncThemePicker();
    syncSwitcher();
}

KeyboardShortcutsOverlay* ShadeOverlays::shortcuts() const
{
    return m_shortcuts;
}

ThemePickerContainerView* ShadeOverlays::themePicker() const
{
    return m_themePicker;
}

AltTabSwitcherOverlay* ShadeOverlays::switcher() const
{
    return m_switcher;
}

void ShadeOverlays::raise()
{
    // Raised from back to front: the last one raised, the switcher, ends on top.
    for (QWidget* overlay : {static_cast<QWidget*>(m_shortcuts.data()), static_cast<QWidget*>(m_themePicker.data()),
                             static_cast<QWidget*>(m_switcher.data())}) {
        if (overlay)
            overlay->raise();
    }
}

void ShadeOverlays::syncShortcuts()
{
    // A repeated signal stops here. Past this point a set pointer means the flag went off, and a
    // null one means it went on.
    if (m_appState.showKeyboardShortcuts() == bool(m_shortcuts))
        return;
    if (m_shortcuts) {
        // It fades out and deletes itself.
        m_shortcuts->dismiss();
        m_shortcuts = nullptr;
        return;
    }
    present(m_shortcuts, new KeyboardShortcutsOverlay(m_appState, m_prefs.escToClose(), &m_host));
    // A new child lies above its older siblings, so the stack is raised again to put the theme
    // picker and the switcher back over it.
    raise();
}

void ShadeOverlays::syncThemePicker()
{
    if (m_appState.showThemePicker() == bool(m_themePicker))
        return;
    if (m_themePicker) {
        remove(m_themePicker);
        return;
    }
    present(m_themePicker, new ThemePickerContainerView(m_appState, m_prefs, &m_host));
    raise();
}

void ShadeOverlays::syncSwitcher()
{
    if (m_appState.showAltTabSwitcher() == bool(m_switcher))
        return;
    if (m_switcher) {
        remove(m_switcher);
        return;
    }
    present(m_switcher, new AltTabSwitcherOverlay(m_appState, m_prefs, &m_host));
    raise();
}
