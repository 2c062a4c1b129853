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
    connect(&m_store, &NoteStore::startUpNoticesChanged, this, [this] {
        if (m_area.isVisible())
            tell();
    });
    if (m_area.isVisible())
        tell();
}

bool StartUpNotices::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_area && event->type() == QEvent::Show)
        tell();
    return QObject::eventFilter(watched, event);
}

void StartUpNotices::tell()
{
    const QStringList notices = m_store.startUpNotices();
    if (notices.isEmpty())
        return;
    m_state.toast(notices.join(u'\n'), toastSeconds, ToastKind::warning);
    m_store.clearStartUpNotices();
}
