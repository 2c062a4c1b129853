#pragma once

#include <QWidget>

class AppPreferences;
class AppState;
class ImageLoader;
class EditorSamplePreview;
class EditorSettingsForm;
class QScrollArea;

// The "Editor" tab: on the left the settings form, scrolling on its own; on
// the right, taking the rest of the width and the whole height, the sample
// note rendered with the current settings. The tab keeps no state: both
// columns follow the preferences.
class EditorTab : public QWidget {
    Q_OBJECT

public:
    EditorTab(AppPreferences& prefs, AppState& appState, ImageLoader& images, QWidget* parent = nullptr);

    EditorSettingsForm& form() const { return *m_form; }
    QScrollArea& formScroller() const { return *m_formScroller; }
    EditorSamplePreview& preview() const { return *m_preview; }

private:
    EditorSettingsForm* m_form;
    QScrollArea* m_formScroller;
    EditorSamplePreview* m_preview;
};
