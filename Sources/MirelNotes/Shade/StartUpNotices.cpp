/*
 * Two signals and the area's Show event all lead to one check, which toasts and clears the waiting
 * notices only when every condition holds at the same moment.
 */
#include "StartUpNotices.h"

#include "MirelNotes/Ui/AppState.h"
#include "MirelNotesCore/Notes/NoteStore.h"

#include <QEvent>
#include <QWidget>

StartUpNotices::StartUpNotices(NoteStore& store, AppState& state, QWidget& area, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_state(state)
    , m_area(area)
{
    m_area.installEventFilter(this);
    connect(&m_store, &NoteStore::startUpNoticesChanged, this, &StartUpNotices::tellWhenSeen);
    connect(&m_state, &AppState::isShadeOpenChanged, this, &StartUpNotices::tellWhenSeen);
    // Notices may already be waiting with the area on screen, and then no later signal need come.
    tellWhenSeen();
}

bool StartUpNotices::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_area && event->type() == QEvent::Show)
        tellWhenSeen();
    return QObject::eventFilter(watched, event);
}

void StartUpNotices::tellWhenSeen()
{
    const QStringList notices = m_store.startUpNotices();
    if (notices.isEmpty() || !m_state.isShadeOpen() || !m_area.isVisible())
        return;
    m_state.toast(notices.join(u'\n'), toastSeconds, ToastKind::warning);
    m_store.clearStartUpNotices();
}
