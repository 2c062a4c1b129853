/*
 * Lays out a preview window and keeps what it shows in step with the pane, the preferences and the
 * note's shared document. Signals from these lead to showContent, which gathers the present state
 * into one set of properties for the router, while the title bar, outline and spinner are
 * refreshed by methods of their own. Text and outline come from the pane until a shared document
 * is followed, and from that document's last text afterwards. Clicks change the pane or the
 * sidebar state first, and the display follows from that change. The constructor builds the
 * widgets before it wires them, and looks for a live document last.
 */
#include "NotePreviewWindowView.h"

#include "NotePreviewTitleBar.h"
#include "NotePreviewWindowMath.h"
#include "OutlineSidebarPanel.h"

#include "MirelNotes/HistoryPanels/GutterAttachment.h"
#include "MirelNotes/Preview/MarkdownPreviewRouter.h"
#include "MirelNotes/Preview/PreviewBackendView.h"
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
#include "MirelNotesCore/Navigator/PreviewPaneNode.h"
#include "MirelNotesCore/Notes/DocumentRegistry.h"
#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Notes/SharedDocument.h"
#include "MirelNotesCore/Notes/SharedDocumentNotice.h"
#include "MirelNotesCore/Platform/UserDefaults.h"
#include "MirelNotesCore/Settings/AppPreferences.h"
#include "MirelNotesCore/Settings/Theme.h"

#include <QEasingCurve>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

namespace {

constexpr int noticePixelSize = 11;
const QString dismissHint = QStringLiteral("Click to dismiss");

} // namespace

NotePreviewWindowView::NotePreviewWindowView(const QUrl& url, qint64 groupIndex, PreviewPaneNode& pane,
                                             NoteStore& store, DocumentRegistry& documents, AppPreferences& prefs,
                                             AppState& appState, ImageLoader& images, UserDefaults& standardDefaults,
                                             QWidget* parent)
    : QWidget(parent)
    , m_url(url)
    , m_groupIndex(groupIndex)
    , m_pane(pane)
    , m_store(store)
    , m_prefs(prefs)
    , m_standardDefaults(standardDefaults)
    , m_gutters(new GutterAttachment(pane, prefs, this))
    , m_titleBar(new NotePreviewTitleBar(this))
    , m_divider(new Hairline(Qt::Horizontal, this))
    , m_noticeLine(new QLabel(this))
    , m_notice(new SharedDocumentNotice(this))
    , m_contentArea(new QWidget(this))
    , m_router(new MarkdownPreviewRouter(appState, {prefs, images}, m_contentArea))
    , m_spinner(new SpinnerCard(m_contentArea))
{
    setObjectName(QStringLiteral("notePreviewWindowView"));
    setAutoFillBackground(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_titleBar);
    column->addWidget(m_divider);
    column->addWidget(m_noticeLine);
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    row->addWidget(m_contentArea, 1);
    // Creates m_outline, which is null until here; wirePane and applyTheme below use it without a
    // check.
    row->addWidget(makeSidebarSlot());
    column->addLayout(row, 1);
    m_contentArea->installEventFilter(this);
    m_spinner->hide();
    showNoteName();
    wirePane();
    wireControls();
    wirePrefs();
    observeRenders();
    wireNotice();
    m_pane.attachView(this);
    applyTheme();
    showContent();
    // Comes last because a document that is already registered replaces the text at once, which
    // needs the outline and the router ready.
    followLiveDocument(documents);
}

NotePreviewWindowView::~NotePreviewWindowView() = default;

void NotePreviewWindowView::showNoteName()
{
    // For /notes/work/plan.md the title is "plan" and the folder given with it is /notes/work.
    const QString path = m_url.toLocalFile();
    m_titleBar->setNote(NotePreviewWindowMath::windowTitle(path), QFileInfo(path).absolutePath());
}

void NotePreviewWindowView::followMove(const QUrl& url)
{
    m_url = url;
    showNoteName();
}

// The outline stands in a slot without a layout, so that the slot's width can
// slide while the panel keeps its own.
QWidget* NotePreviewWindowView::makeSidebarSlot()
{
    m_sidebarSlot = new QWidget(this);
    m_sidebarSlot->setObjectName(QStringLiteral("outlineSlot"));
    const auto readWidth = [this] {
        // Stored values pass through the clamp on the way in, so the panel never starts from one
        // outside 200 to 600.
        return NotePreviewWindowMath::sidebarWidth(m_standardDefaults.object(sidebarWidthKey));
    };
    const auto writeWidth = [this](double width) { m_standardDefaults.set(sidebarWidthKey, width); };
    m_outline = new OutlineSidebarPanel({readWidth, writeWidth},
                                        [this](int line) { scrollToLine(line); }, m_sidebarSlot);
    m_sidebarSlot->installEventFilter(this);
    // The slot has a fixed width, so it must be fitted again whenever the panel changes its own.
    connect(m_outline, &OutlineSidebarPanel::widthChanged, this, &NotePreviewWindowView::fitSidebarSlot);
    m_sidebarAnimation = new QVariantAnimation(this);
    m_sidebarAnimation->setDuration(sidebarAnimationMs);
    QEasingCurve easeInOut(QEasingCurve::BezierSpline);
    // The curve starts and ends slowly, the same at both ends; a spline must finish at (1, 1) for
    // the slide to reach its end value.
    easeInOut.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
    m_sidebarAnimation->setEasingCurve(easeInOut);
    connect(m_sidebarAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setSidebarReveal(value.toDouble()); });
    // Hiding waits for the end of the slide, so that the outline stays visible while it moves out.
    // After a slide in, m_showSidebar is true and nothing is hidden.
    connect(m_sidebarAnimation, &QVariantAnimation::finished, this, [this] {
        if (!m_showSidebar)
            m_outline->hide();
    });
    // The reveal starts at 1, so the slot opens at the panel's full width without a slide.
    fitSidebarSlot();
    return m_sidebarSlot;
}

void NotePreviewWindowView::wirePane()
{
    // Serves content and structure changes alike. Once live text is held, both calls still take
    // the live versions, so a reload of the file does not replace what is shown.
    const auto showNote = [this] {
        showContent();
        m_outline->setStructure(shownStructure());
    };
    connect(&m_pane, &PreviewPaneNode::contentChanged, this, showNote);
    connect(&m_pane, &PreviewPaneNode::structureChanged, this, showNote);
    connect(&m_pane, &PreviewPaneNode::previewModeChanged, this, [this] {
        showContent();
        refreshTitleBar();
    });
    connect(&m_pane, &PreviewPaneNode::showLineNumbersChanged, this, [this] {
        updateGutterVisibility();
        refreshTitleBar();
    });
    connect(&m_pane, &PreviewPaneNode::showSpinnerChanged, this, &NotePreviewWindowView::refreshSpinner);
    // The signals tell of later changes only; a structure the pane already has is taken here.
    m_outline->setStructure(shownStructure());
}

// The holder may be there already or open the note later, by the window's
// name or by another one of the same file (a link); the window follows the
// document from then on. Once every holder let it go, its last text (the one
// they saved) stays shown.
void NotePreviewWindowView::followLiveDocument(DocumentRegistry& documents)
{
    // With a zero interval the timer fires when control is back in the event loop. Each further
    // start before that restarts it, so several changes made in one go lead to one call of
    // liveTextChanged.
    m_liveRender.setSingleShot(true);
    m_liveRender.setInterval(0);
    connect(&m_liveRender, &QTimer::timeout, this, &NotePreviewWindowView::liveTextChanged);
    connect(&documents, &DocumentRegistry::documentRegistered, this,
            [this](const std::shared_ptr<SharedDocument>& document) {
                if (DocumentRegistry::isSameFile(document->url(), m_url))
                    followDocument(document);
            });
    // The lookup covers a document opened before this window, the connection above those
    // registered later. A null result is ignored by followDocument.
    followDocument(documents.document(m_url));
}

void NotePreviewWindowView::followDocument(const std::shared_ptr<SharedDocument>& document)
{
    // Null leaves the document followed so far in place. The same document again must stop here
    // too, or its textChanged would be connected twice.
    if (!document || document.get() == m_liveDocument)
        return;
    // Cuts just the old document's link to the timer, so that its edits no longer cause renders.
    // The pointer is null by itself if that document is already gone.
    if (m_liveDocument)
        disconnect(m_liveDocument, nullptr, &m_liveRender, nullptr);
    m_liveDocument = document.get();
    // The overload without arguments keeps the interval of 0 set above.
    connect(m_liveDocument, &SharedDocument::textChanged, &m_liveRender, qOverload<>(&QTimer::start));
    m_notice->follow(document);
    // Called directly, so that the document's text replaces the file's now and not after its next
    // edit.
    liveTextChanged();
}

void NotePreviewWindowView::liveTextChanged()
{
    // Unchanged text skips the scan and the render. While m_liveText is unset it equals no text,
    // so the first call goes through even for an empty document.
    if (!m_liveDocument || m_liveText == m_liveDocument->text())
        return;
    m_liveText = m_liveDocument->text();
    // Scanned from the same copy that is shown, so that the outline's lines match the rendered
    // text.
    m_liveStructure = DocumentStructure::scan(*m_liveText);
    showContent();
    m_outline->setStructure(m_liveStructure);
}

QString NotePreviewWindowView::shownText() const
{
    // While neither source has text, the preview gets an empty string.
    return m_liveText ? *m_liveText : m_pane.content().value_or(QString());
}

const std::optional<DocumentStructure>& NotePreviewWindowView::shownStructure() const
{
    // The choice hangs on m_liveText, as in shownText, so that text and structure come from the
    // same source.
    return m_liveText ? m_liveStructure : m_pane.structure();
}

// A click answers a conflict or a merge; a failure stays while it holds.
void NotePreviewWindowView::wireNotice()
{
    m_noticeLine->setObjectName(QStringLiteral("noticeLine"));
    m_noticeLine->setWordWrap(true);
    m_noticeLine->setFont(ShadeStyle::font(noticePixelSize));
    m_noticeLine->setContentsMargins(12, 4, 12, 4);
    m_noticeLine->setToolTip(dismissHint);
    // A plain label has no click signal; eventFilter catches the mouse release instead.
    m_noticeLine->installEventFilter(this);
    m_noticeLine->hide();
    m_noticeTimer.setSingleShot(true);
    m_noticeTimer.setInterval(noticeMs);
    connect(&m_noticeTimer, &QTimer::timeout, m_notice, &SharedDocumentNotice::dismiss);
    connect(m_notice, &SharedDocumentNotice::changed, this, &NotePreviewWindowView::showNotice);
}

void NotePreviewWindowView::showNotice()
{
    const QString text = m_notice->text();
    m_noticeLine->setText(text);
    m_noticeLine->setVisible(!text.isEmpty());
    // A new merge starts the full 6000 ms again. Any other kind stops the timer, so that the
    // countdown of an earlier merge cannot dismiss the conflict that took its place.
    if (m_notice->kind() == SharedDocumentNotice::Kind::merged)
        m_noticeTimer.start();
    else
        m_noticeTimer.stop();
}

void NotePreviewWindowView::wireControls()
{
    // The click only sets the pane; its change signal, connected in wirePane, then updates the
    // gutter and the button. The button therefore shows the pane's state, whoever changed it.
    connect(m_titleBar, &NotePreviewTitleBar::lineNumbersClicked, this,
            [this] { m_pane.setShowLineNumbers(!m_pane.showLineNumbers()); });
    connect(m_titleBar, &NotePreviewTitleBar::modeChosen, &m_pane, &PreviewPaneNode::setPreviewMode);
    connect(m_titleBar, &NotePreviewTitleBar::outlineClicked, this, [this] { setShowSidebar(!m_showSidebar); });
}

void NotePreviewWindowView::wirePrefs()
{
    // Two steps, because applyTheme colours the window's own parts while the rendered note gets
    // its theme through the properties.
    connect(&m_prefs, &AppPreferences::themeChanged, this, [this] {
        applyTheme();
        showContent();
    });
    connect(&m_prefs, &AppPreferences::previewBackendChanged, this, &NotePreviewWindowView::showContent);
    connect(&m_prefs, &AppPreferences::editorMarginChanged, this, &NotePreviewWindowView::showContent);
    connect(&m_prefs, &AppPreferences::checkboxStyleChanged, this, &NotePreviewWindowView::showContent);
    connect(&m_prefs, &AppPreferences::checkboxColorModeChanged, this, &NotePreviewWindowView::showContent);
    connect(&m_prefs, &AppPreferences::workspacesChanged, this, &NotePreviewWindowView::showWorkspace);
}

// Every back end renders through a text view of its own, the sender of its
// reports; reports of other previews (windows, the navigator, editors) are
// not this window's. A report without a usable time records none.
void NotePreviewWindowView::observeRenders()
{
    NotificationCenter::defaultCenter().addObserver(
        Notifications::rendererDidRender, this, [this](const QVariantMap& info, QObject* sender) {
            if (!PreviewRenderReport::isFrom(m_router->backendView(), sender))
                return;
            m_pane.noteRendered(NotificationUserInfo::doubleValue(info, NotificationUserInfo::ms));
        });
}

void NotePreviewWindowView::showContent()
{
    // Built from nothing at each call, so callers need not say what changed; a setting left out
    // here would fall back to its default at the next refresh.
    PreviewProps props;
    props.backend = m_prefs.previewBackend();
    props.text = shownText();
    props.themeID = rawValue(m_prefs.theme());
    PreviewImageSources::apply(props, m_store, m_prefs);
    props.documentURL = m_url;
    props.editorMargin = int(m_prefs.editorMargin());
    props.editorVerticalInset = 24;
    props.headingScaleFactor = 1.0;
    props.checkboxStyle = m_prefs.checkboxStyle();
    props.checkboxColorMode = m_prefs.checkboxColorMode();
    props.previewRawMode = m_pane.previewMode() == PreviewMode::raw;
    // The callback holds the pane weakly, since the properties may be kept after the pane ends.
    // Switching the mode comes back here through previewModeChanged.
    props.onToggleRawMode = [pane = QPointer<PreviewPaneNode>(&m_pane)] {
        if (pane)
            pane->setPreviewMode(pane->previewMode() == PreviewMode::raw ? PreviewMode::preview : PreviewMode::raw);
    };
    props.structure = shownStructure();
    // The view is held weakly for the same reason. Each scroll area reported replaces the last one
    // and has the gutters mounted on the back end now in use, with no marks; until the first
    // report scrollToLine does nothing.
    props.onScrollViewMounted = [view = QPointer<NotePreviewWindowView>(this)](QAbstractScrollArea* area) {
        if (!view)
            return;
        view->m_scrollArea = area;
        view->m_gutters->mount(view->m_router->backendView());
        view->m_gutters->setMarks({});
    };
    m_router->setProps(props);
}

void NotePreviewWindowView::showWorkspace()
{
    m_titleBar->setWorkspace(m_prefs.workspaceName(m_groupIndex),
                             ShadeStyle::color(m_prefs.accentColor(m_groupIndex, false)));
}

void NotePreviewWindowView::applyTheme()
{
    // The leading colons reach the free function; inside a widget the plain name means QWidget's
    // own palette, as used below.
    const ThemePalette& colors = ::palette(m_prefs.theme());
    // Set before the rest, since refreshTitleBar at the end reads these colours.
    m_colors = {ShadeStyle::color(colors.background), ShadeStyle::color(colors.foreground),
                ShadeStyle::color(colors.dim)};
    const bool dark = isDark(m_prefs.theme());
    QPalette background = palette();
    background.setColor(QPalette::Window, m_colors.background);
    setPalette(background);
    QPalette notice = m_noticeLine->palette();
    notice.setColor(QPalette::WindowText, m_colors.foreground);
    m_noticeLine->setPalette(notice);
    m_divider->setColor(ShadeStyle::color(colors.dim, 0.2));
    m_outline->setColors({m_colors.background, m_colors.foreground, m_colors.dim, dark});
    m_spinner->setDark(dark);
    m_spinner->update();
    showWorkspace();
    refreshTitleBar();
    updateGutterVisibility();
}

// Buttons that are on take the platform's accent (the palette's highlight),
// as the other views do, not the workspace's colour.
void NotePreviewWindowView::refreshTitleBar()
{
    m_titleBar->setState({m_pane.showLineNumbers(), m_pane.previewMode(), m_showSidebar},
                         {m_colors.background, m_colors.foreground, m_colors.dim,
                          QGuiApplication::palette().color(QPalette::Highlight)});
}

void NotePreviewWindowView::updateGutterVisibility()
{
    m_gutters->updateGutterVisibility();
}

void NotePreviewWindowView::refreshSpinner()
{
    m_spinner->setVisible(m_pane.showSpinner());
    // The spinner and the preview are siblings, so it must be raised to stand above the preview.
    m_spinner->raise();
    placeOverlays();
}

void NotePreviewWindowView::placeOverlays()
{
    const QRect area = m_contentArea->rect();
    m_router->setGeometry(area);
    // In an area of 600 by 400 the centre is (299, 199), as QRect rounds down; a spinner of 80 by
    // 60 then goes to (259, 169).
    m_spinner->move(area.center() - QPoint(m_spinner->width() / 2, m_spinner->height() / 2));
}

void NotePreviewWindowView::centreOnOffset(qsizetype offset)
{
    // A back end that gives no geometry leaves the scroll position as it is.
    if (const std::unique_ptr<PreviewLineGeometry> geometry = PreviewLineGeometry::of(m_router->backendView()))
        geometry->centreOnOffset(offset);
}

void NotePreviewWindowView::setGutterMarks(const GutterMarks&) {}

void NotePreviewWindowView::scrollToLine(int line)
{
    if (!m_scrollArea)
        return;
    // The offset is counted in the text now shown, live or from the file, as that is what the
    // preview was given.
    if (const std::optional<qsizetype> offset =
            NotePreviewWindowMath::lineScrollOffset(shownText(), line))
        centreOnOffset(*offset);
}

void NotePreviewWindowView::setShowSidebar(bool show)
{
    if (show == m_showSidebar)
        return;
    m_showSidebar = show;
    refreshTitleBar();
    // Shown before the slide in, because the last slide out ended by hiding it.
    if (show)
        m_outline->show();
    m_sidebarAnimation->stop();
    // Starts from the present reveal, not from an end. A click at 0.4 during a slide in runs from
    // 0.4 back to 0, so the slot does not jump.
    m_sidebarAnimation->setStartValue(m_sidebarReveal);
    m_sidebarAnimation->setEndValue(show ? 1.0 : 0.0);
    m_sidebarAnimation->start();
}

bool NotePreviewWindowView::isSidebarAnimating() const
{
    return m_sidebarAnimation->state() == QAbstractAnimation::Running;
}

void NotePreviewWindowView::setSidebarReveal(double reveal)
{
    m_sidebarReveal = reveal;
    fitSidebarSlot();
}

void NotePreviewWindowView::fitSidebarSlot()
{
    // A panel 260 wide at a reveal of 0.5 gives a slot of 130. The content area takes the freed
    // width through its stretch of 1.
    m_sidebarSlot->setFixedWidth(int(std::lround(m_sidebarReveal * m_outline->width())));
}

// The content area has no layout: the preview fills it and the spinner stands
// over its middle. The outline keeps its width inside its sliding slot.
// A click on the notice line answers it.
bool NotePreviewWindowView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_noticeLine && event->type() == QEvent::MouseButtonRelease) {
        m_notice->dismiss();
        // The release is used up here; other events go on to the base class, resizes included.
        return true;
    }
    if (event->type() == QEvent::Resize) {
        if (watched == m_contentArea)
            placeOverlays();
        else if (watched == m_sidebarSlot)
            m_outline->setGeometry(0, 0, m_outline->width(), m_sidebarSlot->height());
    }
    return QWidget::eventFilter(watched, event);
}
