#pragma once

#include "MirelNotes/Platform/GlobalHotKeys.h"

#include <QList>
#include <QWidget>

#include <functional>

class AppPreferences;
class EditorShortcutRow;
class GlobalShortcutRow;
class PreferencesSection;
class QPushButton;
class SettingRadioGroup;

// The "Shortcuts" tab: the three recordable global hot keys, what Ctrl+1-9
// switches, and the editor's key bindings, each with a switch, and a button
// that restores the bindings' defaults. Every control writes through the
// preferences at once; after a hot key is recorded the tab announces it, so
// the application registers that hot key again, and then shows whether the
// system took it.
class ShortcutsTab : public QWidget {
    Q_OBJECT

public:
    using HotKeyStateReader = std::function<GlobalHotKeys::State(int id)>;

    ShortcutsTab(AppPreferences& prefs, HotKeyStateReader hotKeyState, QWidget* parent = nullptr);

    // Toggle shade, new floating note, navigator.
    const QList<GlobalShortcutRow*>& globalRows() const { return m_globalRows; }
    // One per editor action, in declaration order.
    const QList<EditorShortcutRow*>& editorRows() const { return m_editorRows; }
    SettingRadioGroup& cmd19Choice() const { return *m_cmd19Choice; }
    QPushButton& restoreDefaults() const { return *m_restoreDefaults; }

private:
    PreferencesSection* globalSection();
    PreferencesSection* cmd19Section();
    QList<PreferencesSection*> editorSections();
    PreferencesSection* restoreSection();
    // Every row drawn again from the settings.
    void refresh();

    AppPreferences& m_prefs;
    HotKeyStateReader m_hotKeyState;
    QList<GlobalShortcutRow*> m_globalRows;
    QList<EditorShortcutRow*> m_editorRows;
    SettingRadioGroup* m_cmd19Choice = nullptr;
    QPushButton* m_restoreDefaults = nullptr;
};
