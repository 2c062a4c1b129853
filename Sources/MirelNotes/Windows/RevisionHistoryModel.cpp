/*
 * Holds one note's snapshots and a selected index, and derives from them what the window shows.
 * load() must come first, as it fixes the note and the list; navigate() and select() then move the
 * index, and updateContent() refills the preview text or the diff lines, whichever the mode asks
 * for. restore() flushes, captures, writes and reloads in that order. Source and host are held by
 * reference and must outlive the model.
 */
#include "RevisionHistoryModel.h"

#include "MirelNotes/Ui/DateStyles.h"

#include <algorithm>
#include <cmath>

namespace {

const QString revisionRestoreFailedText = QStringLiteral("Restore failed");

} // namespace

// The toast is called without a test, so it must not be empty.
RevisionHistoryModel::RevisionHistoryModel(RevisionSnapshotSource& source, RevisionNoteHost& host, Toast toast)
    : m_source(source)
    , m_host(host)
    , m_toast(std::move(toast))
{
}

void RevisionHistoryModel::load()
{
    m_noteURL = m_host.selectedURL();
    m_snapshots = m_noteURL ? m_source.snapshots(m_noteURL->toLocalFile()) : QList<Snapshot>();
    m_currentIndex = 0;
    if (m_snapshots.isEmpty())
        return;
    // Relies on the source listing the oldest first: the last index is the newest, and
    // versionLine() takes the oldest date from the front.
    m_currentIndex = int(m_snapshots.size()) - 1;
    updateContent();
}

std::optional<Snapshot> RevisionHistoryModel::currentSnapshot() const
{
    // Covers the empty list too, where the index rests at 0 and 0 >= 0 gives none.
    if (m_currentIndex < 0 || m_currentIndex >= m_snapshots.size())
        return std::nullopt;
    return m_snapshots.at(m_currentIndex);
}

bool RevisionHistoryModel::navigate(int delta)
{
    return select(m_currentIndex + delta);
}

// Also does the bounds check for navigate(): with 3 snapshots and index 2, a step of +1 asks for 3
// and is refused here.
bool RevisionHistoryModel::select(int index)
{
    if (index < 0 || index >= m_snapshots.size() || index == m_currentIndex)
        return false;
    m_currentIndex = index;
    updateContent();
    return true;
}

std::optional<int> RevisionHistoryModel::sliderIndex(double x, double width, int count)
{
    // A narrower track would divide by zero and turn NaN into an index.
    if (count < 1 || !(width >= 1) || std::isnan(x))
        return std::nullopt;
    // With 5 dots on a 100 px track, x = 37.5 gives 0.375, and 4 * 0.375 = 1.5 rounds to index 2;
    // x = -10 is clamped to 0 and gives the first dot.
    const double fraction = std::clamp(x, 0.0, width) / width;
    // std::round takes halves away from zero; rint would take them to even.
    const int index = int(std::round((count - 1) * fraction));
    return std::clamp(index, 0, count - 1);
}

void RevisionHistoryModel::setShowDiff(bool showDiff)
{
    m_showDiff = showDiff;
    updateContent();
}

// Refreshes the current mode's result only; the other one goes stale until setShowDiff() switches
// to it and calls this again.
void RevisionHistoryModel::updateContent()
{
    const std::optional<Snapshot> snapshot = currentSnapshot();
    if (!m_noteURL || !snapshot)
        return;
    const QString path = m_noteURL->toLocalFile();
    if (m_showDiff) {
        m_diffLines = m_source.diffFromPrevious(*snapshot, m_snapshots, path);
        return;
    }
    // An unreadable snapshot keeps what was shown before.
    if (std::optional<QString> text = m_source.content(*snapshot, path))
        m_previewText = std::move(*text);
}

QString RevisionHistoryModel::formattedTimestamp() const
{
    const std::optional<Snapshot> snapshot = currentSnapshot();
    return snapshot ? DateStyles::mediumDateShortTime(snapshot->date()) : QString();
}

QString RevisionHistoryModel::triggerText() const
{
    const std::optional<Snapshot> snapshot = currentSnapshot();
    return snapshot ? QLatin1Char('(') + snapshot->trigger + QLatin1Char(')') : QString();
}

QString RevisionHistoryModel::versionLine() const
{
    const qsizetype count = m_snapshots.size();
    QString line = QString::number(count) + (count == 1 ? QStringLiteral(" version") : QStringLiteral(" versions"));
    if (count > 0)
        line += QStringLiteral(" · oldest: ") + DateStyles::mediumDate(m_snapshots.first().date());
    return line;
}

bool RevisionHistoryModel::canGoOlder() const
{
    return !m_snapshots.isEmpty() && m_currentIndex > 0;
}

bool RevisionHistoryModel::canGoNewer() const
{
    return !m_snapshots.isEmpty() && m_currentIndex < m_snapshots.size() - 1;
}

// The first test matters when nothing is selected anywhere: two empty optionals compare equal.
bool RevisionHistoryModel::isOpenNote() const
{
    return m_noteURL && m_host.selectedURL() == m_noteURL;
}

// Needs m_noteURL to hold a value; restore() checks that before it calls.
std::optional<QString> RevisionHistoryModel::presentText() const
{
    if (isOpenNote() && !m_host.isReadOnly())
        return m_host.editingContent();
    return m_host.fileText(*m_noteURL);
}

// The restore writes only the remembered note. A text that cannot be captured
// first is never overwritten: nothing could bring it back.
RevisionHistoryModel::RestoreOutcome RevisionHistoryModel::restore()
{
    const std::optional<Snapshot> snapshot = currentSnapshot();
    if (!m_noteURL || !snapshot)
        return RestoreOutcome::nothing;
    const bool open = isOpenNote();
    // A pending save landing after the restore would undo it.
    if (open && m_host.flushSave() != FlushResult::clean)
        return fail();
    const std::optional<QString> present = presentText();
    if (!present)
        return fail();
    const QString path = m_noteURL->toLocalFile();
    m_source.captureSnapshot(path, *present, SnapshotTrigger::preRestore);
    // A filled optional is the error, so true here means failure.
    if (m_source.restore(*snapshot, path))
        return fail();
    // A fresh load: no save and no outside-change check follows the write.
    if (open)
        m_host.reloadActiveDocument();
    // The list is not reloaded after the capture, so the index still names the restored snapshot
    // and the toast gives its date.
    m_toast(QStringLiteral("Restored to ") + formattedTimestamp(), ToastKind::success);
    return RestoreOutcome::restored;
}

RevisionHistoryModel::RestoreOutcome RevisionHistoryModel::fail()
{
    m_toast(revisionRestoreFailedText, ToastKind::warning);
    return RestoreOutcome::failed;
}
