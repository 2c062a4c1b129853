#include "NotePreviewWindowOpener.h"

#include "NotePreviewWindowController.h"

NotePreviewWindowOpener& NotePreviewWindowOpener::shared()
{
    static NotePreviewWindowOpener opener;
    return opener;
}

void NotePreviewWindowOpener::open(const QUrl& url, qint64 groupIndex, NoteStore& notes, NoteHistoryStore& history,
                                   AppPreferences& prefs)
{
    NotePreviewWindowController::show(url, groupIndex, notes, prefs, history);
}
