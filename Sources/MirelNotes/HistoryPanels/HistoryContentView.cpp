/*
 * Shows a note's revisions with a diff of the picked ones and offers to restore a single pick.
 * Taps and new inputs change m_picks or m_inputs, then recomputeDiff sends a self-contained job to
 * the global thread pool. runDiff fetches the texts and computes rows there, and queues the result
 * back to the GUI thread for applyDiff. m_request numbers the comparisons, so that only the result
 * matching the latest number is shown; refreshPane derives what is visible from the current state.
 */
#include "MirelNotes/HistoryPanels/HistoryContentView.h"

#include "MirelNotes/HistoryPanels/DiffListModel.h"
#include "MirelNotes/HistoryPanels/HistoryDiffRowDelegate.h"
#include "MirelNotes/HistoryPanels/RevisionRowDelegate.h"
#include "MirelNotes/HistoryPanels/RevisionTextCache.h"
#include "MirelNotes/Ui/BusySpinner.h"
#include "MirelNotes/Ui/Hairline.h"
#include "MirelNotes/Ui/ShadeStyle.h"

#include "MirelNotesCore/Navigator/PreviewSources.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QStackedLayout>
#include <QThreadPool>
#include <QVBoxLayout>

// Everything a worker needs, copied or shared, so that it reads no panel member while the GUI
// thread changes them. The shared pointers keep the source and the cache alive even if the panel
// goes first; the weak panel pointer is tested only back on the GUI thread.
struct HistoryContentView::DiffJob {
    QPointer<HistoryContentView> panel;
    quint64 request = 0;
    std::shared_ptr<PreviewHistorySource> history;
    std::shared_ptr<RevisionTextCache> texts;
    QString path;
    QList<FileTreeConfig> fileTrees;
    HistoryPicks::Comparison comparison;
};

namespace {

// Lines are collected as they are made so that setColors can recolour them all.
Hairline* historyHairline(QWidget* parent, QList<Hairline*>& lines)
{
    auto* line = new Hairline(Qt::Horizontal, parent);
    lines.append(line);
    return line;
}

} // namespace

HistoryContentView::HistoryContentView(Inputs inputs, std::shared_ptr<PreviewHistorySource> history,
                                                         RestoreAction onRestore, QWidget* parent)
    : QWidget(parent)
    , m_inputs(std::move(inputs))
    , m_history(std::move(history))
    , m_onRestore(std::move(onRestore))
{
    setObjectName(QStringLiteral("navigatorHistoryContentView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* listSection = new QWidget(this);
    listSection->setMaximumHeight(listMaximumHeight);
    auto* listLayout = new QVBoxLayout(listSection);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(0);
    m_count = new QLabel(listSection);
    m_count->setFont(ShadeStyle::font(10));
    m_count->setContentsMargins(12, 5, 12, 5);
    listLayout->addWidget(m_count);
    listLayout->addWidget(historyHairline(listSection, m_hairlines));
    m_list = new QListWidget(listSection);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setAttribute(Qt::WA_TranslucentBackground);
    m_list->viewport()->setAutoFillBackground(false);
    // The delegate asks m_picks for the state of a row, so a changed pick needs only a repaint of
    // the viewport, not new items.
    m_rowDelegate = new RevisionRowDelegate([this](const QString& id) { return m_picks.isPicked(id); }, m_list);
    m_list->setItemDelegate(m_rowDelegate);
    connect(m_list, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { tapRow(item->data(RevisionRowDelegate::idRole).toString()); });
    listLayout->addWidget(m_list, 1);
    layout->addWidget(listSection, 1);
    layout->addWidget(historyHairline(this, m_hairlines));

    auto* header = new QWidget(this);
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(12, 6, 12, 6);
    headerLayout->setSpacing(8);
    m_title = new QLabel(header);
    m_title->setFont(ShadeStyle::font(11));
    // Ignoring the width hint keeps a long comparison title from forcing the panel wider.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    headerLayout->addWidget(m_title, 1);
    m_restore = new QPushButton(QStringLiteral("Restore this version"), header);
    m_restore->setFont(ShadeStyle::font(11));
    m_restore->setVisible(false);
    connect(m_restore, &QPushButton::clicked, this, &HistoryContentView::restorePicked);
    headerLayout->addWidget(m_restore);
    layout->addWidget(header);
    layout->addWidget(historyHairline(this, m_hairlines));

    auto* pane = new QWidget(this);
    // The order of adding pages matters: refreshPane selects index 0 for the rows and 1 for the
    // spinner.
    m_paneStack = new QStackedLayout(pane);
    m_rowsPage = new QWidget(pane);
    auto* rowsLayout = new QVBoxLayout(m_rowsPage);
    rowsLayout->setContentsMargins(0, 0, 0, 0);
    rowsLayout->setSpacing(0);
    m_empty = new QLabel(m_rowsPage);
    m_empty->setFont(ShadeStyle::font(11));
    m_empty->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_empty->setWordWrap(true);
    m_empty->setContentsMargins(12, 24, 12, 0);
    rowsLayout->addWidget(m_empty);
    m_diffModel = new DiffListModel(this);
    m_diffList = new QListView(m_rowsPage);
    m_diffList->setModel(m_diffModel);
    m_diffList->setFrameShape(QFrame::NoFrame);
    m_diffList->setSelectionMode(QAbstractItemView::NoSelection);
    m_diffList->setFocusPolicy(Qt::NoFocus);
    m_diffList->setAttribute(Qt::WA_TranslucentBackground);
    m_diffList->viewport()->setAutoFillBackground(false);
    m_diffList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_diffDelegate = new HistoryDiffRowDelegate(*m_diffModel, m_diffList);
    m_diffList->setItemDelegate(m_diffDelegate);
    rowsLayout->addWidget(m_diffList, 1);
    m_paneStack->addWidget(m_rowsPage);
    auto* loadingPage = new QWidget(pane);
    auto* loadingLayout = new QVBoxLayout(loadingPage);
    m_spinner = new BusySpinner(loadingPage);
    loadingLayout->addWidget(m_spinner, 0, Qt::AlignCenter);
    m_paneStack->addWidget(loadingPage);
    layout->addWidget(pane, 2);

    // Both calls need every widget, delegate and hairline above to exist. resetForNote also
    // creates m_texts and may already start the first comparison.
    setColors(true, QColor::fromRgbF(0.2f, 0.5f, 1.0f));
    resetForNote();
}

HistoryContentView::~HistoryContentView() = default;

const std::vector<DiffEntry>& HistoryContentView::diffEntries() const
{
    return m_diffModel->entries();
}

QString HistoryContentView::diffLabel() const
{
    return m_label;
}

// A different URL is a full reset. For the same note the picks survive the rebuilding of the rows,
// because they are kept by id in m_picks and not in the list items.
void HistoryContentView::setInputs(Inputs inputs)
{
    if (inputs.url != m_inputs.url) {
        m_inputs = std::move(inputs);
        resetForNote();
        return;
    }
    // Both conditions compare the old state with the new inputs, so they are worked out before the
    // move replaces m_inputs.
    const bool firstList = !m_listArrived && !inputs.revisions.isEmpty();
    const bool currentTextChanged = inputs.currentContent != m_inputs.currentContent;
    m_inputs = std::move(inputs);
    rebuildRows();
    if (firstList) {
        m_listArrived = true;
        selectLatest();
    } else if (currentTextChanged && comparesCurrentText()) {
        recomputeDiff(); // a restore or another program's write: never the old text's lines
    }
    refreshPane();
}

void HistoryContentView::setColors(bool dark, const QColor& accent)
{
    m_dark = dark;
    m_rowDelegate->setColors(dark, accent);
    m_diffDelegate->setDark(dark);
    for (QLabel* label : {m_count, m_title, m_empty}) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, ShadeStyle::secondaryText(dark));
        label->setPalette(palette);
    }
    QColor hairline = ShadeStyle::primaryText(dark);
    hairline.setAlphaF(0.1f);
    for (Hairline* line : std::as_const(m_hairlines))
        line->setColor(hairline);
    m_list->viewport()->update();
    m_diffList->viewport()->update();
}

// Puts the panel in the state of a freshly opened note, using the m_inputs already stored. The
// constructor and a change of URL both come through here.
void HistoryContentView::resetForNote()
{
    // Comparisons still running for the previous note now carry an outdated number, and applyDiff
    // drops their rows.
    ++m_request;
    // A fresh cache instead of a cleared one: jobs under way hold the old one through their shared
    // pointer, so a late text of the previous note cannot land among the new note's. It has to
    // exist before refreshPane, which reads it.
    m_texts = std::make_shared<RevisionTextCache>();
    m_picks.clear();
    m_label.clear();
    m_diffModel->setEntries({});
    m_loading = false;
    // An empty list leaves this false, so the first non-empty one for the same note makes
    // setInputs pick the latest version.
    m_listArrived = !m_inputs.revisions.isEmpty();
    rebuildRows();
    selectLatest();
    refreshPane();
}

void HistoryContentView::selectLatest()
{
    m_picks.selectLatest(m_inputs.revisions);
    recomputeDiff();
    m_list->viewport()->update();
}

// A lone pick counts as compared with the current text; with two picks, one of them has to be the
// "Current" row. With no pick there is nothing to refresh.
bool HistoryContentView::comparesCurrentText() const
{
    return m_picks.selectedID() && (!m_picks.secondID() || m_picks.isPicked(HistoryPicks::currentID));
}

void HistoryContentView::tapRow(const QString& id)
{
    if (m_picks.tap(id) == HistoryPicks::TapResult::cleared) {
        // Nothing is asked for any more: a comparison still running is not shown.
        ++m_request;
        m_loading = false;
        m_diffModel->setEntries({});
        m_label.clear();
    } else {
        recomputeDiff();
    }
    m_list->viewport()->update();
    refreshPane();
}

// Starts the comparison the picks ask for, or empties the pane when they give none. Needs m_picks
// and m_inputs up to date, as both are copied into the job here.
void HistoryContentView::recomputeDiff()
{
    const std::optional<HistoryPicks::Comparison> comparison =
        m_picks.comparison(m_inputs.revisions, m_inputs.currentContent);
    // Raised even when nothing is compared, so that a running job cannot fill the emptied pane. If
    // job 4 is running and a tap starts job 5, the result of 4 is ignored and the spinner stays
    // until 5 arrives.
    ++m_request;
    if (!comparison) {
        m_loading = false;
        m_diffModel->setEntries({});
        m_label.clear();
        refreshPane();
        return;
    }
    m_loading = true;
    // The braces fill DiffJob in the order of its fields; a field added or moved there has to be
    // matched here.
    DiffJob job{this, m_request, m_history, m_texts, m_inputs.url.toLocalFile(), m_inputs.fileTrees, *comparison};
    QThreadPool::globalInstance()->start([job = std::move(job)] { runDiff(job); });
    refreshPane();
}

// Runs on a pool thread. It is static and works only from the job, so it has no access to the
// panel's widgets.
void HistoryContentView::runDiff(const DiffJob& job)
{
    const auto sideText = [&job](const HistoryPicks::Side& side) {
        // A side without a revision carries its text with it and needs no lookup.
        if (!side.revision)
            return side.text;
        const NoteRevision revision = *side.revision;
        const std::optional<QString> text = job.texts->text(revision.id, [&job, &revision] {
            return job.history ? job.history->content(job.path, job.fileTrees, revision) : std::nullopt;
        });
        // A version without a text, whether it has no source or could not be read, is compared as
        // empty.
        return text.value_or(QString());
    };
    const QString oldText = sideText(job.comparison.oldSide);
    const QString newText = sideText(job.comparison.newSide);
    std::vector<DiffEntry> rows = computeUnifiedDiff(oldText, newText, 3);
    const QString title = HistoryPicks::title(job.comparison.oldSide.label, job.comparison.newSide.label);
    // Queued to the application object and not to the panel, which may be destroyed by now. The
    // check of the weak pointer then runs on the GUI thread, where the panel lives, so it cannot
    // vanish between check and call. The lambda is mutable so that the rows can be moved out
    // instead of copied.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [panel = job.panel, request = job.request, rows = std::move(rows), title]() mutable {
            if (panel)
                panel->applyDiff(request, std::move(rows), title);
        },
        Qt::QueuedConnection);
}

// Runs on the GUI thread. An outdated result leaves rows, title and m_loading alone, since those
// belong to the newer request, and diffApplied is not emitted for it.
void HistoryContentView::applyDiff(quint64 request, std::vector<DiffEntry> rows, const QString& title)
{
    if (request != m_request) {
        // An older comparison: its texts may still offer restoring.
        refreshPane();
        return;
    }
    m_diffModel->setEntries(std::move(rows));
    m_label = title;
    m_loading = false;
    refreshPane();
    Q_EMIT diffApplied();
}

// Makes the list anew from m_inputs, with the "Current" row first even when there are no
// revisions. Each item carries the id that tapRow receives on a click.
void HistoryContentView::rebuildRows()
{
    m_count->setText(HistoryPicks::countText(m_inputs.revisions.size()));
    m_list->clear();
    auto* current = new QListWidgetItem(QStringLiteral("Current"), m_list);
    current->setData(RevisionRowDelegate::idRole, HistoryPicks::currentID);
    current->setData(RevisionRowDelegate::isCurrentRole, true);
    for (const NoteRevision& revision : m_inputs.revisions) {
        auto* item = new QListWidgetItem(revision.summary, m_list);
        item->setData(RevisionRowDelegate::idRole, revision.id);
        item->setData(RevisionRowDelegate::dateRole, HistoryPicks::dateText(revision));
    }
}

// Brings title, restore button, page and empty message in line with the state. It changes no state
// itself, so calling it twice is harmless, as happens after a tap that starts a comparison.
void HistoryContentView::refreshPane()
{
    m_title->setText(m_label);
    const std::optional<QString>& selected = m_picks.selectedID();
    // The restore button depends on the text having been fetched, so it can appear only once a
    // worker has read the version.
    m_restore->setVisible(
        HistoryPicks::canRestore(selected, m_picks.secondID(), selected && m_texts->hasText(*selected)));
    m_paneStack->setCurrentIndex(m_loading ? 1 : 0);
    const bool noRows = m_diffModel->entries().empty();
    m_empty->setText(HistoryPicks::emptyMessage(!m_inputs.revisions.isEmpty()));
    m_empty->setVisible(noRows);
    m_diffList->setVisible(!noRows);
}

// Tests the picks again at the click instead of relying on the button's visibility. The "Current"
// row and a pair of picks have no single version to restore.
void HistoryContentView::restorePicked()
{
    const std::optional<QString>& selected = m_picks.selectedID();
    if (!selected || *selected == HistoryPicks::currentID || m_picks.secondID())
        return;
    const std::optional<QString> text = m_texts->knownText(*selected);
    // The panel changes nothing itself here: the host gets the URL and text, and a changed current
    // text comes back through setInputs.
    if (text && m_onRestore)
        m_onRestore(m_inputs.url, *text);
}
