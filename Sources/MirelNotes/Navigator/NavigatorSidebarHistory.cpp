#include "NavigatorSidebarHistory.h"

#include "MirelNotes/Ui/AppState.h"
#include "MirelNotes/Ui/MessageBoxTitleRoom.h"
#include "MirelNotesCore/History/NoteHistoryStore.h"
#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Platform/AppLogger.h"
#include "MirelNotesCore/Platform/AtomicFile.h"
#include "MirelNotesCore/Settings/AppPreferences.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QThreadPool>
#include <QWidget>

namespace {

// Long enough for a commit of the note history; past it the list is read as it is.
constexpr int recordWaitMs = 10'000;

} // namespace

NavigatorSidebarHistory::NavigatorSidebarHistory(NoteStore& store, AppPreferences& prefs,
                                                 std::shared_ptr<PreviewHistorySource> history, AppState& appState,
                                                 QWidget& dialogParent, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_prefs(prefs)
    , m_history(std::move(history))
    , m_appState(appState)
    , m_dialogParent(&dialogParent)
{
}

bool NavigatorSidebarHistory::askToRestore(QWidget& parent, const QUrl& url)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Restore this version?"),
                    QStringLiteral("Restore this version?"), QMessageBox::NoButton, &parent);
    box.setInformativeText(QStringLiteral("The current content of \"%1\" will be replaced with this snapshot. "
                                          "A snapshot of the current version will be saved first.")
                               .arg(QFileInfo(url.toLocalFile()).completeBaseName()));
    box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    QPushButton* restore = box.addButton(QStringLiteral("Restore"), QMessageBox::DestructiveRole);
    makeRoomForTitle(box);
    box.setWindowModality(Qt::WindowModal);
    box.exec();
    return box.clickedButton() == restore;
}

// The list empties at once, so the sidebar never shows one note's revisions
// under another's name; only the fetch for the note still shown lands.
void NavigatorSidebarHistory::load(const RecentItem& item)
{
    m_url = item.url;
    m_revisions.clear();
    Q_EMIT changed();
    fetch(nullptr);
}

// The list shown stays until the new one lands. `records`, when given, is
// waited for first, so that the list holds what was just recorded.
void NavigatorSidebarHistory::fetch(NoteHistoryStore* records)
{
    const quint64 generation = ++m_generation;
    const QPointer<NavigatorSidebarHistory> self(this);
    const std::shared_ptr<PreviewHistorySource> history = m_history;
    const QString path = m_url.value_or(QUrl()).toLocalFile();
    const QList<FileTreeConfig> fileTrees = m_prefs.fileTrees();
    QThreadPool::globalInstance()->start([self, history, records, path, fileTrees, generation] {
        if (records)
            records->waitForQueuedRecords(QDeadlineTimer(recordWaitMs));
        QList<NoteRevision> revisions = history->revisions(path, fileTrees);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, generation, revisions = std::move(revisions)] {
                if (!self || self->m_generation != generation)
                    return;
                self->m_revisions = revisions;
                Q_EMIT self->changed();
            },
            Qt::QueuedConnection);
    });
}

bool NavigatorSidebarHistory::restore(const QUrl& url, const QString& text)
{
    if (!url.isLocalFile() || !m_dialogParent)
        return false;
    if (!m_confirm(*m_dialogParent, url))
        return false;
    const bool isOpen = m_store.selectedURL() == url;
    if (isOpen) {
        if (m_store.flushSave() != FlushResult::clean) {
            fail(QStringLiteral("Could not restore: the open note has changes that could not be saved"));
            return false;
        }
        m_store.cancelPendingSave();
    }
    if (!writeRevision(url, text))
        return false;
    if (isOpen)
        m_store.reloadActiveDocument();
    if (m_url == url)
        fetch(&m_store.historyStore()); // the text it replaced and the restored one are revisions now
    m_appState.toast(QStringLiteral("Restored \"%1\"").arg(QFileInfo(url.toLocalFile()).completeBaseName()), 3);
    return true;
}

bool NavigatorSidebarHistory::writeRevision(const QUrl& url, const QString& text)
{
    const QString path = url.toLocalFile();
    QFile current(path);
    if (current.open(QIODevice::ReadOnly))
        m_store.historyStore().record(path, m_prefs.fileTrees(), QString::fromUtf8(current.readAll()), true);
    if (const std::optional<AtomicFile::Failure> failure = AtomicFile::write(path, text.toUtf8())) {
        fail(QStringLiteral("Could not restore \"%1\": %2").arg(QFileInfo(path).fileName(), failure->reason));
        return false;
    }
    // The restore is a version of its own: recorded now, the list shows it
    // at once instead of when the outside-change record comes round.
    m_store.historyStore().record(path, m_prefs.fileTrees(), text, true);
    return true;
}

void NavigatorSidebarHistory::fail(const QString& message)
{
    AppLogger::log(message, QStringLiteral("navigator"), LogEntry::Level::warning);
    m_appState.toast(message, 3, ToastKind::warning);
}
