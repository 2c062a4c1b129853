#pragma once

#include "MirelNotes/Ui/NotePreviewOpener.h"

// The preview window as the opener the navigator's views call. The
// application makes one at start-up and registers it; it leaves the registry
// when it ends.
class NotePreviewWindowOpener : public NotePreviewOpener {
public:
    NotePreviewWindowOpener() = default;
    ~NotePreviewWindowOpener() override;
    NotePreviewWindowOpener(const NotePreviewWindowOpener&) = delete;
    NotePreviewWindowOpener& operator=(const NotePreviewWindowOpener&) = delete;

    void open(const QUrl& url, qint64 groupIndex, NoteStore& notes, NoteHistoryStore& history,
              AppPreferences& prefs, AppState& appState) override;
};
