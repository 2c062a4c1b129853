/*
 * Runs each deletion in up to two stages: a first attempt through the store, then a question about
 * the items it refused. Questions go through m_confirmer, whose callback may come later, so each
 * callback guards the flow with a QPointer. After a deletion the multi-selection is adjusted, and
 * once more if the refused items are then removed permanently.
 */
#include "SidebarDeleteFlow.h"

#include "SidebarSelection.h"
#include "SidebarTexts.h"

#include "MirelNotes/Ui/AppState.h"
#include "MirelNotesCore/Notes/NoteStore.h"

#include <QPointer>

SidebarDeleteFlow::SidebarDeleteFlow(NoteStore& store, AppState& appState, FileTreeActions::Confirmer confirmer,
                                     QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_appState(appState)
    , m_confirmer(std::move(confirmer))
{
}

void SidebarDeleteFlow::deleteSelected(Qt::KeyboardModifiers modifiers)
{
    const QSet<QUrl> targets = SidebarSelection::deletionTargetURLs(m_appState.selectedURLs(), m_store.selectedURL());
    if (targets.isEmpty())
        return;
    // Alt skips the question for exactly one target; with two or more it has no effect and the
    // question is asked.
    if (modifiers.testFlag(Qt::AltModifier) && targets.size() == 1) {
        performDelete();
        return;
    }
    const FileTreeActions::Question question{QStringLiteral("Delete?"), SidebarTexts::deleteMessage(targets.size()),
                                             QStringLiteral("Delete")};
    // The flow may be destroyed while the question is open; the QPointer is then null and the
    // answer is ignored.
    m_confirmer(question, [self = QPointer(this)](bool confirmed) {
        if (confirmed && self)
            self->performDelete();
    });
}

void SidebarDeleteFlow::performDelete()
{
    // The targets are read again instead of being passed in, because the selection may have
    // changed, or become empty, while the question was open.
    const QSet<QUrl> targets = SidebarSelection::deletionTargetURLs(m_appState.selectedURLs(), m_store.selectedURL());
    if (targets.isEmpty())
        return;
    const QList<QUrl> refused = m_store.operations().deleteFiles(targets);
    resetSelection();
    offerPermanentRemoval(refused, [this] { resetSelection(); });
}

void SidebarDeleteFlow::deleteNote(const QUrl& url)
{
    const QList<QUrl> refused = m_store.operations().deleteFiles({url});
    // The address is captured by value because this function may run after deleteNote has
    // returned, once the second question is answered. It reads the selection afresh, so other
    // changes made meanwhile are kept.
    const auto leaveSelection = [this, url] {
        QSet<QUrl> selected = m_appState.selectedURLs();
        selected.remove(url);
        m_appState.setSelectedURLs(selected);
    };
    // A refused note still exists, so it stays selected unless it is permanently removed later.
    if (!refused.contains(url))
        leaveSelection();
    offerPermanentRemoval(refused, leaveSelection);
}

void SidebarDeleteFlow::confirmDeleteAll()
{
    const FileTreeActions::Question question{QStringLiteral("Delete All Notes?"), SidebarTexts::deleteAllMessage(),
                                             QStringLiteral("Delete All")};
    m_confirmer(question, [self = QPointer(this)](bool confirmed) {
        if (confirmed && self)
            self->deleteAllNow();
    });
}

void SidebarDeleteFlow::deleteAllNow()
{
    const QList<QUrl> refused = m_store.operations().deleteAllNotes();
    resetSelection();
    offerPermanentRemoval(refused, [this] { resetSelection(); });
}

void SidebarDeleteFlow::resetSelection()
{
    // The multi-selection shrinks to what the store itself has selected, which drops the addresses
    // of deleted items.
    m_appState.setSelectedURLs(SidebarSelection::urlSet(m_store.selectedURL()));
}

void SidebarDeleteFlow::offerPermanentRemoval(const QList<QUrl>& refused, std::function<void()> after)
{
    if (refused.isEmpty())
        return;
    const FileTreeActions::Question question{QStringLiteral("Delete Permanently?"),
                                             SidebarTexts::permanentDeleteMessage(refused),
                                             QStringLiteral("Delete Permanently")};
    // The refused list is copied into the callback, so exactly the items named in the question are
    // removed, whatever is selected by then. `after` holds a plain `this`, which is why it may run
    // only once `self` has been checked.
    m_confirmer(question, [self = QPointer(this), refused, after = std::move(after)](bool confirmed) {
        if (!confirmed || !self)
            return;
        self->m_store.operations().removeFilesPermanently(refused);
        after();
    });
}
