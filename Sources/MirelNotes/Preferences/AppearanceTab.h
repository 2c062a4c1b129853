#pragma once

#include <QWidget>

class AppPreferences;
class PreferencesSection;

// The "Appearance" tab: the theme, transparency and its material, tinting and
// borders in the group colour, collapse snapping, the awning and its pull
// tab, the shade's border, the trigger zone and launch at login. Each control
// writes its setting at once; the tab applies nothing to the windows itself.
// Controls carry their setting's name as object name.
class AppearanceTab : public QWidget {
    Q_OBJECT

public:
    explicit AppearanceTab(AppPreferences& prefs, QWidget* parent = nullptr);

private:
    PreferencesSection* themeSection();
    PreferencesSection* editorSection();
    PreferencesSection* pullTabSection();
    PreferencesSection* borderSection();
    PreferencesSection* scrollTriggerSection();
    PreferencesSection* systemSection();
    // Rows that show only while their condition holds.
    void showConditionalRows();
    // The user switched "Launch at login": the setting follows, and the login
    // entry is written or removed. When that fails the setting goes back, so
    // it never claims an entry that is not there, and the user is told why.
    void setLaunchAtLogin(bool on);
    void showLoginItemError(const QString& error);

    AppPreferences& m_prefs;
    QWidget* m_materialPicker = nullptr;
    QWidget* m_awningStyle = nullptr;
    QWidget* m_awningTabWidth = nullptr;
    QWidget* m_awningInactiveOpacity = nullptr;
};
