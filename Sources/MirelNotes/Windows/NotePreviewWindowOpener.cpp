#include "NotePreviewWindowOpener.h"


NotePreviewWindowOpener::NotePreviewWindowOpener(UserDefaults& standardDefaults, ImageLoader& images)
    : m_standardDefaults(standardDefaults)
    , m_images(images)
{
}

NotePreviewWindowOpener::~NotePreviewWindowOpener()
{
    if (registered() == this)
        setRegistered(nullptr);
}

void NotePreviewWindowOpener::open(const QUrl& url, qint64 groupIndex, NoteStore& notes, NoteHistoryStore& history,
                                   AppPreferences& prefs, AppState& appState)
{
    m_windows.show(url, groupIndex, {notes, prefs, history, appState, m_standardDefaults, m_images});
}
