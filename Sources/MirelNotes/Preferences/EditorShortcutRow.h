#pragma once

#include "MirelNotesCore/Settings/EditorAction.h"

#include <QWidget>

class AppPreferences;
class EditorShortcutRecorder;
class QLabel;
class ToggleSwitch;

// One editor action in the Shortcuts tab: its name, the recorder of its key
// binding and a switch that turns the binding on or off. A binding that is off
// keeps its chord: the recorder still shows it, dimmed, and takes neither
// clicks nor focus until the binding is on again.
class EditorShortcutRow : public QWidget {
    Q_OBJECT

public:
    static constexpr double disabledOpacity = 0.35;

    EditorShortcutRow(EditorAction action, AppPreferences& prefs, QWidget* parent = nullptr);

    EditorAction action() const { return m_action; }
    QLabel& title() const { return *m_title; }
    EditorShortcutRecorder& recorder() const { return *m_recorder; }
    ToggleSwitch& toggle() const { return *m_switch; }

    // Draws the row again from the action's binding as stored now.
    void refresh();

private:
    void setEnabledFlag(bool isEnabled);

    EditorAction m_action;
    AppPreferences& m_prefs;
    QLabel* m_title;
    EditorShortcutRecorder* m_recorder;
    ToggleSwitch* m_switch;
    Qt::FocusPolicy m_recorderFocus;
};
