#pragma once

#include <QObject>

class AppPreferences;
class AppState;
class QAction;
class QWidget;

// The editor's chords that mean the same on every page of the shade: the
// theme picker, the shortcut sheet and the steps to the next and the previous
// tab. The editor claims them itself; these
// window shortcuts on the shade's content serve every other page (a plug-in
// page, the sidebar, the tab bar), with the keys the settings bind, so one
// chord has one meaning wherever the focus is.
class ShadeChordKeys : public QObject {
    Q_OBJECT

public:
    ShadeChordKeys(QWidget& host, AppState& appState, AppPreferences& prefs);

    QAction& themePicker() const { return *m_themePicker; }
    QAction& shortcutSheet() const { return *m_shortcutSheet; }

private:
    QAction* addChord(QWidget& host);
    void applyBindings();

    AppState& m_appState;
    AppPreferences& m_prefs;
    QAction* m_themePicker;
    QAction* m_shortcutSheet;
    QAction* m_nextTab;
    QAction* m_previousTab;
};
