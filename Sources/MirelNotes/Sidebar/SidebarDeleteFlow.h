#pragma once

#include "FileTreeActions.h"

#include <QList>
#include <QObject>
#include <QUrl>

#include <functional>

class AppState;
class NoteStore;

// The sidebar's deletions. Items go to the trash; the delete button asks first
// unless Alt is held with a single target, a note menu's "Delete" does not ask,
// and "Delete All Notes" always asks. Where the trash refuses items they stay,
// and one more question offers to delete them permanently (Cancel is the default).
// Targets are read when the deletion runs, after any question.
class SidebarDeleteFlow : public QObject {
    Q_OBJECT

public:
    SidebarDeleteFlow(NoteStore& store, AppState& appState, FileTreeActions::Confirmer confirmer,
                      QObject* parent = nullptr);

    // The delete button, with the modifiers of the click that pressed it.
    void deleteSelected(Qt::KeyboardModifiers modifiers);
    // A note menu's "Delete": at once; only that URL leaves the multi-selection.
    void deleteNote(const QUrl& url);
    // "Delete All Notes": asks, then deletes every note.
    void confirmDeleteAll();

private:
    void performDelete();
    void deleteAllNow();
    void resetSelection();
    // Asks once about the refused items; `after` runs when they are removed.
    void offerPermanentRemoval(const QList<QUrl>& refused, std::function<void()> after);

    NoteStore& m_store;
    AppState& m_appState;
    FileTreeActions::Confirmer m_confirmer;
};
