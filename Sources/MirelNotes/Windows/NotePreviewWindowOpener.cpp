/*
 * Hands each request to open a note to its table of windows, adding the defaults, loader and
 * document registry to what the caller passes.
 */
#include "NotePreviewWindowOpener.h"


NotePreviewWindowOpener::NotePreviewWindowOpener(UserDefaults& standardDefaults, ImageLoader& images,
                                                 std::function<DocumentRegistry&()> documents)
    : m_standardDefaults(standardDefaults)
    , m_images(images)
    , m_documents(std::move(documents))
{
}

NotePreviewWindowOpener::~NotePreviewWindowOpener()
{
    // Leaves a registration made since by another opener untouched.
    if (registered() == this)
        setRegistered(nullptr);
}

void NotePreviewWindowOpener::open(const QUrl& url, qint64 groupIndex, NoteStore& notes, NoteHistoryStore& history,
                                   AppPreferences& prefs, AppState& appState)
{
    m_windows.show(url, groupIndex, {notes, m_documents(), prefs, history, appState, m_standardDefaults, m_images});
}
