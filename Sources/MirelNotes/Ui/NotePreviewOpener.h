#pragma once

#include <QtGlobal>

class AppPreferences;
class AppState;
class NoteHistoryStore;
class NoteStore;
class QUrl;

// Opens a note in a window of its own, read-only. The preview window
// registers its opener when it exists; until then the views that offer it
// leave the item out.
class NotePreviewOpener {
public:
    virtual ~NotePreviewOpener() = default;
    virtual void open(const QUrl& url, qint64 groupIndex, NoteStore& notes, NoteHistoryStore& history,
                      AppPreferences& prefs, AppState& appState) = 0;

    // The opener in use, or null. Registering does not pass ownership.
    // A registry, not a constructor argument: the window is in Windows/, above
    // the navigator's views that offer it.
    static NotePreviewOpener* registered();
    static void setRegistered(NotePreviewOpener* opener);
};
