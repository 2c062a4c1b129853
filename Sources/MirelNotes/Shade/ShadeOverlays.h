#pragma once

#include <QObject>
#include <QPointer>

class AltTabSwitcherOverlay;
class AppPreferences;
class AppState;
class KeyboardShortcutsOverlay;
class QWidget;
class ThemePickerContainerView;

// The overlays over a host's content, each present while its flag in the UI
// state is on, independently of the others: the keyboard shortcuts, the theme
// picker and the group switcher, in that order from back to front. Each
// showing builds a fresh overlay; hiding removes it once control has left it
// (the flag often goes off inside the overlay's own key or mouse handler).
class ShadeOverlays : public QObject {
    Q_OBJECT

public:
    ShadeOverlays(AppState& appState, AppPreferences& prefs, QWidget& host);

    // Puts the overlays back in front after the host raised its own children.
    void raise();

    KeyboardShortcutsOverlay* shortcuts() const;
    ThemePickerContainerView* themePicker() const;
    AltTabSwitcherOverlay* switcher() const;

private:
    void syncShortcuts();
    void syncThemePicker();
    void syncSwitcher();

    AppState& m_appState;
    AppPreferences& m_prefs;
    QWidget& m_host;
    QPointer<KeyboardShortcutsOverlay> m_shortcuts;
    QPointer<ThemePickerContainerView> m_themePicker;
    QPointer<AltTabSwitcherOverlay> m_switcher;
};
