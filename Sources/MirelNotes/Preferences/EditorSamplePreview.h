#pragma once

#include "MirelNotesCore/Settings/PreferenceEnums.h"

#include <QString>
#include <QWidget>

#include <optional>

class AppPreferences;
class AppState;
class ImageLoader;
class MarkdownPreviewRouter;

// The Editor tab's preview column: a "Preview" header, a divider and the
// sample note in the read-only preview of the chosen back end. It hands the
// preview new props only when the render key or the back end changed, so a
// setting outside the key neither restyles nor repaints the sample.
class EditorSamplePreview : public QWidget {
    Q_OBJECT

public:
    EditorSamplePreview(AppPreferences& prefs, AppState& appState, ImageLoader& images, QWidget* parent = nullptr);

    MarkdownPreviewRouter& router() const { return *m_router; }
    const QString& renderID() const { return m_renderID; }

private:
    void showSample();

    AppPreferences& m_prefs;
    MarkdownPreviewRouter* m_router;
    QString m_renderID;
    std::optional<PreviewBackend> m_backend;
};
