#include "PreviewPaneNode.h"

#include "MirelNotesCore/History/NoteHistoryDiff.h"
#include "MirelNotesCore/Notes/NoteFileCodec.h"
#include "MirelNotesCore/Platform/AppLogger.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QThreadPool>

struct PreviewPaneNode::Result {
    QString text;
    std::optional<DocumentStructure> structure;
    std::vector<DiffEntry> rows;
    GutterMarks marks;
    int revisionCount = 0;
};

struct PreviewPaneNode::Job {
    QPointer<PreviewPaneNode> node;
    std::shared_ptr<std::atomic<bool>> cancelled;
    QUrl url;
    QString name;
    QList<FileTreeConfig> fileTrees;
    PreviewStores stores;
};

namespace {

double nowSeconds()
{
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

} // namespace

PreviewPaneNode::PreviewPaneNode(QObject* parent) : PreviewPaneNode(Delays{}, parent) {}

PreviewPaneNode::PreviewPaneNode(Delays delays, QObject* parent) : QObject(parent), m_delays(delays)
{
    m_spinnerTimer.setSingleShot(true);
    m_hashTimer.setSingleShot(true);
    connect(&m_spinnerTimer, &QTimer::timeout, this, [this] { setShowSpinner(true); });
    connect(&m_hashTimer, &QTimer::timeout, this, [this] {
        if (m_hashWork)
            std::exchange(m_hashWork, {})();
    });
}

PreviewPaneNode::~PreviewPaneNode()
{
    cancelLoad();
}

void PreviewPaneNode::cancelLoad()
{
    if (m_loadCancelled)
        m_loadCancelled->store(true);
}

void PreviewPaneNode::load(const QUrl& url, bool isKeyRepeat, const PreviewStores& stores,
                           const QList<FileTreeConfig>& fileTrees)
{
    cancelLoad();
    if (stores.notes)
        stores.notes->cancelDiffScan();
    resetForLoad(url);
    if (isKeyRepeat)
        m_spinnerTimer.start(m_delays.spinner);
    m_loadCancelled = std::make_shared<std::atomic<bool>>(false);
    Job job{this, m_loadCancelled, url, QFileInfo(url.path()).fileName(), fileTrees, stores};
    QThreadPool::globalInstance()->start([job = std::move(job)] { runLoad(job); });
}

void PreviewPaneNode::resetForLoad(const QUrl& url)
{
    if (m_url != url || m_url.isEmpty()) {
        if (m_content) {
            m_content.reset();
            emit contentChanged();
        }
        if (m_structure) {
            m_structure.reset();
            emit structureChanged();
        }
    }
    if (m_url != url) {
        m_url = url;
        emit urlChanged();
    }
    setLineMarks({});
    if (PreviewPaneViewHooks* hooks = view())
        hooks->setGutterMarks({});
    m_hashTimer.stop();
    m_hashWork = {};
    hideSpinner();
    resetCurrentDiffIndex();
    m_selectionTime = nowSeconds();
    emit selectionTimeChanged();
}

// Runs on a worker thread with copies only; every costly step first checks
// whether a later load has cancelled this one.
void PreviewPaneNode::runLoad(const Job& job)
{
    const std::atomic<bool>& cancelled = *job.cancelled;
    if (!job.stores.history || cancelled)
        return;
    job.stores.history->cancelLowPriorityOp();
    if (cancelled)
        return;
    const QString path = job.url.toLocalFile();
    Result result;
    result.text = NoteFileCodec::readFileText(path);
    if (!result.text.isEmpty())
        result.structure = DocumentStructure::scan(result.text);
    if (cancelled)
        return;
    AppLogger::log(QStringLiteral("PreviewPaneNode: %1 \u2014 fetching revisions").arg(job.name),
                   QStringLiteral("navigator"), LogEntry::Level::info);
    const QList<NoteRevision> revisions = job.stores.history->revisions(path, job.fileTrees);
    if (cancelled)
        return;
    result.revisionCount = int(revisions.size());
    result.rows = NoteHistoryDiff::rows(
        result.text, revisions,
        [&](const NoteRevision& revision) { return job.stores.history->content(path, job.fileTrees, revision); },
        cancelled);
    if (!result.rows.empty())
        result.marks = gutterMarks(result.rows);
    if (cancelled)
        return;
    // The application object as context: the node may go away at any moment.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [job, result = std::move(result)]() mutable {
            if (job.node)
                job.node->publish(job.cancelled, std::move(result), job.stores, job.fileTrees);
        },
        Qt::QueuedConnection);
}

void PreviewPaneNode::publish(const std::shared_ptr<std::atomic<bool>>& cancelled, Result result,
                              const PreviewStores& stores, const QList<FileTreeConfig>& fileTrees)
{
    if (*cancelled)
        return;
    const bool unchanged = m_content && *m_content == result.text;
    const int count = NoteHistoryDiff::changedLines(result.rows);
    if (m_content != result.text) {
        m_content = result.text;
        emit contentChanged();
    }
    m_structure = std::move(result.structure);
    emit structureChanged();
    setLineMarks(result.marks);
    m_diffEntries = std::move(result.rows);
    emit diffEntriesChanged();
    if (PreviewPaneViewHooks* hooks = view())
        hooks->setGutterMarks(m_lineMarks);
    if (m_revisionCount != result.revisionCount) {
        m_revisionCount = result.revisionCount;
        emit revisionCountChanged();
    }
    if (!result.text.isEmpty()) {
        if (stores.notes)
            stores.notes->notePreviewedURL(m_url);
        if (stores.history)
            stores.history->record(m_url.toLocalFile(), fileTrees, result.text);
        m_hashWork = [notes = stores.notes, url = m_url, text = result.text] {
            if (notes)
                notes->recordPreviewedContent(url, text);
        };
        m_hashTimer.start(m_delays.seenHash);
    }
    // With new text the spinner stays until the view reports its render.
    if (result.text.isEmpty() || unchanged)
        hideSpinner();
    QMetaObject::invokeMethod(
        this, [this, cancelled, stores, count] { publishCount(cancelled, stores, count); }, Qt::QueuedConnection);
}

void PreviewPaneNode::publishCount(const std::shared_ptr<std::atomic<bool>>& cancelled, const PreviewStores& stores,
                                   int count)
{
    if (!*cancelled && stores.notes)
        stores.notes->setPreviewDiffCount(m_url, count);
}

void PreviewPaneNode::noteRendered(std::optional<double> ms)
{
    m_lastRenderMs = ms;
    emit lastRenderMsChanged();
    if (m_selectionTime != 0) {
        m_lastWallMs = (nowSeconds() - m_selectionTime) * 1000.0;
        emit lastWallMsChanged();
        m_selectionTime = 0;
        emit selectionTimeChanged();
    }
    hideSpinner();
}

void PreviewPaneNode::hideSpinner()
{
    m_spinnerTimer.stop();
    setShowSpinner(false);
}

void PreviewPaneNode::setShowSpinner(bool show)
{
    if (m_showSpinner == show)
        return;
    m_showSpinner = show;
    emit showSpinnerChanged();
}

void PreviewPaneNode::setLineMarks(GutterMarks marks)
{
    if (m_lineMarks == marks)
        return;
    m_lineMarks = std::move(marks);
    emit lineMarksChanged();
}

void PreviewPaneNode::setPreviewMode(PreviewMode mode)
{
    if (m_previewMode == mode)
        return;
    m_previewMode = mode;
    emit previewModeChanged();
}

void PreviewPaneNode::setShowLineNumbers(bool show)
{
    if (m_showLineNumbers == show)
        return;
    m_showLineNumbers = show;
    emit showLineNumbersChanged();
}

void PreviewPaneNode::setShowDiffMarkers(bool show)
{
    if (m_showDiffMarkers == show)
        return;
    m_showDiffMarkers = show;
    emit showDiffMarkersChanged();
}

void PreviewPaneNode::setVisibleLines(VisibleLines lines)
{
    lines.last = std::max(lines.first, lines.last);
    if (m_visibleLines == lines)
        return;
    m_visibleLines = lines;
    emit visibleLinesChanged();
}

void PreviewPaneNode::resetCurrentDiffIndex()
{
    if (!m_currentDiffIndex)
        return;
    m_currentDiffIndex.reset();
    emit currentDiffIndexChanged();
}

void PreviewPaneNode::attachView(QObject* view)
{
    m_view = view;
}

PreviewPaneViewHooks* PreviewPaneNode::view() const
{
    return dynamic_cast<PreviewPaneViewHooks*>(m_view.data());
}

void PreviewPaneNode::navigateDiff(bool forward)
{
    const std::optional<qint64> index = DiffNavigation::nextIndex(m_lineMarks.size(), m_currentDiffIndex, forward);
    if (!index)
        return;
    m_currentDiffIndex = index;
    emit currentDiffIndexChanged();
    centreLine(std::next(m_lineMarks.begin(), *index).key());
}

void PreviewPaneNode::scrollToNearestDiffAbove()
{
    if (const std::optional<qint64> line = DiffNavigation::nearestAbove(m_lineMarks, m_visibleLines))
        centreLine(*line);
}

void PreviewPaneNode::scrollToNearestDiffBelow()
{
    if (const std::optional<qint64> line = DiffNavigation::nearestBelow(m_lineMarks, m_visibleLines))
        centreLine(*line);
}

void PreviewPaneNode::centreLine(qint64 line)
{
    PreviewPaneViewHooks* hooks = view();
    if (!hooks || line <= 0)
        return;
    hooks->centreOnOffset(DiffNavigation::lineStartOffset(m_content.value_or(QString()), line));
}

qint64 PreviewPaneNode::diffAboveCount() const
{
    return DiffNavigation::countAbove(m_lineMarks, m_visibleLines);
}

qint64 PreviewPaneNode::diffBelowCount() const
{
    return DiffNavigation::countBelow(m_lineMarks, m_visibleLines);
}

QList<DiffMarkKind> PreviewPaneNode::diffMarkKinds(bool above) const
{
    return DiffNavigation::kinds(m_lineMarks, m_visibleLines, above);
}
