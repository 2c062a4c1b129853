#pragma once

#include "MirelNotes/Ui/NotePreviewOpener.h"

// The preview window as the opener the navigator's views call.
class NotePreviewWindowOpener : public NotePreviewOpener {
public:
    static NotePreviewWindowOpener& shared();

    void open(const QUrl& url, qint64 groupIndex, NoteStore& notes, NoteHistoryStore& history,
              AppPreferences& prefs) override;
};
