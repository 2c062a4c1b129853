#pragma once

#include "NotePreviewWindows.h"

#include "MirelNotes/Ui/NotePreviewOpener.h"

#include <functional>

class DocumentRegistry;
class ImageLoader;
class UserDefaults;

// The preview window as the opener the navigator's views call. The
// application makes one at start-up and registers it; it leaves the registry
// when it ends, closing the windows it opened. The windows keep their frames
// and outline widths in the standard defaults it is given, draw pictures
// with its loader and show the live text of notes other views hold in the
// registry `documents` gives (asked at each opening, so that the vault
// session need not exist before the first window); all outlive it.
class NotePreviewWindowOpener : public NotePreviewOpener {
public:
    NotePreviewWindowOpener(UserDefaults& standardDefaults, ImageLoader& images,
                            std::function<DocumentRegistry&()> documents);
    ~NotePreviewWindowOpener() override;
    NotePreviewWindowOpener(const NotePreviewWindowOpener&) = delete;
    NotePreviewWindowOpener& operator=(const NotePreviewWindowOpener&) = delete;

    void open(const QUrl& url, qint64 groupIndex, NoteStore& notes, NoteHistoryStore& history,
              AppPreferences& prefs, AppState& appState) override;
    // The windows it opened that are still open.
    NotePreviewWindows& windows() { return m_windows; }

private:
    UserDefaults& m_standardDefaults;
    ImageLoader& m_images;
    const std::function<DocumentRegistry&()> m_documents;
    NotePreviewWindows m_windows;
};
