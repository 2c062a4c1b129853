#include "MirelNotes/HistoryPanels/DiffGutterView.h"

#include "MirelNotes/HistoryPanels/GutterHoverPanel.h"
#include "MirelNotes/HistoryPanels/GutterMetrics.h"
#include "MirelNotes/Preview/PreviewLineGeometry.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QScrollBar>

namespace {

QFont gutterNumberFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(9);
    return font;
}

} // namespace

DiffGutterView::DiffGutterView(std::unique_ptr<PreviewLineGeometry> geometry, QWidget* parent)
    : QWidget(parent)
    , m_geometry(std::move(geometry))
    , m_bgColor(palette().color(QPalette::Window))
    , m_lineColor(palette().color(QPalette::PlaceholderText))
{
    setObjectName(QStringLiteral("navigatorGutter"));
    watchView();
    retile();
}

DiffGutterView::~DiffGutterView()
{
    closePanel();
}

// Scrolling, relayout and resizing of the text view all move the lines.
void DiffGutterView::watchView()
{
    QAbstractScrollArea* view = m_geometry ? m_geometry->view() : nullptr;
    if (!view)
        return;
    // The viewport, not the view: the view hears of a resize before its
    // viewport has taken the new size.
    view->viewport()->installEventFilter(this);
    connect(view->verticalScrollBar(), &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
    m_geometry->watchLayout(this, [this] { update(); });
}

bool DiffGutterView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize)
        retile();
    return QWidget::eventFilter(watched, event);
}

int DiffGutterView::thickness() const
{
    return GutterMetrics::thickness(m_showLineNumbers, m_showDiffMarkers);
}

void DiffGutterView::setShowLineNumbers(bool show)
{
    m_showLineNumbers = show;
    retile();
    update();
}

void DiffGutterView::setShowDiffMarkers(bool show)
{
    m_showDiffMarkers = show;
    retile();
    update();
}

void DiffGutterView::setRulerVisible(bool visible)
{
    m_rulerVisible = visible;
    retile();
}

void DiffGutterView::retile()
{
    QAbstractScrollArea* view = m_geometry ? m_geometry->view() : nullptr;
    const int width = m_rulerVisible ? thickness() : 0;
    if (view) {
        if (m_geometry->leftMargin() != width)
            m_geometry->setLeftMargin(width);
        const QRect viewport = view->viewport()->geometry();
        setGeometry(view->contentsRect().left(), viewport.top(), width, viewport.height());
        raise();
    } else {
        resize(width, height());
    }
    setVisible(m_rulerVisible);
}

// The hover areas belong to the marks they were painted for: new marks clear
// them until the next paint. The same marks again (a diff worked out anew)
// keep them: the pointer may be on its way to one, and a move that came with
// the following turned off would reach nothing until the pointer moved again.
void DiffGutterView::setLineMarks(const GutterMarks& marks)
{
    if (marks == m_lineMarks)
        return;
    m_lineMarks = marks;
    m_hits.clear();
    setMouseTracking(false);
    update();
}

void DiffGutterView::setBgColor(const QColor& color)
{
    m_bgColor = color;
    update();
}

void DiffGutterView::setLineColor(const QColor& color)
{
    m_lineColor = color;
    update();
}

void DiffGutterView::setIsDark(bool dark)
{
    m_isDark = dark;
    update();
}

const LineStartTable& DiffGutterView::lineStarts()
{
    const QString text = m_geometry->text();
    if (text != m_tableText) {
        m_tableText = text;
        m_table = LineStartTable(text);
    }
    return m_table;
}

void DiffGutterView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_bgColor);
    m_rows.clear();
    if ((!m_showLineNumbers && !m_showDiffMarkers) || !m_geometry || !m_geometry->view())
        return;
    QColor separator = m_lineColor;
    separator.setAlphaF(0.12f);
    painter.fillRect(QRectF(width() - 0.5, event->rect().top(), 0.5, event->rect().height()), separator);
    if (const std::optional<Painted> painted = paintLines(painter))
        afterPaint(*painted);
}

std::optional<DiffGutterView::Painted> DiffGutterView::paintLines(QPainter& painter)
{
    const std::vector<PreviewLineGeometry::Fragment> fragments = m_geometry->visibleFragments();
    if (fragments.empty())
        return std::nullopt;
    const QString text = m_geometry->text();
    const QFont font = gutterNumberFont();
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setRenderHint(QPainter::Antialiasing);
    m_paintingHits.clear();
    Painted painted;
    qint64 line = lineStarts().lineAt(fragments.front().range.start);
    painted.first = line;
    for (const PreviewLineGeometry::Fragment& fragment : fragments) {
        painted.last = line;
        const double centreY = fragment.top + fragment.height / 2;
        const auto mark = m_lineMarks.constFind(line);
        const bool marked = m_showDiffMarkers && mark != m_lineMarks.cend();
        if (marked)
            paintMark(painter, *mark, centreY, fragment.height);
        m_rows.push_back({centreY, line, marked});
        if (m_showLineNumbers) {
            const QString number = QString::number(line);
            const double textWidth = metrics.horizontalAdvance(number);
            painter.setPen(GutterMetrics::numberColor(marked ? std::optional(mark->kind) : std::nullopt, m_lineColor,
                                                      m_isDark));
            const double x = GutterMetrics::numberX(width(), m_showDiffMarkers, textWidth);
            painter.drawText(QPointF(x, centreY - metrics.height() / 2 + metrics.ascent()), number);
        }
        if (fragment.range.end < text.size() && text.at(fragment.range.end) == QLatin1Char('\n'))
            ++line;
    }
    m_hits = std::move(m_paintingHits);
    return painted;
}

void DiffGutterView::paintMark(QPainter& painter, const GutterMark& mark, double centreY, double height)
{
    const GutterMetrics::MarkShape shape = GutterMetrics::markShape(mark.kind, centreY, height);
    const QColor color = GutterMetrics::markColor(mark.kind, m_isDark);
    painter.fillRect(shape.bar, color);
    if (!shape.triangle.isEmpty()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawPolygon(shape.triangle);
    }
    if (shape.hit)
        m_paintingHits.push_back({*shape.hit, mark.deletedLines});
}

// One turn later, outside the paint: hovering over the new rectangles, and
// the visible lines for the owner (which must not repaint the gutter from it).
void DiffGutterView::afterPaint(Painted painted)
{
    QMetaObject::invokeMethod(
        this,
        [this, painted] {
            setMouseTracking(!m_hits.empty());
            if (onVisibleRangeChanged)
                onVisibleRangeChanged(painted.first, painted.last);
        },
        Qt::QueuedConnection);
}

void DiffGutterView::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF at = event->position();
    const auto hit = std::find_if(m_hits.begin(), m_hits.end(), [&](const DeletionHit& h) { return h.rect.contains(at); });
    if (hit == m_hits.end())
        closePanel();
    else
        openPanel(*hit);
    QWidget::mouseMoveEvent(event);
}

void DiffGutterView::leaveEvent(QEvent* event)
{
    closePanel();
    QWidget::leaveEvent(event);
}

// An open panel keeps its lines until it closes, even over another mark.
void DiffGutterView::openPanel(const DeletionHit& hit)
{
    if (!window() || m_hoverPanel)
        return;
    const QRect anchor(mapToGlobal(hit.rect.topLeft().toPoint()), hit.rect.size().toSize());
    m_hoverPanel = new GutterHoverPanel(hit.lines, m_isDark, anchor);
    m_hoverPanel->show();
}

void DiffGutterView::closePanel()
{
    if (m_hoverPanel)
        delete m_hoverPanel.data();
}
