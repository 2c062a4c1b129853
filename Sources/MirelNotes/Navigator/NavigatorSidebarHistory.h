#pragma once

#include "MirelNotesCore/History/NoteRevision.h"
#include "MirelNotesCore/Navigator/PreviewSources.h"
#include "MirelNotesCore/Notes/RecentNotes.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class AppPreferences;
class AppState;
class NoteHistoryStore;
class NoteStore;
class QWidget;

// The sidebar's history: which note it lists, the revisions fetched for it in
// the background (a fetch for a note no longer shown is dropped), and the
// restore of a revision, which writes the note only after the user confirms:
// an open note's pending save is written first and then dropped, the file's
// current text goes into the history, the revision is written atomically and
// the open note reads it back, and the list of the note shown is fetched
// again. Success is told in a toast; a failure is told and logged, never hidden.
class NavigatorSidebarHistory : public QObject {
    Q_OBJECT

public:
    // Asks the user whether to replace the note's text; true to go on.
    using Confirm = std::function<bool(QWidget& parent, const QUrl& url)>;

    NavigatorSidebarHistory(NoteStore& store, AppPreferences& prefs, std::shared_ptr<PreviewHistorySource> history,
                            AppState& appState, QWidget& dialogParent, QObject* parent = nullptr);

    void setConfirm(Confirm confirm) { m_confirm = std::move(confirm); }
    static bool askToRestore(QWidget& parent, const QUrl& url);

    const std::optional<QUrl>& url() const { return m_url; }
    const QList<NoteRevision>& revisions() const { return m_revisions; }

    void load(const RecentItem& item);
    // True when the revision's text now is the note's.
    bool restore(const QUrl& url, const QString& text);

Q_SIGNALS:
    void changed();

private:
    void fetch(NoteHistoryStore* records);
    bool writeRevision(const QUrl& url, const QString& text);
    void fail(const QString& message);

    NoteStore& m_store;
    AppPreferences& m_prefs;
    std::shared_ptr<PreviewHistorySource> m_history;
    AppState& m_appState;
    QPointer<QWidget> m_dialogParent;
    Confirm m_confirm = &NavigatorSidebarHistory::askToRestore;
    std::optional<QUrl> m_url;
    QList<NoteRevision> m_revisions;
    quint64 m_generation = 0;
};
