/*
 * Builds the revision-history pane and mirrors a RevisionHistoryModel into its widgets. The
 * constructor makes all panes before it loads the model, because refreshChrome() and showContent()
 * write straight to the widgets the panes create. Afterwards a user action changes the model
 * first; then refreshChrome() updates buttons, labels and timeline, and showContent() fills and
 * picks the page. Restoring goes through a confirmation box, and success runs the close callback.
 * One store adapter serves the model as both snapshot source and note host.
 */
#include "RevisionHistoryView.h"

#include "RevisionTimeline.h"

#include "MirelNotes/Editor/Conflict/ConflictDiffModel.h"
#include "MirelNotes/Editor/Conflict/DiffRowDelegate.h"
#include "MirelNotes/Editor/EditorOptions.h"
#include "MirelNotes/Preview/PreviewTextView.h"
#include "MirelNotes/Renderer/QTextEditRenderTarget.h"
#include "MirelNotes/Renderer/WYSIWYGRenderer.h"
#include "MirelNotes/Ui/AppState.h"
#include "MirelNotes/Ui/Divider.h"
#include "MirelNotes/Ui/MessageBoxTitleRoom.h"
#include "MirelNotes/Ui/ShadeStyle.h"
#include "MirelNotes/Ui/SymbolIcons.h"

#include "MirelNotesCore/Settings/AppPreferences.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The values double as page indexes in m_content, so the constructor has to insert the pages in
// this order.
enum RevisionContentPage { revisionEmptyPage, revisionPreviewPage, revisionDiffPage };
constexpr int revisionModeWidth = 70; // two segments of a 140 px switch
constexpr int revisionChevronSize = 14;

// Scales the alpha the colour already has: 0.6 faded by 0.5 becomes 0.3. Setting the opacity
// outright could make a translucent theme colour stronger.
QColor fadedRevisionColor(QColor color, double opacity)
{
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

// The snapshot text in the shade editor's inset: 24 px beside, 16 above and below.
EditorOptions revisionPreviewOptions()
{
    EditorOptions options;
    options.readOnly = true;
    options.editorMargin = 12;
    options.editorVerticalInset = 16;
    return options;
}

} // namespace

// The toast callback keeps a reference to appState, which must therefore outlive the model. The
// dark flag is read once here, before the panes are built, since their colours are chosen from it
// as they are made.
RevisionHistoryView::RevisionHistoryView(NoteStore& store, AppState& appState, const TextViewServices& textViews,
                                         std::function<void()> onClose, QWidget* parent)
    : QWidget(parent)
    , m_prefs(textViews.prefs)
    , m_host(store)
    , m_model(m_host, m_host,
              [&appState](const QString& message, ToastKind kind) { appState.toast(message, 3, kind); })
    , m_onClose(std::move(onClose))
    , m_dark(appState.isDarkTheme())
{
    applyBackground();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Keeps the layout from forcing the panes' combined minimum size on the view; the zero minimum
    // size of m_content further down serves the same end.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    layout->addWidget(makeHeader());
    const QColor rule = fadedRevisionColor(ShadeStyle::secondaryText(m_dark), 0.4);
    layout->addWidget(makeDivider(Qt::Horizontal, rule, this));
    m_content = new QStackedWidget(this);
    m_content->insertWidget(revisionEmptyPage, makeEmptyState());
    m_preview = new PreviewTextView(appState, textViews, revisionPreviewOptions(), m_content);
    m_preview->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_content->insertWidget(revisionPreviewPage, m_preview);
    m_content->insertWidget(revisionDiffPage, makeDiffPane());
    m_content->setMinimumSize(0, 0);
    layout->addWidget(m_content, 1);
    layout->addWidget(makeDivider(Qt::Horizontal, rule, this));
    layout->addWidget(makeTimeline());
    m_model.load();
    refreshChrome();
    showContent();
}

// The window follows the theme: its body colour behind every pane.
void RevisionHistoryView::applyBackground()
{
    QPalette colors = palette();
    colors.setColor(QPalette::Window, ShadeStyle::themeBackground(m_prefs.theme()));
    // Child views that inherit this palette paint their background with Base; a transparent one
    // lets the theme colour behind them show.
    colors.setColor(QPalette::Base, Qt::transparent);
    setPalette(colors);
    setAutoFillBackground(true);
}

// The view is only the first parent: the layout a label is added to moves it to the widget that
// layout belongs to.
QLabel* RevisionHistoryView::makeLabel(int pixelSize, QFont::Weight weight, const QColor& color)
{
    auto* label = new QLabel(this);
    label->setFont(ShadeStyle::font(pixelSize, weight));
    QPalette colors = label->palette();
    colors.setColor(QPalette::WindowText, color);
    label->setPalette(colors);
    return label;
}

QWidget* RevisionHistoryView::makeHeader()
{
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(20, 16, 20, 12);
    row->setSpacing(12);
    const QColor primary = ShadeStyle::primaryText(m_dark);
    // The deltas are index steps. Snapshots run from oldest to newest, so the left chevron goes
    // back in time with -1.
    m_older = makeChevron(QStringLiteral("chevron.left"), primary, -1);
    m_newer = makeChevron(QStringLiteral("chevron.right"), primary, 1);
    row->addWidget(m_older);
    row->addWidget(m_newer);
    m_date = makeLabel(13, QFont::Medium, fadedRevisionColor(primary, 0.85));
    m_trigger = makeLabel(11, QFont::Normal, ShadeStyle::secondaryText(m_dark));
    row->addWidget(m_date);
    row->addWidget(m_trigger);
    row->addStretch();
    // A button group is exclusive by default, so checking one segment releases the other. The ids
    // are part of the contract: 0 is Preview and 1 is Diff in the click handler, previewButton()
    // and diffButton().
    m_modes = new QButtonGroup(header);
    auto* modes = new QHBoxLayout;
    modes->setSpacing(0);
    const QStringList titles{QStringLiteral("Preview"), QStringLiteral("Diff")};
    for (int id = 0; id < titles.size(); ++id) {
        auto* segment = new QPushButton(titles.at(id), header);
        segment->setCheckable(true);
        segment->setFixedWidth(revisionModeWidth);
        m_modes->addButton(segment, id);
        modes->addWidget(segment);
    }
    // Matches the model, which starts with the diff off. Checking a button from code sends no
    // idClicked, so chooseMode() does not run during construction.
    m_modes->button(0)->setChecked(true);
    connect(m_modes, &QButtonGroup::idClicked, this, [this](int id) { chooseMode(id == 1); });
    row->addLayout(modes);
    m_restore = new QPushButton(QStringLiteral("Restore"), header);
    m_restore->setDefault(true);
    connect(m_restore, &QPushButton::clicked, this, &RevisionHistoryView::confirmRestore);
    row->addWidget(m_restore);
    return header;
}

QToolButton* RevisionHistoryView::makeChevron(const QString& symbol, const QColor& color, int delta)
{
    auto* button = new QToolButton(this);
    button->setIcon(SymbolIcons::icon(symbol, color));
    button->setIconSize({revisionChevronSize, revisionChevronSize});
    button->setAutoRaise(true);
    connect(button, &QToolButton::clicked, this, [this, delta] { step(delta); });
    return button;
}

QWidget* RevisionHistoryView::makeEmptyState()
{
    m_empty = new QWidget(this);
    auto* column = new QVBoxLayout(m_empty);
    column->setSpacing(8);
    // This stretch and the one after the labels share the spare height, which holds the group in
    // the middle.
    column->addStretch();
    const QColor secondary = ShadeStyle::secondaryText(m_dark);
    QLabel* symbol = makeLabel(36, QFont::Normal, secondary);
    symbol->setPixmap(SymbolIcons::icon(QStringLiteral("clock.arrow.circlepath"), secondary).pixmap(36, 36));
    QLabel* title = makeLabel(14, QFont::Medium, secondary);
    title->setText(QStringLiteral("No revision history"));
    QLabel* hint = makeLabel(12, QFont::Normal, fadedRevisionColor(secondary, 0.7));
    hint->setText(QStringLiteral("Snapshots are saved automatically as you edit."));
    for (QLabel* label : {symbol, title, hint}) {
        label->setAlignment(Qt::AlignHCenter);
        column->addWidget(label);
    }
    column->addStretch();
    return m_empty;
}

QWidget* RevisionHistoryView::makeDiffPane()
{
    auto* pane = new QWidget(this);
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(12, 12, 12, 12);
    // Model and delegate each need a parent, since setModel() and setItemDelegate() take no
    // ownership.
    m_diffModel = new ConflictDiffModel(pane);
    m_diffList = new QListView(pane);
    m_diffList->setModel(m_diffModel);
    m_diffList->setUniformItemSizes(true); // thousands of rows lay out at once
    m_diffList->setSelectionMode(QAbstractItemView::NoSelection);
    m_diffList->setFrameShape(QFrame::NoFrame);
    // A bar that is always there keeps the row width the same for short and long diffs.
    m_diffList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_diffList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_diffList->setMinimumSize(0, 0);
    m_diffList->setItemDelegate(new DiffRowDelegate(m_dark, m_diffList));
    layout->addWidget(m_diffList);
    return pane;
}

QWidget* RevisionHistoryView::makeTimeline()
{
    auto* area = new QWidget(this);
    auto* column = new QVBoxLayout(area);
    // The dots reach past the track's ends by the timeline's own inset.
    column->setContentsMargins(20 - RevisionTimeline::endInset, 12, 20 - RevisionTimeline::endInset, 12);
    column->setSpacing(6);
    m_timeline = new RevisionTimeline(area);
    m_timeline->setColors(ShadeStyle::accent(m_prefs, 1), ShadeStyle::secondaryText(m_dark));
    connect(m_timeline, &RevisionTimeline::indexPicked, this, &RevisionHistoryView::pickIndex);
    column->addWidget(m_timeline);
    m_versions = makeLabel(11, QFont::Normal, ShadeStyle::secondaryText(m_dark));
    // Gives back the inset taken off the column's margins, so the text starts (20 - endInset) +
    // endInset = 20 px in, level with the header.
    m_versions->setContentsMargins(RevisionTimeline::endInset, 0, RevisionTimeline::endInset, 0);
    column->addWidget(m_versions);
    return area;
}

QAbstractButton* RevisionHistoryView::previewButton() const
{
    return m_modes->button(0);
}

QAbstractButton* RevisionHistoryView::diffButton() const
{
    return m_modes->button(1);
}

// The chrome is refreshed even when the model refuses the step, so the chevrons' enabled state
// always ends up matching the index.
void RevisionHistoryView::step(int delta)
{
    if (m_model.navigate(delta))
        showContent();
    refreshChrome();
}

// Picking the dot that is already selected stops here, so repeated picks of one dot do not load
// and render its snapshot again.
void RevisionHistoryView::pickIndex(int index)
{
    if (!m_model.select(index))
        return;
    refreshChrome();
    showContent();
}

// A click on the segment already checked still sends idClicked; the test drops it and saves
// reading the snapshot again.
void RevisionHistoryView::chooseMode(bool showDiff)
{
    if (showDiff == m_model.showDiff())
        return;
    m_model.setShowDiff(showDiff);
    showContent();
}

void RevisionHistoryView::confirmRestore()
{
    // The second test keeps another click on Restore from opening a box over the first.
    if (!m_model.canRestore() || m_confirmation)
        return;
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Restore this version?"),
                                QStringLiteral("Restore this version?"), QMessageBox::NoButton, this);
    box->setInformativeText(QStringLiteral("The current content will be replaced with this snapshot. "
                                           "A snapshot of the current version will be saved first."));
    // As the only button with the reject role, Cancel is also what the Escape key triggers.
    box->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    QPushButton* restore = box->addButton(QStringLiteral("Restore"), QMessageBox::DestructiveRole);
    makeRoomForTitle(*box);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Both buttons report here, so the clicked one is compared with the Restore button; Cancel
    // falls through and changes nothing.
    connect(box, &QMessageBox::buttonClicked, this, [this, restore](QAbstractButton* clicked) {
        if (clicked == restore)
            runRestore();
    });
    m_confirmation = box;
    // open() shows the box window-modal and returns at once, so the answer arrives in the handler
    // above. For the same reason the box lives on the heap and deletes itself on closing.
    box->open();
}

// Only a completed restore closes the window; after a failure it stays open with the same snapshot
// selected. The callback comes last because closing may destroy this view, so no member may be
// used after it.
void RevisionHistoryView::runRestore()
{
    if (m_model.restore() == RevisionHistoryModel::RestoreOutcome::restored && m_onClose)
        m_onClose();
}

void RevisionHistoryView::refreshChrome()
{
    m_older->setEnabled(m_model.canGoOlder());
    m_newer->setEnabled(m_model.canGoNewer());
    m_restore->setEnabled(m_model.canRestore());
    m_date->setText(m_model.formattedTimestamp());
    m_trigger->setText(m_model.triggerText());
    const int count = int(m_model.snapshots().size());
    // A single snapshot leaves nothing to choose between, so the track appears from two on. The
    // version line below it stays in either case.
    m_timeline->setVisible(count >= 2);
    m_timeline->setDots(count, m_model.currentIndex());
    m_versions->setText(m_model.versionLine());
}

// Shows what the model has already computed, so the model must be changed before this runs.
// Without snapshots it stops at the empty page and does not emit contentShown(); both other pages
// do.
void RevisionHistoryView::showContent()
{
    if (m_model.snapshots().isEmpty()) {
        m_content->setCurrentIndex(revisionEmptyPage);
        return;
    }
    if (m_model.showDiff()) {
        m_diffModel->setLines(m_model.diffLines());
        m_content->setCurrentIndex(revisionDiffPage);
    } else {
        m_preview->loadText(m_model.previewText());
        m_preview->renderer().render(m_preview->renderTarget(), std::nullopt, nullptr);
        m_content->setCurrentIndex(revisionPreviewPage);
    }
    emit contentShown();
}
