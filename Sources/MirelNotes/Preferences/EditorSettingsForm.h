#pragma once

#include <QWidget>

class AppPreferences;
class PreferencesSection;
class QLabel;

// The settings column of the Editor tab: fourteen sections whose controls
// each write their setting at once and follow its signal. Opening writes
// nothing. Controls carry their setting's name as object name.
class EditorSettingsForm : public QWidget {
    Q_OBJECT

public:
    explicit EditorSettingsForm(AppPreferences& prefs, QWidget* parent = nullptr);

private:
    PreferencesSection* editorSection();
    PreferencesSection* checkboxesSection();
    PreferencesSection* lineNumbersSection();
    PreferencesSection* whitespaceSection();
    PreferencesSection* autoContinueSection();
    PreferencesSection* bodyFontSection();
    PreferencesSection* monoFontSection();
    PreferencesSection* codeBlocksSection();
    PreferencesSection* imagesSection();
    PreferencesSection* headingFontSection();
    PreferencesSection* tableFontSection();
    PreferencesSection* previewBackendSection();
    PreferencesSection* keyboardSection();
    PreferencesSection* newNotesSection();
    QWidget* lineHeightRow(QWidget* parent);
    QWidget* attachmentFolderRow(QWidget* parent);
    // The rows that depend on another setting: the checkbox help or style
    // picker, and the back end's description.
    void showDependentRows();

    AppPreferences& m_prefs;
    QLabel* m_systemCheckboxHelp = nullptr;
    QWidget* m_checkboxStylePicker = nullptr;
    QLabel* m_backendCaption = nullptr;
};
