#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <optional>

class AppState;
class EditorTextView;
class QMimeData;

// Takes images into an editor: pasted image data becomes a new PNG in the
// note's attachment folder, image files (pasted, dropped or sent to the caret
// by the sidebar) are embedded where they are or copied there, and every
// embed goes in over the selection as one typed change. A failed folder,
// copy or write inserts nothing for that image and tells the user which file
// failed and why.
class EditorImageInserter {
public:
    // Failures show as toasts on the application's state.
    EditorImageInserter(EditorTextView& view, AppState& state);

    // The local image files among the source's URLs, in their order.
    static QList<QUrl> imageFileURLs(const QMimeData* source);
    // Image files, PNG data or an image the clipboard can give.
    static bool holdsImages(const QMimeData* source);

    // Embeds the source's images; false when it holds none (the text path's).
    bool insert(const QMimeData* source);
    // The sidebar's "Insert at Cursor": only the shade's editable editor acts.
    void insertAtCursor(const QVariantMap& info);
    // Embeds the files at the caret; false when none could be embedded.
    bool embedFiles(const QList<QUrl>& urls);
    // Writes PNG bytes under a new pasted-image name and embeds the file.
    bool storeImageData(const QByteArray& png);
    // Where pasted images get their names (a fresh "screenshot-…" by default).
    void setNameSource(std::function<QString()> source) { m_nameSource = std::move(source); }

private:
    struct Failure {
        QString fileName;
        QString reason;
    };

    std::optional<QString> noteFolder() const;
    std::optional<QString> placeFile(const QString& sourcePath, QList<Failure>& failures);
    std::optional<QString> attachmentFolder(const QString& fileName, QList<Failure>& failures);
    void finish(const QStringList& linkPaths, const QList<Failure>& failures);
    void remember(const QString& path);
    void report(const QList<Failure>& failures) const;

    EditorTextView& m_view;
    AppState& m_state;
    std::function<QString()> m_nameSource;
};
