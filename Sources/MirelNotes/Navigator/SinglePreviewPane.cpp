#include "MirelNotes/Navigator/SinglePreviewPane.h"

#include "MirelNotes/HistoryPanels/FloatingPill.h"
#include "MirelNotes/HistoryPanels/GutterAttachment.h"
#include "MirelNotes/HistoryPanels/DiffContentView.h"
#include "MirelNotes/Navigator/NavigatorViewSettings.h"
#include "MirelNotes/Navigator/PaneControls.h"
#include "MirelNotes/Navigator/PaneControlsModel.h"
#include "MirelNotes/Navigator/PaneEmptyState.h"
#include "MirelNotes/Navigator/PaneHeader.h"
#include "MirelNotes/Preview/MarkdownPreviewRouter.h"
#include "MirelNotes/Preview/PreviewImageSources.h"
#include "MirelNotes/Preview/PreviewLineGeometry.h"
#include "MirelNotes/Preview/PreviewRenderReport.h"
#include "MirelNotes/Renderer/TextViewServices.h"
#include "MirelNotes/Ui/Hairline.h"
#include "MirelNotes/Ui/NotificationCenter.h"
#include "MirelNotes/Ui/NotificationUserInfo.h"
#include "MirelNotes/Ui/Notifications.h"
#include "MirelNotes/Ui/ShadeStyle.h"
#include "MirelNotes/Ui/SpinnerCard.h"
#include "MirelNotesCore/Navigator/DiffNavigation.h"
#include "MirelNotesCore/Navigator/PreviewPaneNode.h"
#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Settings/AppPreferences.h"
#include "MirelNotesCore/Settings/Theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QColor paneColor(const PaletteColor& color, double opacity = 1)
{
    return ShadeStyle::color(color, opacity);
}

} // namespace

SinglePreviewPane::SinglePreviewPane(PreviewPaneNode& node, NoteStore& store, AppPreferences& prefs,
                                     AppState& appState, ImageLoader& images, const NavigatorViewSettings& settings,
                                     bool isOnly, Actions actions, QWidget* parent)
    : QWidget(parent)
    , m_node(node)
    , m_store(store)
    , m_prefs(prefs)
    , m_appState(appState)
    , m_images(images)
    , m_settings(settings)
    , m_isOnly(isOnly)
    , m_actions(std::move(actions))
    , m_gutters(new GutterAttachment(node, prefs, this))
    , m_emptyState(new PaneEmptyState(this))
    , m_header(new PaneHeader(this))
    , m_divider(new Hairline(Qt::Horizontal, this))
    , m_contentArea(new QWidget(this))
    , m_pages(new QStackedWidget(m_contentArea))
    , m_blankPage(new QWidget(m_pages))
    , m_spinner(new SpinnerCard(m_contentArea))
    , m_topPill(new FloatingPill(FloatingPill::Edge::top, DiffNavPill::Look::previewPane, m_contentArea))
    , m_bottomPill(new FloatingPill(FloatingPill::Edge::bottom, DiffNavPill::Look::previewPane, m_contentArea))
{
    setObjectName(QStringLiteral("singlePreviewPane"));
    setAutoFillBackground(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_emptyState, 1);
    column->addWidget(m_header);
    column->addWidget(m_divider);
    column->addWidget(m_contentArea, 1);
    m_pages->addWidget(m_blankPage);
    m_contentArea->installEventFilter(this);
    m_spinner->hide();
    wireNode();
    wireControls();
    wireStores();
    observeRenders();
    m_node.attachView(this);
    applyTheme();
    showNote();
}

SinglePreviewPane::~SinglePreviewPane() = default;

MarkdownPreviewRouter* SinglePreviewPane::preview() const
{
    return m_router;
}

DiffContentView* SinglePreviewPane::diffList() const
{
    return m_diffList;
}

void SinglePreviewPane::wireNode()
{
    connect(&m_node, &PreviewPaneNode::urlChanged, this, &SinglePreviewPane::showNote);
    connect(&m_node, &PreviewPaneNode::contentChanged, this, &SinglePreviewPane::showContent);
    connect(&m_node, &PreviewPaneNode::structureChanged, this, &SinglePreviewPane::showContent);
    connect(&m_node, &PreviewPaneNode::previewModeChanged, this, [this] {
        showContent();
        refreshControls();
    });
    connect(&m_node, &PreviewPaneNode::diffEntriesChanged, this, [this] {
        if (m_diffList)
            m_diffList->setEntries(m_node.diffEntries());
    });
    connect(&m_node, &PreviewPaneNode::lineMarksChanged, this, &SinglePreviewPane::onNewMarks);
    for (auto flag : {&PreviewPaneNode::showLineNumbersChanged, &PreviewPaneNode::showDiffMarkersChanged}) {
        connect(&m_node, flag, this, [this] {
            m_gutters->updateGutterVisibility();
            refreshControls();
        });
    }
    connect(&m_node, &PreviewPaneNode::visibleLinesChanged, this, &SinglePreviewPane::refreshOverlays);
    connect(&m_node, &PreviewPaneNode::showSpinnerChanged, this, &SinglePreviewPane::refreshOverlays);
    for (auto timing : {&PreviewPaneNode::lastWallMsChanged, &PreviewPaneNode::lastRenderMsChanged})
        connect(&m_node, timing, this, [this] { m_header->setTiming(m_node.lastWallMs(), m_node.lastRenderMs()); });
}

void SinglePreviewPane::wireControls()
{
    PaneControls& controls = m_header->controls();
    connect(&controls, &PaneControls::openInWindowClicked, this, [this] {
        if (m_actions.onOpenInWindow)
            m_actions.onOpenInWindow();
    });
    connect(&controls, &PaneControls::newTabClicked, this, [this] {
        if (m_actions.onNewTab)
            m_actions.onNewTab();
    });
    connect(&controls, &PaneControls::closeClicked, this, [this] {
        if (m_actions.onClose)
            m_actions.onClose();
    });
    connect(&controls, &PaneControls::lineNumbersClicked, this,
            [this] { m_node.setShowLineNumbers(!m_node.showLineNumbers()); });
    connect(&controls, &PaneControls::diffMarkersClicked, this,
            [this] { m_node.setShowDiffMarkers(!m_node.showDiffMarkers()); });
    connect(&controls, &PaneControls::previousChangeClicked, this, [this] { m_node.navigateDiff(false); });
    connect(&controls, &PaneControls::nextChangeClicked, this, [this] { m_node.navigateDiff(true); });
    connect(&controls, &PaneControls::modeChosen, &m_node, &PreviewPaneNode::setPreviewMode);
    connect(&m_topPill->pill(), &QAbstractButton::clicked, &m_node, &PreviewPaneNode::scrollToNearestDiffAbove);
    connect(&m_bottomPill->pill(), &QAbstractButton::clicked, &m_node, &PreviewPaneNode::scrollToNearestDiffBelow);
}

void SinglePreviewPane::wireStores()
{
    connect(&m_store, &NoteStore::previewedURLsChanged, this, &SinglePreviewPane::refreshControls);
    connect(&m_prefs, &AppPreferences::themeChanged, this, [this] {
        applyTheme();
        showContent();
    });
    connect(&m_prefs, &AppPreferences::previewBackendChanged, this, &SinglePreviewPane::showContent);
    connect(&m_prefs, &AppPreferences::editorMarginChanged, this, &SinglePreviewPane::showContent);
    connect(&m_prefs, &AppPreferences::checkboxStyleChanged, this, &SinglePreviewPane::showContent);
    connect(&m_prefs, &AppPreferences::checkboxColorModeChanged, this, &SinglePreviewPane::showContent);
}

// Only the mounted back end's own text view reports this pane's renders; a
// report without a time clears the shown render time.
void SinglePreviewPane::observeRenders()
{
    NotificationCenter::defaultCenter().addObserver(
        Notifications::rendererDidRender, this, [this](const QVariantMap& info, QObject* sender) {
            if (!m_router || !PreviewRenderReport::isFrom(m_router->backendView(), sender))
                return;
            m_node.noteRendered(NotificationUserInfo::doubleValue(info, NotificationUserInfo::ms));
        });
}

void SinglePreviewPane::setIsOnly(bool isOnly)
{
    m_isOnly = isOnly;
    refreshControls();
}

void SinglePreviewPane::showNote()
{
    const bool hasNote = !m_node.url().isEmpty();
    m_emptyState->setVisible(!hasNote);
    m_header->setVisible(hasNote);
    m_divider->setVisible(hasNote);
    m_contentArea->setVisible(hasNote);
    if (hasNote)
        m_header->setNote(m_node.url());
    m_header->setTiming(m_node.lastWallMs(), m_node.lastRenderMs());
    refreshControls();
    showContent();
}

void SinglePreviewPane::showContent()
{
    if (!m_node.content())
        m_pages->setCurrentWidget(m_blankPage);
    else if (m_node.previewMode() == PreviewMode::diff)
        showDiffList();
    else
        showPreview();
    if (m_node.previewMode() != PreviewMode::diff && m_diffList)
        delete m_diffList.data();
    refreshOverlays();
}

void SinglePreviewPane::showPreview()
{
    if (!m_router) {
        m_router = new MarkdownPreviewRouter(m_appState, {m_prefs, m_images}, m_pages);
        m_pages->addWidget(m_router);
    }
    PreviewProps props;
    props.backend = m_prefs.previewBackend();
    props.text = *m_node.content();
    props.themeID = rawValue(m_prefs.theme());
    PreviewImageSources::apply(props, m_store, m_prefs);
    props.documentURL = m_node.url();
    props.editorMargin = int(m_prefs.editorMargin());
    props.editorVerticalInset = 24;
    props.headingScaleFactor = 1.0;
    props.checkboxStyle = m_prefs.checkboxStyle();
    props.checkboxColorMode = m_prefs.checkboxColorMode();
    props.previewRawMode = m_node.previewMode() == PreviewMode::raw;
    props.onToggleRawMode = [node = QPointer<PreviewPaneNode>(&m_node)] {
        if (node)
            node->setPreviewMode(node->previewMode() == PreviewMode::raw ? PreviewMode::preview : PreviewMode::raw);
    };
    props.structure = m_node.structure();
    props.onScrollViewMounted = [this](QAbstractScrollArea*) {
        if (m_router)
            m_gutters->mount(m_router->backendView());
    };
    m_pages->setCurrentWidget(m_router);
    m_router->setProps(props);
}

// A list made on entering diff mode, so that it scrolls to the first change
// when it first shows.
void SinglePreviewPane::showDiffList()
{
    if (!m_diffList) {
        m_diffList = new DiffContentView(isDark(m_prefs.theme()), m_pages);
        m_diffList->setAutoScrollToFirst(m_settings.diffAutoScroll());
        m_pages->addWidget(m_diffList);
    }
    m_diffList->setEntries(m_node.diffEntries());
    m_pages->setCurrentWidget(m_diffList);
}

void SinglePreviewPane::refreshControls()
{
    const PaneControlsModel::State state{bool(m_actions.onOpenInWindow),
                                         m_isOnly,
                                         m_store.previewedURLs().contains(m_node.url()),
                                         m_node.showLineNumbers(),
                                         m_node.showDiffMarkers(),
                                         &m_node.lineMarks()};
    const Theme theme = m_prefs.theme();
    const PaneControls::Colors colors{paneColor(::palette(theme).foreground), paneColor(::palette(theme).dim),
                                      ShadeStyle::accent(m_prefs, 1)};
    m_header->controls().showControls(PaneControlsModel::controls(state), m_node.previewMode(), colors);
}

// The spinner and the pills stand over the rendered preview only.
void SinglePreviewPane::refreshOverlays()
{
    const bool overPreview = m_node.content() && m_node.previewMode() != PreviewMode::diff;
    m_spinner->setVisible(overPreview && m_node.showSpinner());
    const qint64 above = overPreview ? m_node.diffAboveCount() : 0;
    const qint64 below = overPreview ? m_node.diffBelowCount() : 0;
    const std::pair<FloatingPill*, qint64> pills[] = {{m_topPill, above}, {m_bottomPill, below}};
    for (const auto& [pill, count] : pills) {
        if (count >= 1) {
            const QList<DiffMarkKind> kinds = m_node.diffMarkKinds(pill == m_topPill);
            pill->pill().setCount(count);
            pill->pill().setBars(PaneControlsModel::pillBars(kinds));
            pill->pill().setTint(PaneControlsModel::pillTint(kinds));
        }
    }
    placeOverlays();
    m_topPill->setPresent(above >= 1);
    m_bottomPill->setPresent(below >= 1);
    m_spinner->raise();
}

void SinglePreviewPane::placeOverlays()
{
    const QRect area = m_contentArea->rect();
    m_pages->setGeometry(area);
    m_topPill->placeIn(area);
    m_bottomPill->placeIn(area);
    m_spinner->move(area.center() - QPoint(m_spinner->width() / 2, m_spinner->height() / 2));
}

// The pages and the overlays share the content area, which has no layout of
// its own: the overlays stand over the pages.
bool SinglePreviewPane::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_contentArea && event->type() == QEvent::Resize)
        placeOverlays();
    return QWidget::eventFilter(watched, event);
}

void SinglePreviewPane::applyTheme()
{
    const Theme theme = m_prefs.theme();
    QPalette background = palette();
    background.setColor(QPalette::Window, paneColor(::palette(theme).background));
    setPalette(background);
    m_divider->setColor(paneColor(::palette(theme).dim, 0.2));
    m_header->setColors(paneColor(::palette(theme).foreground), paneColor(::palette(theme).dim));
    m_emptyState->setDim(paneColor(::palette(theme).dim));
    m_spinner->setDark(isDark(theme));
    for (FloatingPill* pill : {m_topPill, m_bottomPill})
        pill->pill().setDark(isDark(theme));
    if (m_diffList)
        m_diffList->setDark(isDark(theme));
    m_gutters->updateGutterVisibility();
    refreshControls();
}

void SinglePreviewPane::onNewMarks()
{
    m_node.resetCurrentDiffIndex();
    refreshControls();
    refreshOverlays();
    const GutterMarks& marks = m_node.lineMarks();
    if (!m_node.showDiffMarkers() || !m_settings.diffAutoScroll() || marks.isEmpty())
        return;
    const qint64 first = marks.firstKey();
    if (first <= 0)
        return;
    QTimer::singleShot(firstChangeDelayMs, this, [this, first] {
        centreOnOffset(DiffNavigation::lineStartOffset(m_node.content().value_or(QString()), first));
    });
}

void SinglePreviewPane::setGutterMarks(const GutterMarks& marks)
{
    m_gutters->setMarks(marks);
}

void SinglePreviewPane::centreOnOffset(qsizetype offset)
{
    if (!m_router)
        return;
    if (const std::unique_ptr<PreviewLineGeometry> geometry = PreviewLineGeometry::of(m_router->backendView()))
        geometry->centreOnOffset(offset);
}
