/*
 * Shows a styled note in a scroll area while laying out only the paragraphs near the viewport. The
 * store holds the text with its attributes, and the layouts hold each paragraph's height,
 * estimated until it is built. New text, styles, insets, scrolling and resizing all lead to
 * `layoutViewport`, which builds what is near, corrects the scroll position and releases what is
 * far. Painting, hit testing and selection work in document coordinates, which are viewport
 * coordinates plus the vertical scroll offset.
 */
#include "MirelNotes/Preview/VisiblePartTextView.h"

#include "MirelNotes/Drawing/DrawingSettings.h"
#include "MirelNotes/Drawing/PaintContext.h"
#include "MirelNotes/Platform/KeyCodeMap.h"
#include "MirelNotes/Preview/PreviewDecorationStyle.h"
#include "MirelNotes/Renderer/ImageLoader.h"
#include "MirelNotes/Renderer/TextViewServices.h"
#include "MirelNotes/Preview/PreviewPainter.h"
#include "MirelNotes/Renderer/QtStyleConversion.h"
#include "MirelNotes/Renderer/RenderPalette.h"
#include "MirelNotes/Ui/GroupColor.h"
#include "MirelNotes/Ui/ImagePreviewPresenter.h"
#include "MirelNotesCore/Settings/AppPreferences.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <QTextLine>

#include <algorithm>
#include <cmath>

namespace {
// How far beyond the viewport paragraphs are laid out ahead of scrolling, and
// how far laid-out ones are kept, in viewport heights.
constexpr double layoutMargin = 0.5;
// This must stay larger than the layout margin, or paragraphs just built would be released again.
// For a viewport of 600 pixels, 300 are laid out and 900 kept on either side.
constexpr double keepMargin = 1.5;
constexpr int resizeRestyleMs = 150;
} // namespace

VisiblePartTextView::VisiblePartTextView(const TextViewServices& services, QWidget* parent)
    : QAbstractScrollArea(parent)
    , m_prefs(services.prefs)
    , m_loader(services.images)
    , m_renderer(services.prefs, &services.images)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setAutoFillBackground(false);
    m_layouts.setStore(&m_store);
    m_layouts.setDefaultFont(bodyFont());
    m_resizeDebounce.setSingleShot(true);
    m_resizeDebounce.setInterval(resizeRestyleMs);
    connect(&m_resizeDebounce, &QTimer::timeout, this, &VisiblePartTextView::restyleAfterResize);
    // A decode that arrives is drawn at the next paint.
    connect(&m_loader, &ImageLoader::imageReady, viewport(), qOverload<>(&QWidget::update));
}

// Queued, and dropped with the view.
void VisiblePartTextView::requestRerender()
{
    // Requests are not merged: two of them run the callback twice. Whether one is set is tested
    // when the timer fires, not when the request is made.
    QTimer::singleShot(0, this, [this] {
        if (onNeedsRerender)
            onNeedsRerender();
    });
}

VisiblePartTextView::~VisiblePartTextView() = default;

QFont VisiblePartTextView::bodyFont() const
{
    const RenderPalette palette(m_prefs, std::nullopt);
    return QtStyleConversion::toQFont(palette.baseFont());
}

void VisiblePartTextView::setText(const QString& text)
{
    m_text = text;
    m_store.reset(text, {});
    // Ranges marked by the reset are discarded, since the layouts are given the whole text anew
    // below.
    m_store.takeDirtyRanges();
    m_layouts.setDefaultFont(bodyFont());
    m_layouts.setText(text);
    // The selection, the image rectangles and the hovered image all refer to the old text, so they
    // go with it.
    m_selection.collapse(0);
    m_imageRects.clear();
    m_hoveredImageURL.reset();
    scrollToOffset(0);
    // A scroll bar already at 0 reports no change and so triggers no layout, hence the explicit
    // call.
    layoutViewport();
    viewport()->update();
}

void VisiblePartTextView::setInset(double horizontal, double vertical)
{
    if (m_inset == QPointF(horizontal, vertical))
        return;
    m_inset = QPointF(horizontal, vertical);
    layoutViewport();
    viewport()->update();
}

// The viewport narrows, which lays the text out again for the new column.
void VisiblePartTextView::setLeftViewportMargin(int width)
{
    QMargins margins = viewportMargins();
    margins.setLeft(width);
    setViewportMargins(margins);
}

double VisiblePartTextView::columnWidth() const
{
    // The lower bound keeps the column positive in a very narrow view: 40 pixels with an inset of
    // 24 would give -8.
    return std::max(viewport()->width() - 2 * m_inset.x(), 1.0);
}

std::optional<double> VisiblePartTextView::viewportHeight() const
{
    return viewport()->height();
}

std::optional<TextRange> VisiblePartTextView::viewportRange() const
{
    // The geometry takes its layouts as non-const, while this query is const, hence the cast.
    PreviewGeometry geometry(const_cast<ParagraphLayouts&>(m_layouts), m_inset);
    const double top = scrollOffset();
    return geometry.characterRange(top, top + viewport()->height());
}

TextRange VisiblePartTextView::visibleCharacterRange()
{
    const std::optional<TextRange> range = viewportRange();
    // Callers get a usable range in any case: where the viewport yields none or an empty one, the
    // whole text stands in.
    if (!range || range->isEmpty())
        return {0, m_text.size()};
    return *range;
}

double VisiblePartTextView::scrollOffset() const
{
    return verticalScrollBar()->value();
}

void VisiblePartTextView::scrollToOffset(double y)
{
    // The scroll bar clamps its value to its range, so a stale maximum would cut the target short.
    updateScrollRange();
    verticalScrollBar()->setValue(int(std::lround(y)));
}

QPointF VisiblePartTextView::toDocument(QPointF viewportPoint) const
{
    return viewportPoint + QPointF(0, scrollOffset());
}

double VisiblePartTextView::paragraphTop(qsizetype index) const
{
    // Heights of paragraphs not yet built are estimates, so this value can move whenever one above
    // is laid out. Take it again after a layout rather than keeping it.
    return m_inset.y() + m_layouts.heights().top(index);
}

void VisiblePartTextView::updateScrollRange()
{
    const double content = m_layouts.heights().total() + 2 * m_inset.y();
    QScrollBar* bar = verticalScrollBar();
    // Paragraphs of 2000 pixels in all with a vertical inset of 20 make 2040, so a viewport of 600
    // gives a maximum of 1440. A text shorter than the viewport gives 0.
    bar->setRange(0, std::max(0, int(std::ceil(content - viewport()->height()))));
    bar->setPageStep(std::max(viewport()->height(), 1));
    bar->setSingleStep(std::max(1, int(std::lround(QFontMetricsF(bodyFont()).height() * 1.35))));
}

// Lays out the paragraphs near the viewport. Heights learnt above it move
// the text below; the first visible paragraph keeps its place on screen (or
// the end stays in view when the view was scrolled to it).
void VisiblePartTextView::layoutViewport()
{
    // Setting the scroll bar below calls `scrollContentsBy`, which comes back here; the flag stops
    // that recursion.
    if (m_layingOut || m_layouts.count() == 0)
        return;
    m_layingOut = true;
    m_layouts.setColumnWidth(columnWidth());
    QScrollBar* bar = verticalScrollBar();
    // A text that fits has both value and maximum at 0 and must not count as scrolled to the end,
    // hence the first test.
    const bool atEnd = bar->value() > 0 && bar->value() >= bar->maximum();
    const qsizetype anchor = m_layouts.heights().indexAt(bar->value() - m_inset.y());
    // The offset is zero or negative when the paragraph starts above the viewport. With its top at
    // 980 and the bar at 1000 it is -20; if layout moves the top to 1030, the bar goes to 1050 and
    // the paragraph stays put on screen.
    const double anchorOffset = paragraphTop(anchor) - bar->value();
    const double height = viewport()->height();
    // Real heights can bring other paragraphs into the span, so this repeats until a round builds
    // nothing and leaves the bar where it was. The limit ends the loop even if positions keep
    // shifting.
    for (int round = 0; round < 8; ++round) {
        const double top = bar->value();
        const auto span = geometry().paragraphsIn(top - layoutMargin * height, top + (1 + layoutMargin) * height);
        bool built = false;
        for (qsizetype i = span->first; i <= span->second; ++i) {
            // This has to be asked before `layout`, which builds the paragraph.
            built = built || !m_layouts.isBuilt(i);
            m_layouts.layout(i);
        }
        updateScrollRange();
        bar->setValue(int(std::lround(atEnd ? bar->maximum() : paragraphTop(anchor) - anchorOffset)));
        if (!built && bar->value() == top)
            break;
    }
    const double top = bar->value();
    const auto kept = geometry().paragraphsIn(top - keepMargin * height, top + (1 + keepMargin) * height);
    m_layouts.releaseOutside(kept->first, kept->second);
    m_layingOut = false;
    // The flag is cleared first, so a listener that scrolls in response gets a full layout.
    emit laidOut();
}

void VisiblePartTextView::pushStyles()
{
    // Paragraphs are invalidated before the layout pass, so that those near the viewport are
    // rebuilt with the new styles at once.
    for (const TextRange& changed : m_store.takeDirtyRanges())
        m_layouts.invalidate(changed);
    layoutViewport();
    viewport()->update();
}

void VisiblePartTextView::redisplay()
{
    viewport()->update();
}

void VisiblePartTextView::reapplyVisible()
{
    m_renderer.reapplyVisible(*this, accentGroup);
}

void VisiblePartTextView::rerender()
{
    // The body font is read again from the preferences, so a changed one reaches the layouts
    // before the render.
    m_layouts.setDefaultFont(bodyFont());
    m_renderer.render(*this);
    viewport()->update();
}

void VisiblePartTextView::restyleAfterResize()
{
    reapplyVisible();
    emit visibleRestyled();
}

void VisiblePartTextView::resizeEvent(QResizeEvent* event)
{
    // The old width must be taken before `layoutViewport` stores the new one. A change of height
    // alone starts no restyle, and each further change of width restarts the delay, so a drag of
    // the window edge restyles once it pauses.
    const double oldWidth = m_layouts.columnWidth();
    QAbstractScrollArea::resizeEvent(event);
    layoutViewport();
    if (columnWidth() != oldWidth && !m_text.isEmpty())
        m_resizeDebounce.start();
}

// The distances are ignored: the position is read from the scroll bar, and the whole viewport is
// repainted because layout may have moved the text as well.
void VisiblePartTextView::scrollContentsBy(int, int)
{
    layoutViewport();
    viewport()->update();
}

void VisiblePartTextView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    const Theme theme = m_prefs.theme();
    // The leading `::` picks the free function that takes a theme; a plain `palette()` here would
    // be the widget's own.
    QColor background = QtStyleConversion::toQColor(::palette(theme).background);
    background.setAlphaF(1);
    painter.fillRect(event->rect(), background);
    // From here on the painter works in document coordinates, so the dirty rectangle is shifted
    // the opposite way to match.
    painter.translate(0, -scrollOffset());
    PreviewPainter pass(*this);
    pass.paint(painter, QRectF(event->rect()).translated(0, scrollOffset()));
    m_lastFrame = pass.lastFrame();
}

// The checkboxes take the view's style and colour mode, and the workspace's
// accent (the desktop's highlight without a workspace).
DrawingSettings VisiblePartTextView::drawingSettings() const
{
    const std::optional<qint64> colorIndex =
        accentGroup ? std::optional(workspaceColorIndex(m_prefs, *accentGroup)) : std::nullopt;
    const QColor accent = PreviewDecorationStyle::checkboxAccent(colorIndex, palette());
    DrawingSettings settings = DrawingSettings::read(m_prefs, accentGroup, accent);
    settings.checkboxStyle = checkboxStyle;
    settings.checkboxColorMode = checkboxColorMode;
    return settings;
}

void VisiblePartTextView::fillPaintContext(PaintContext& context, const QRectF& dirty) const
{
    context.mode = DrawingModeTable::DrawingMode::readOnly;
    context.elements = DrawingModeTable::elements(false, true, {}, {});
    context.inset = QSizeF(m_inset.x(), m_inset.y());
    context.boundsWidth = viewport()->width();
    context.visibleRect = QRectF(QPointF(0, scrollOffset()), QSizeF(viewport()->size()));
    context.dirty = dirty;
    context.visibleRange = viewportRange();
    context.caret = m_selection.position();
    context.devicePixelRatio = viewport()->devicePixelRatioF();
    QColor quote = QtStyleConversion::toQColor(::palette(m_prefs.theme()).quote);
    quote.setAlphaF(1);
    // The look depends on the dimming in `context.settings`, which is not set here, so the caller
    // must have filled in the settings beforehand.
    context.look = PreviewDecorationStyle::look(quote, context.settings.dim);
}

void VisiblePartTextView::drawText(QPainter& painter, const QRectF& dirty)
{
    const auto span = geometry().paragraphsIn(dirty.top(), dirty.bottom());
    if (!span)
        return;
    for (qsizetype i = span->first; i <= span->second; ++i) {
        const QTextLayout& layout = m_layouts.layout(i);
        const QPointF origin(m_inset.x(), paragraphTop(i));
        painter.save();
        // The clip is the paragraph's own box, and the save and restore around it keep it from
        // reaching the next paragraph.
        if (m_layouts.style(i).clipsLines)
            painter.setClipRect(QRectF(origin.x(), origin.y(), columnWidth(), m_layouts.heights().height(i)));
        layout.draw(&painter, origin, selectionFormats(i));
        painter.restore();
    }
}

// Cuts the selection to one paragraph and counts from that paragraph's start, as `QTextLayout`
// expects. For a paragraph from 10 to 30 and a selection from 25 to 40, the format starts at 15
// and is 5 long. A selection that just touches the paragraph gives none.
QList<QTextLayout::FormatRange> VisiblePartTextView::selectionFormats(qsizetype paragraph) const
{
    const TextRange selected = m_selection.range();
    const TextRange text = m_layouts.range(paragraph);
    const qsizetype from = std::max(selected.start, text.start);
    const qsizetype to = std::min(selected.end, text.end);
    if (to <= from)
        return {};
    QTextCharFormat format;
    format.setBackground(palette().brush(QPalette::Highlight));
    format.setForeground(palette().brush(QPalette::HighlightedText));
    return {QTextLayout::FormatRange{int(from - text.start), int(to - from), format}};
}

void VisiblePartTextView::selectAll()
{
    m_selection.selectAll(m_text);
    viewport()->update();
}

// The source text of the selection, on the clipboard and as the X11 primary
// selection.
void VisiblePartTextView::copy() const
{
    if (m_selection.isEmpty())
        return;
    const QString selected = m_selection.selectedText(m_text);
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(selected, QClipboard::Clipboard);
    if (clipboard->supportsSelection())
        clipboard->setText(selected, QClipboard::Selection);
}

QMenu* VisiblePartTextView::makeContextMenu()
{
    auto* menu = new QMenu(this);
    QAction* copyAction = menu->addAction(tr("Copy"), this, &VisiblePartTextView::copy);
    copyAction->setEnabled(!m_selection.isEmpty());
    menu->addAction(tr("Select All"), this, &VisiblePartTextView::selectAll);
    return menu;
}

void VisiblePartTextView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = makeContextMenu();
    // `popup` returns while the menu is still open, so the menu has to delete itself on closing.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void VisiblePartTextView::keyPressEvent(QKeyEvent* event)
{
    // The raw mode binding comes first, so it wins even if it is set to a key used for copying,
    // selecting or scrolling.
    if (handleRawModeKey(*event))
        return;
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
    } else if (event->matches(QKeySequence::Copy)) {
        copy();
    } else if (!handleScrollKey(*event)) {
        // The base class decides whether this key is accepted, so the return skips the `accept`
        // below.
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}

// The binding is looked up at every press, so a changed one applies at once.
// It is consumed even when no owner listens.
bool VisiblePartTextView::handleRawModeKey(QKeyEvent& event)
{
    const KeyBinding binding = m_prefs.binding(EditorAction::toggleRawMode);
    const std::optional<qint64> code = KeyCodeMap::macKeyCode(event.nativeScanCode(), event.key(), event.modifiers());
    // A press without a key code in the map counts as no match and stays available to the other
    // handlers.
    if (binding.isDisabled() || !code || !binding.matchesPreviewKey(*code, KeyCodeMap::macModifiers(event.modifiers())))
        return false;
    if (onToggleRawMode)
        onToggleRawMode();
    event.accept();
    return true;
}

bool VisiblePartTextView::handleScrollKey(QKeyEvent& event)
{
    // Arrow keys can carry the keypad flag, so it is let through. Control changes nothing here,
    // while a press with Shift or Alt is left to the base class.
    if (event.modifiers() & ~(Qt::KeypadModifier | Qt::ControlModifier))
        return false;
    QScrollBar* bar = verticalScrollBar();
    switch (event.key()) {
    case Qt::Key_Up: bar->triggerAction(QAbstractSlider::SliderSingleStepSub); return true;
    case Qt::Key_Down: bar->triggerAction(QAbstractSlider::SliderSingleStepAdd); return true;
    case Qt::Key_PageUp: bar->triggerAction(QAbstractSlider::SliderPageStepSub); return true;
    case Qt::Key_PageDown: bar->triggerAction(QAbstractSlider::SliderPageStepAdd); return true;
    case Qt::Key_Home: bar->triggerAction(QAbstractSlider::SliderToMinimum); return true;
    case Qt::Key_End: bar->triggerAction(QAbstractSlider::SliderToMaximum); return true;
    default: return false;
    }
}

std::optional<QUrl> VisiblePartTextView::imageAt(qsizetype location) const
{
    if (location < 0 || location >= m_store.length())
        return std::nullopt;
    if (const QUrl* url = m_store.value<QUrl>(location, AttributeKey::wikiImage))
        return *url;
    return std::nullopt;
}

// The link run under the point: the character on either side of the nearest
// position whose segment holds the point.
std::optional<QUrl> VisiblePartTextView::linkAt(QPointF documentPoint)
{
    const qsizetype position = geometry().positionAt(documentPoint);
    // A position lies between two characters. A point on the right half of character 4 gives
    // position 5, so character 5 is tried first and then 4, whose segment holds the point. The box
    // is widened by a pixel on each side.
    for (qsizetype at : {position, position - 1}) {
        if (at < 0 || at >= m_store.length())
            continue;
        const QUrl* url = m_store.value<QUrl>(at, AttributeKey::link);
        const std::optional<QRectF> segment = geometry().segmentRect({at, at + 1});
        if (url && segment && segment->adjusted(-1, 0, 1, 0).contains(documentPoint))
            return *url;
    }
    return std::nullopt;
}

void VisiblePartTextView::openImages(const QUrl& clicked)
{
    ImagePreviewPresenter* presenter = ImagePreviewPresenter::installed();
    if (!presenter)
        return;
    const PreviewImageHits::Opening opening = PreviewImageHits::opening(
        m_imageRects, clicked, m_store.length(), [this](qsizetype at) { return imageAt(at); });
    presenter->show(opening.urls, opening.index, true, {});
}

void VisiblePartTextView::updateHover(QPointF documentPoint)
{
    const std::optional<QUrl> hovered = PreviewImageHits::hit(m_imageRects, documentPoint, m_store.length(),
                                                              [this](qsizetype at) { return imageAt(at); });
    // Mouse moves are frequent, so the view repaints just when the hovered image changes.
    if (hovered == m_hoveredImageURL)
        return;
    m_hoveredImageURL = hovered;
    viewport()->update();
}

void VisiblePartTextView::leaveEvent(QEvent* event)
{
    QAbstractScrollArea::leaveEvent(event);
    if (!m_hoveredImageURL)
        return;
    m_hoveredImageURL.reset();
    viewport()->update();
}

void VisiblePartTextView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const QPointF point = toDocument(event->position());
    // Images come before links and text: a press on one opens it and leaves the selection as it
    // was.
    if (const std::optional<QUrl> image = PreviewImageHits::hit(
            m_imageRects, point, m_store.length(), [this](qsizetype at) { return imageAt(at); })) {
        openImages(*image);
        return;
    }
    // Qt has no triple click event, so a press counts as one while the timer started by the double
    // click runs and the pointer has stayed close to that point.
    const bool triple = m_tripleClick.isActive()
        && (event->position().toPoint() - m_tripleClickPoint).manhattanLength() < QApplication::startDragDistance();
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    // The link is just remembered here and opened on release, so that a drag can still start on
    // it. A triple or Shift press is meant for selecting and ignores links.
    m_pressedLink = triple || extend ? std::nullopt : linkAt(point);
    m_selection.press(m_text, geometry().positionAt(point),
                      triple ? PreviewSelection::Unit::paragraph : PreviewSelection::Unit::character, extend);
    m_selecting = true;
    m_dragged = false;
    viewport()->update();
}

void VisiblePartTextView::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF point = toDocument(event->position());
    if (m_selecting && (event->buttons() & Qt::LeftButton)) {
        // Any move with the button held marks a drag, which keeps the release from opening the
        // pressed link.
        m_dragged = true;
        m_selection.drag(m_text, geometry().positionAt(point));
        viewport()->update();
        return;
    }
    updateHover(point);
}

void VisiblePartTextView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_selecting) {
        m_selecting = false;
        if (m_pressedLink && !m_dragged && m_pressedLink->isValid())
            m_linkOpener.open(*m_pressedLink);
        m_pressedLink.reset();
        // A finished selection goes to the primary selection where the platform has one; the
        // ordinary clipboard changes only through `copy`.
        if (!m_selection.isEmpty() && QGuiApplication::clipboard()->supportsSelection())
            QGuiApplication::clipboard()->setText(m_selection.selectedText(m_text), QClipboard::Selection);
        return;
    }
    QAbstractScrollArea::mouseReleaseEvent(event);
}

void VisiblePartTextView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mouseDoubleClickEvent(event);
        return;
    }
    const QPointF point = toDocument(event->position());
    // Qt sends this event in place of the second press, so it has to start the selection itself.
    // Dragging from here goes on through `mouseMoveEvent`.
    m_selection.press(m_text, geometry().positionAt(point), PreviewSelection::Unit::word);
    m_selecting = true;
    m_pressedLink.reset();
    m_tripleClickPoint = event->position().toPoint();
    m_tripleClick.start(QGuiApplication::styleHints()->mouseDoubleClickInterval(), this);
    viewport()->update();
}

void VisiblePartTextView::timerEvent(QTimerEvent* event)
{
    // This timer would keep firing, so its first event stops it, which also ends the time allowed
    // for a third click. Events of other timers belong to the base class.
    if (event->timerId() == m_tripleClick.timerId()) {
        m_tripleClick.stop();
        return;
    }
    QAbstractScrollArea::timerEvent(event);
}
