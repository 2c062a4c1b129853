#include "MirelNotes/Preview/VirtualTextPreviewView.h"

#include "MirelNotes/Drawing/DocumentGeometry.h"
#include "MirelNotes/Preview/PreviewTextView.h"
#include "MirelNotes/Preview/PreviewUpdate.h"
#include "MirelNotes/Preview/StructureScan.h"
#include "MirelNotes/Preview/VirtualDocumentView.h"
#include "MirelNotes/Renderer/QTextEditRenderTarget.h"
#include "MirelNotes/Ui/NotificationCenter.h"
#include "MirelNotes/Ui/NotificationUserInfo.h"
#include "MirelNotes/Ui/Notifications.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// A scroll loads a new window once scrolling pauses this long.
constexpr int scrollReloadDelayMs = 50;

EditorOptions textViewOptions(const PreviewProps& props, const EditorOptions& current = {})
{
    EditorOptions options = current;
    options.readOnly = true;
    options.headingScaleFactor = 1.0;
    options.accentGroup = props.accentGroup;
    options.checkboxStyle = props.checkboxStyle;
    options.checkboxColorMode = props.checkboxColorMode;
    options.editorMargin = props.editorMargin;
    options.editorVerticalInset = props.editorVerticalInset; // taken at creation only
    return options;
}

int clampedPixels(double value)
{
    return int(std::lround(std::clamp(value, -VirtualWindow::maxWidgetHeight, VirtualWindow::maxWidgetHeight)));
}

} // namespace

VirtualTextPreviewView::VirtualTextPreviewView(const PreviewProps& props, AppState& appState, const TextViewServices& services,
                                               QWidget* parent)
    : PreviewBackendView(parent)
    , m_scrollArea(new QScrollArea(this))
    , m_documentView(new VirtualDocumentView)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scrollArea);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setWidgetResizable(false);
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->viewport()->setAutoFillBackground(false);
    m_documentView->setGeometry(0, 0, 100, 100);
    m_scrollArea->setWidget(m_documentView);
    m_textView = new PreviewTextView(appState, services, textViewOptions(props), m_documentView);
    m_textView->setGeometry(0, 0, 0, 0);
    m_textView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_textView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_textView->renderTarget().setEnclosingScrollArea(m_scrollArea);
    // The text view grows with its text, as the window's styling lands.
    connect(m_textView->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            [this](const QSizeF& size) { placeTextView(m_textView->y(), size.height()); });
    m_scrollDebounce.setSingleShot(true);
    m_scrollDebounce.setInterval(scrollReloadDelayMs);
    connect(&m_scrollDebounce, &QTimer::timeout, this, [this] { loadViewport(scrollOffset()); });
    connect(m_scrollArea->verticalScrollBar(), &QScrollBar::valueChanged, &m_scrollDebounce,
            qOverload<>(&QTimer::start));
    m_scrollArea->viewport()->installEventFilter(this);
    if (props.onScrollViewMounted) {
        QTimer::singleShot(0, this, [this, mounted = props.onScrollViewMounted] { mounted(m_scrollArea); });
    }
}

VirtualTextPreviewView::~VirtualTextPreviewView() = default;

QAbstractScrollArea* VirtualTextPreviewView::scrollArea() const
{
    return m_scrollArea;
}

double VirtualTextPreviewView::estimatedDocHeight() const
{
    const qsizetype lines = m_structure ? m_lines.count() : VirtualWindow::estimatedLineCount(m_fullText);
    return double(lines) * m_lineHeight.estimate;
}

int VirtualTextPreviewView::scrollOffset() const
{
    return m_scrollArea->verticalScrollBar()->value();
}

void VirtualTextPreviewView::setProps(const PreviewProps& props)
{
    applyViewFields(props);
    const PreviewUpdate::Changes changes{props.text != m_fullText, props.themeID != m_lastThemeID,
                                         props.previewRawMode != m_lastRawMode};
    const PreviewUpdate::WindowStep step = PreviewUpdate::window(changes);
    if (step == PreviewUpdate::WindowStep::none)
        return;
    m_lastRawMode = props.previewRawMode;
    m_lastThemeID = props.themeID;
    if (step == PreviewUpdate::WindowStep::reloadAtOffset) {
        m_loaded.reset();
        loadViewport(scrollOffset());
        return;
    }
    showNewText(props);
}

void VirtualTextPreviewView::applyViewFields(const PreviewProps& props)
{
    m_textView->adoptOptions(textViewOptions(props, m_textView->options()));
    m_accentGroup = props.accentGroup;
    m_previewRawMode = props.previewRawMode;
    m_imageRoots = props.imageRoots;
    m_imageIndex = props.imageIndex;
    m_documentURL = props.documentURL;
    m_textView->onToggleRawMode = props.onToggleRawMode;
}

void VirtualTextPreviewView::showNewText(const PreviewProps& props)
{
    m_fullText = props.text;
    m_loaded.reset();
    if (props.structure && StructureScan::fits(*props.structure, props.text)) {
        adoptStructure(*props.structure);
    } else {
        m_structure.reset();
        m_lines = VirtualLines();
        StructureScan::start(this, props.text, [this](const QString& text, DocumentStructure structure) {
            adoptScannedStructure(text, std::move(structure));
        });
    }
    m_documentView->setGeometry(0, 0, m_scrollArea->viewport()->width(),
                                clampedPixels(VirtualWindow::shownHeight(estimatedDocHeight())));
    loadViewport(0);
    m_scrollArea->verticalScrollBar()->setValue(0);
}

// The window is loaded at the offset the view shows now: the user may have
// scrolled while the scan ran, and a window at the top would leave the
// viewport blank until the next scroll.
void VirtualTextPreviewView::adoptScannedStructure(const QString& text, DocumentStructure structure)
{
    if (text != m_fullText)
        return;
    adoptStructure(std::move(structure));
    fitDocumentView();
    loadViewport(scrollOffset());
}

void VirtualTextPreviewView::adoptStructure(DocumentStructure structure)
{
    m_structure = std::move(structure);
    m_lines = VirtualLines(*m_structure, m_fullText);
}

void VirtualTextPreviewView::loadViewport(int scrollY)
{
    if (m_fullText.isEmpty()) {
        m_textView->loadText(QString());
        m_loaded.reset();
        return;
    }
    if (!m_structure)
        adoptStructure(DocumentStructure::scan(m_fullText));
    const qsizetype lineCount = m_lines.count();
    if (lineCount == 0)
        return;
    const double viewportHeight = m_scrollArea->viewport()->height();
    double noteY = VirtualWindow::noteOffset(scrollY, estimatedDocHeight(), viewportHeight);
    VirtualWindow::Lines window =
        VirtualWindow::bounded(VirtualWindow::wanted(noteY, m_lineHeight.estimate, viewportHeight, lineCount), m_lines);
    if (VirtualWindow::holds(m_loaded, window) && coversViewport(scrollY))
        return;
    // A scroll within reach of the loaded window keeps the lines it shows
    // where they stood: placed by the estimate instead, the new window would
    // move them by the estimate's error, against the scroll after a jump.
    // Each load corrects the estimate, which moves a line deep in the note
    // further than a window reaches; then the lines around the shown ones
    // are loaded instead of the ones the estimate wants.
    const std::optional<ShownLine> shown = shownLineAt(scrollY);
    if (shown) {
        const double shownY = double(shown->unit) * m_lineHeight.estimate + (scrollY - shown->top);
        const VirtualWindow::Wanted around =
            VirtualWindow::wanted(shownY, m_lineHeight.estimate, viewportHeight, lineCount);
        const VirtualWindow::Lines viewportLines{around.firstVisible,
                                                 std::min(around.firstVisible + around.margin, lineCount)};
        if (!VirtualWindow::holds(window, viewportLines)) {
            noteY = shownY;
            window = VirtualWindow::bounded(around, m_lines);
            if (VirtualWindow::holds(m_loaded, window) && coversViewport(scrollY))
                return;
        }
    }
    loadWindow(VirtualWindow::widened(window, *m_structure, m_lines), scrollY, noteY);
    if (shown)
        keepLineWhereShown(*shown, scrollY);
}

std::optional<VirtualTextPreviewView::ShownLine> VirtualTextPreviewView::shownLineAt(int scrollY) const
{
    const double estimated = estimatedDocHeight();
    if (!m_loaded || m_loaded->count() <= 0 || VirtualWindow::shownHeight(estimated) < estimated)
        return std::nullopt;
    if (scrollY < m_textView->y() || scrollY >= m_textView->y() + m_textView->height())
        return std::nullopt;
    const auto topOf = [this](qsizetype unit) -> std::optional<double> {
        const std::optional<QRectF> line = localLine(m_lines.start(unit));
        return line ? std::optional(m_textView->y() + line->top()) : std::nullopt;
    };
    qsizetype low = m_loaded->start;
    qsizetype high = m_loaded->end - 1;
    const std::optional<double> first = topOf(low);
    if (!first || *first > scrollY)
        return std::nullopt;
    while (low < high) {
        const qsizetype middle = low + (high - low + 1) / 2;
        const std::optional<double> top = topOf(middle);
        if (top && *top <= scrollY)
            low = middle;
        else
            high = middle - 1;
    }
    return ShownLine{low, *topOf(low)};
}

// The new window goes where its line keeps the place it was shown at, so a
// scroll moves the text by what was scrolled. The window that starts at the
// note's top stays at the document's top, and the view scrolls with it.
void VirtualTextPreviewView::keepLineWhereShown(const ShownLine& shown, int scrollY)
{
    const std::optional<QRectF> line = localLine(m_lines.start(shown.unit));
    if (!line)
        return;
    const double placed = m_textView->y();
    const double kept = shown.top - line->top();
    const double top = m_loaded->start == 0 ? 0.0 : kept;
    placeTextView(top, m_textView->document()->size().height());
    keepTextViewInDocument();
    const int shift = clampedPixels(top - kept);
    if (shift != 0)
        m_scrollArea->verticalScrollBar()->setValue(scrollY + shift);
    if (!coversViewport(scrollOffset()))
        placeTextView(placed, m_textView->document()->size().height());
    m_scrollDebounce.stop();
}

double VirtualTextPreviewView::estimatedLineMiddle(qsizetype offset) const
{
    const double estimated = estimatedDocHeight();
    const double noteY = (double(m_lines.unitAt(offset)) + 0.5) * m_lineHeight.estimate;
    if (estimated <= 0)
        return noteY;
    return noteY * VirtualWindow::shownHeight(estimated) / estimated;
}

std::optional<QRectF> VirtualTextPreviewView::localLine(qsizetype offset) const
{
    if (!m_loaded)
        return std::nullopt;
    const qsizetype start = m_lines.start(m_loaded->start);
    const qsizetype end = m_lines.start(m_loaded->end);
    if (offset < start || offset > end)
        return std::nullopt;
    const std::vector<TextGeometry::Line> lines = DocumentGeometry(*m_textView->document()).lines({offset - start, offset - start});
    if (lines.empty())
        return std::nullopt;
    return lines.front().rect;
}

std::optional<double> VirtualTextPreviewView::localLineMiddle(qsizetype offset) const
{
    const std::optional<QRectF> line = localLine(offset);
    return line ? std::optional(line->center().y()) : std::nullopt;
}

// A window is placed where the estimate of its lines' heights puts it, and
// loading it corrects that estimate: the line scrolled to by the old estimate
// would stand off the screen, or past the document's end, and the reload that
// follows the scroll would choose its lines by the new one. So the window is
// loaded first, the line's real place in it is put where the corrected
// estimate puts the line, and the view scrolls there: the viewport shows the
// laid-out line, and the lines it wants by the estimate are the loaded ones.
void VirtualTextPreviewView::centreOnOffset(qsizetype offset)
{
    if (m_fullText.isEmpty())
        return;
    if (!m_structure)
        adoptStructure(DocumentStructure::scan(m_fullText));
    const qsizetype at = std::clamp(offset, qsizetype(0), m_fullText.size());
    const double viewportHeight = m_scrollArea->viewport()->height();
    if (!localLineMiddle(at)) {
        m_loaded.reset();
        loadViewport(int(std::lround(std::max(0.0, estimatedLineMiddle(at) - viewportHeight / 2))));
    }
    placeAroundLine(at);
    // A window that held the line may hold too few lines around it to fill
    // the viewport once the line is centred: the window around the line is
    // loaded and placed again.
    if (m_loaded && !coversViewport(scrollOffset())) {
        m_loaded.reset();
        loadViewport(int(std::lround(std::max(0.0, estimatedLineMiddle(at) - viewportHeight / 2))));
        placeAroundLine(at);
    }
    m_scrollDebounce.stop();
}

void VirtualTextPreviewView::placeAroundLine(qsizetype at)
{
    const std::optional<double> local = localLineMiddle(at);
    if (!local)
        return;
    // The window that starts at the note's top stays at the document's top.
    const double top = m_loaded->start == 0 ? 0.0 : estimatedLineMiddle(at) - *local;
    placeTextView(top, m_textView->document()->size().height());
    keepTextViewInDocument();
    const double viewportHeight = m_scrollArea->viewport()->height();
    m_scrollArea->verticalScrollBar()->setValue(int(std::lround(m_textView->y() + *local - viewportHeight / 2)));
}

// Whether the placed window's text fills the viewport at `scrollY`, but for
// the room above the note's first line and below its last. A window holding
// the lines the estimate wants may still stand off the viewport where its
// lines are taller or shorter than the estimate.
bool VirtualTextPreviewView::coversViewport(int scrollY) const
{
    if (!m_loaded)
        return false;
    const int viewportHeight = m_scrollArea->viewport()->height();
    const bool top = m_loaded->start == 0 || m_textView->y() <= scrollY;
    const bool bottom =
        m_loaded->end >= m_lines.count() || m_textView->y() + m_textView->height() >= scrollY + viewportHeight;
    return top && bottom;
}

// The document view reaches past the placed window, so that every laid-out
// line can be scrolled to.
void VirtualTextPreviewView::keepTextViewInDocument()
{
    const int bottom = m_textView->y() + m_textView->height();
    if (bottom > m_documentView->height())
        m_documentView->resize(m_documentView->width(), bottom);
}

void VirtualTextPreviewView::loadWindow(VirtualWindow::Lines lines, int scrollY, double noteY)
{
    m_loaded = lines;
    WYSIWYGRenderer& renderer = m_textView->renderer();
    renderer.setImageRoots(m_imageRoots);
    renderer.setImageIndex(m_imageIndex);
    renderer.setDocumentURL(m_documentURL);
    renderer.setRawMode(m_previewRawMode);
    const int width = textWidth();
    m_textView->resize(width, std::max(m_textView->height(), 1));
    m_textView->loadText(windowText(lines));
    m_textView->document()->setTextWidth(width);
    renderer.render(m_textView->renderTarget(), m_accentGroup);
    const double lineHeight = m_lineHeight.estimate;
    placeTextView(VirtualWindow::windowTop(lines.start, lineHeight, scrollY, noteY),
                  m_textView->document()->size().height());
    if (!coversViewport(scrollY))
        anchorAtViewportTop(scrollY, noteY);
    m_lineHeight.addSample(m_textView->height(), lines.count());
    fitDocumentView();
    m_textView->viewport()->update();
    NotificationCenter::defaultCenter().post(Notifications::rendererDidRender, {{NotificationUserInfo::ms, 0.0}},
                                             m_textView);
}

// Lines shorter than the estimate leave a window placed by it short of the
// viewport's bottom (tall headings above plain lines: half the pane blank),
// longer ones leave it below the viewport's top. Then the line the estimate
// wants at the viewport's top is put there, so that the window's lines fill
// the viewport from it.
void VirtualTextPreviewView::anchorAtViewportTop(int scrollY, double noteY)
{
    const double lineHeight = m_lineHeight.estimate;
    const qsizetype line = std::clamp(qsizetype(noteY / lineHeight), m_loaded->start, m_loaded->end - 1);
    const std::optional<QRectF> local = localLine(m_lines.start(line));
    if (!local)
        return;
    const double intoLine = std::clamp(noteY / lineHeight - double(line), 0.0, 1.0) * local->height();
    placeTextView(scrollY - intoLine - local->top(), m_textView->document()->size().height());
    keepTextViewInDocument();
}

QString VirtualTextPreviewView::windowText(VirtualWindow::Lines lines) const
{
    const qsizetype from = m_lines.start(lines.start);
    return m_fullText.mid(from, m_lines.start(lines.end) - from);
}

qsizetype VirtualTextPreviewView::windowStart() const
{
    return m_loaded ? m_lines.start(m_loaded->start) : 0;
}

// The text view is as tall as its document (the inset included), right of
// the left margin.
void VirtualTextPreviewView::placeTextView(double top, double height)
{
    m_textView->setGeometry(m_leftMargin, clampedPixels(top), textWidth(),
                            std::max(1, clampedPixels(std::ceil(height))));
    emit windowPlaced();
}

int VirtualTextPreviewView::textWidth() const
{
    return std::max(1, m_documentView->width() - m_leftMargin);
}

void VirtualTextPreviewView::setLeftMargin(int width)
{
    if (width == m_leftMargin)
        return;
    m_leftMargin = width;
    applyTextWidth();
}

void VirtualTextPreviewView::fitDocumentView()
{
    const double estimated = estimatedDocHeight();
    if (VirtualWindow::needsResize(m_documentView->height(), VirtualWindow::shownHeight(estimated)))
        m_documentView->resize(m_documentView->width(), clampedPixels(VirtualWindow::shownHeight(estimated)));
}

// The document view and its text view keep the viewport's width.
void VirtualTextPreviewView::followViewportWidth()
{
    const int width = m_scrollArea->viewport()->width();
    if (width == m_documentView->width())
        return;
    m_documentView->resize(width, m_documentView->height());
    applyTextWidth();
}

// Heights measured at another width say nothing of this one: the first
// window of a pane not yet laid out, 98 px wide, measured 400 px a line
// where the laid-out pane shows 28, and every window placed by that estimate
// stood far from the lines the viewport wanted. So a new width starts the
// estimate again from the loaded window, moves the window to where the new
// estimate puts it, and scrolls with it so that the viewport keeps its text.
void VirtualTextPreviewView::applyTextWidth()
{
    m_textView->document()->setTextWidth(textWidth());
    placeTextView(m_textView->y(), m_textView->document()->size().height());
    if (!m_loaded)
        return;
    m_lineHeight = {};
    m_lineHeight.addSample(m_textView->height(), m_loaded->count());
    fitDocumentView();
    const double estimated = estimatedDocHeight();
    const double top = estimated <= 0
        ? 0.0
        : double(m_loaded->start) * m_lineHeight.estimate * VirtualWindow::shownHeight(estimated) / estimated;
    const int shift = clampedPixels(top) - m_textView->y();
    placeTextView(top, m_textView->document()->size().height());
    keepTextViewInDocument();
    m_scrollArea->verticalScrollBar()->setValue(scrollOffset() + shift);
}

bool VirtualTextPreviewView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_scrollArea->viewport() && event->type() == QEvent::Resize)
        followViewportWidth();
    return PreviewBackendView::eventFilter(watched, event);
}
