#pragma once

#include "MirelNotes/Ui/AppState.h"
#include "RevisionNoteHost.h"
#include "RevisionSnapshotSource.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

// The state of the revision-history window without its widgets: the snapshots
// of the note shown, the one selected, the mode and its content, the texts and
// button states, and the restore. The note is the one selected when loading;
// everything later uses it, whatever the shade selects meanwhile.
class RevisionHistoryModel {
public:
    using Toast = std::function<void(const QString& message, ToastKind kind)>;
    enum class RestoreOutcome { nothing, restored, failed };

    RevisionHistoryModel(RevisionSnapshotSource& source, RevisionNoteHost& host, Toast toast);

    // Takes the selected note and its snapshots, selects the newest and fills
    // the content; without a selected note, no snapshots.
    void load();

    const std::optional<QUrl>& noteURL() const { return m_noteURL; }
    const QList<Snapshot>& snapshots() const { return m_snapshots; }
    int currentIndex() const { return m_currentIndex; }
    std::optional<Snapshot> currentSnapshot() const;

    // One step older (-1) or newer (+1); false, and nothing changes, past an end.
    bool navigate(int delta);
    // Selects `index`; false when it is out of range or already selected.
    bool select(int index);
    // The snapshot under x on a track of `width` with `count` dots: halves round
    // away from zero, positions outside the track take its ends. Nothing on a
    // track under 1 px wide, where no position means anything.
    static std::optional<int> sliderIndex(double x, double width, int count);

    bool showDiff() const { return m_showDiff; }
    // Recomputes the content even when the mode stays.
    void setShowDiff(bool showDiff);
    // The last snapshot text that could be read; empty before any.
    const QString& previewText() const { return m_previewText; }
    const QList<DiffLine>& diffLines() const { return m_diffLines; }

    // The current snapshot's medium date and short time; empty without one.
    QString formattedTimestamp() const;
    // "(trigger)" of the current snapshot; empty without one.
    QString triggerText() const;
    // "N version(s)", and " · oldest: <date>" with snapshots.
    QString versionLine() const;
    bool canGoOlder() const;
    bool canGoNewer() const;
    bool canRestore() const { return !m_snapshots.isEmpty(); }

    // Writes the current snapshot over the note after capturing the note's
    // present text; the toast tells the outcome.
    RestoreOutcome restore();

private:
    void updateContent();
    bool isOpenNote() const;
    // What the note holds now: the editor's text while it is the open, readable
    // note, else its file's.
    std::optional<QString> presentText() const;
    RestoreOutcome fail();

    RevisionSnapshotSource& m_source;
    RevisionNoteHost& m_host;
    Toast m_toast;
    std::optional<QUrl> m_noteURL;
    QList<Snapshot> m_snapshots;
    int m_currentIndex = 0;
    bool m_showDiff = false;
    QString m_previewText;
    QList<DiffLine> m_diffLines;
};
