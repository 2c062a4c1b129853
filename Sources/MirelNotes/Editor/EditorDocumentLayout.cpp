#include "EditorDocumentLayout.h"

#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QPainter>
#include <QPaintDevice>
#include <QStyle>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QtMath>

#include <algorithm>
#include <climits>
#include <limits>
#include <utility>

namespace {

// Qt's layout adds its lengths in 1/64 px steps, cutting off the rest; cutting
// each length the same way keeps every paragraph on the pixel row Qt would
// give it, and sums of such values stay exact in a double.
double fixed(double value)
{
    return double(qint64(value * 64)) / 64;
}

// Laying a paragraph out costs about its length and a share for the pass
// itself, counted here in characters: a text costing more than lazyCost (two
// thousand short paragraphs, or a table a few rows of which hold thousands of
// cells) is laid out lazily, the paragraphs from the top until eagerHeight at
// once. An edit lays out at most lazyCost of the paragraphs it replaced and
// estimates the rest.
constexpr qsizetype paragraphCost = 50;
constexpr qsizetype lazyCost = 2000 * paragraphCost;
constexpr double eagerHeight = 4000;

qsizetype layoutCost(const QTextBlock& block)
{
    return block.length() + paragraphCost;
}

struct LineHeights {
    double adjustment = 0; // how far the line is moved up from the pen
    double advance = 0;    // how far the pen moves down
    double bottom = 0;     // where the line's own box ends below the pen
};

LineHeights lineHeights(const QTextBlockFormat& format, const QTextLine& line, double scale)
{
    const double raw = qCeil(line.ascent() + line.descent() + line.leading());
    LineHeights heights;
    heights.advance = fixed(format.lineHeight(raw, scale));
    heights.bottom = fixed(format.lineHeight(line.height(), scale));
    if (format.lineHeightType() == QTextBlockFormat::FixedHeight) {
        const qint64 fifths = qint64(heights.advance * 64) * 4 / 5; // truncated, in 1/64 px
        heights.adjustment = fixed(line.ascent() + std::max(line.leading(), 0.0)) - double(fifths) / 64;
    }
    else if (format.lineHeightType() == QTextBlockFormat::MinimumHeight)
        heights.adjustment = fixed(line.height()) - heights.advance;
    return heights;
}

} // namespace

EditorDocumentLayout::EditorDocumentLayout(QTextDocument* document)
    : QAbstractTextDocumentLayout(document)
{
    m_sizeReport.setSingleShot(true);
    m_sizeReport.setInterval(sizeReportIntervalMs);
    connect(&m_sizeReport, &QTimer::timeout, this, &EditorDocumentLayout::reportSize);
}

EditorDocumentLayout::Column EditorDocumentLayout::column() const
{
    const QTextFrameFormat frame = document()->rootFrame()->frameFormat();
    const double edge = frame.border() + frame.padding();
    Column column;
    column.pageWidth = document()->pageSize().width();
    column.left = fixed(frame.leftMargin() + edge);
    column.right = std::max(column.left, fixed(column.pageWidth - frame.rightMargin() - edge));
    column.top = fixed(frame.topMargin() + edge);
    column.bottom = fixed(frame.bottomMargin() + edge);
    return column;
}

double EditorDocumentLayout::scale() const
{
    const QPaintDevice* device = paintDevice();
    return device ? double(device->logicalDpiY()) / 96.0 : 1.0;
}

// A change of the page width or of the root frame, or a new text, lays out
// every paragraph; any other change only the paragraphs it touched.
void EditorDocumentLayout::documentChanged(int from, int, int charsAdded)
{
    const QTextDocument* doc = document();
    widenKept(doc->blockCount() - int(m_boxes.size()));
    if (m_held) {
        m_changedWhileHeld = true;
        m_boxes.assign(size_t(doc->blockCount()), Box{0, 0, 0, true});
        m_estimated = doc->blockCount();
        rebuildIndex();
        return;
    }
    const bool newText = from == 0 && charsAdded == doc->characterCount();
    if (newText || column() != m_column || m_boxes.empty()) {
        layoutAll(newText || m_boxes.empty());
        return;
    }
    const QTextBlock first = doc->findBlock(from);
    QTextBlock last = doc->findBlock(from + charsAdded);
    if (!last.isValid())
        last = doc->lastBlock();
    const int firstIndex = first.blockNumber();
    const int lastIndex = std::max(firstIndex, last.blockNumber());
    const int oldLast = lastIndex - (doc->blockCount() - int(m_boxes.size()));
    if (!first.isValid() || oldLast < firstIndex - 1 || oldLast >= int(m_boxes.size())) {
        layoutAll(false);
        return;
    }
    layoutRange(firstIndex, lastIndex, oldLast);
}

// A new text is laid out lazily when long; a width change keeps each
// paragraph as it was (laid out or estimated) when the paragraphs are the same.
void EditorDocumentLayout::layoutAll(bool newText)
{
    m_lastGap = {}; // a new text numbers its formats afresh
    m_column = column();
    const QFontMetricsF metrics(document()->defaultFont());
    m_estimatedLine = metrics.lineSpacing();
    m_estimatedCharacter = metrics.averageCharWidth();
    const int count = document()->blockCount();
    const qsizetype cost = document()->characterCount() + qsizetype(count) * paragraphCost;
    const bool lazy = m_laysOutLazily && cost > lazyCost;
    const bool sameBlocks = int(m_boxes.size()) == count;
    // The same paragraphs keep their boxes in place; only a new text needs new ones.
    std::vector<Box> boxes = sameBlocks ? std::move(m_boxes) : std::vector<Box>();
    boxes.resize(size_t(count));
    m_estimated = 0;
    m_lastLaidOut = 0;
    double height = 0;
    int index = 0;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next(), ++index) {
        Box& box = boxes[size_t(index)];
        const bool estimated = lazy && (newText ? height >= eagerHeight : sameBlocks && box.estimated);
        if (!estimated)
            box = layoutBlock(block);
        else if (sameBlocks && !newText)
            box.flow = estimatedFlow(block); // a margin does not follow the width
        else
            box = estimate(block);
        height += box.gap + box.flow;
        m_estimated += estimated ? 1 : 0;
        m_lastLaidOut += estimated ? 0 : 1;
    }
    m_boxes = std::move(boxes);
    if (newText) {
        m_someFrom = -1;
        m_keptFirst = 0; // a new text's paragraphs are new: none keeps glyphs
        m_keptLast = -1;
    }
    recomputeWidest();
    rebuildIndex();
    announce(0, true, 0);
}

// Lines of the default font, as many as the paragraph's length would fill.
EditorDocumentLayout::Box EditorDocumentLayout::estimate(const QTextBlock& block) const
{
    Box box;
    box.estimated = true;
    if (!block.isVisible())
        return box;
    box.gap = gapAbove(block);
    box.flow = estimatedFlow(block);
    return box;
}

double EditorDocumentLayout::estimatedFlow(const QTextBlock& block) const
{
    if (!block.isVisible())
        return 0;
    const double width = std::max(1.0, m_column.right - m_column.left);
    const double lines = std::max(1.0, std::ceil(double(block.length() - 1) * m_estimatedCharacter / width));
    return fixed(lines * m_estimatedLine);
}

void EditorDocumentLayout::realise(int index, const QTextBlock& block)
{
    const Box box = layoutBlock(block);
    m_boxes[size_t(index)] = box;
    m_heights.setHeight(index, box.gap + box.flow);
    m_widest = std::max(m_widest, box.right);
    --m_estimated;
}

// What lies below a paragraph laid out now moved: the view hears of it on the
// next turn (a paint may be what laid it out).
void EditorDocumentLayout::queueAnnounce()
{
    if (m_announceQueued)
        return;
    m_announceQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_announceQueued = false;
            announce(0, true, 0);
        },
        Qt::QueuedConnection);
}

void EditorDocumentLayout::layOutSome(int from, double budgetMs)
{
    QElapsedTimer clock;
    clock.start();
    const int count = int(m_boxes.size());
    // The slices of one run start where the last stopped: the paragraphs
    // between were laid out by it (a later estimate starts a new run).
    if (from == m_someFrom && m_someResume > from)
        from = m_someResume;
    else
        m_someFrom = from;
    int index = std::clamp(from, 0, std::max(count - 1, 0));
    QTextBlock block = document()->findBlockByNumber(index);
    // Only what lies below the first paragraph laid out moved: a slice below
    // the viewport repaints nothing there.
    double changedTop = std::numeric_limits<double>::max();
    for (int visited = 0; visited < count && m_estimated > 0; ++visited) {
        if (!block.isValid()) {
            index = 0;
            block = document()->begin();
        }
        if (m_boxes[size_t(index)].estimated) {
            changedTop = std::min(changedTop, m_heights.top(index));
            realise(index, block);
            if (double(clock.nsecsElapsed()) / 1e6 >= budgetMs)
                break;
        }
        block = block.next();
        ++index;
    }
    m_someResume = index;
    if (changedTop != std::numeric_limits<double>::max())
        announce(changedTop, true, 0);
}

void EditorDocumentLayout::layOutBetween(int from, int to, bool duringPaint)
{
    if (m_estimated == 0)
        return;
    bool laidOut = false;
    for (QTextBlock block = document()->findBlock(std::max(from, 0)); block.isValid() && block.position() <= to;
         block = block.next()) {
        const int index = block.blockNumber();
        if (index < int(m_boxes.size()) && m_boxes[size_t(index)].estimated) {
            realise(index, block);
            laidOut = true;
        }
    }
    if (laidOut && duringPaint)
        queueAnnounce();
    else if (laidOut)
        announce(0, true, 0);
}

void EditorDocumentLayout::recomputeWidest()
{
    m_widest = 0;
    for (const Box& box : m_boxes)
        m_widest = std::max(m_widest, box.right);
}

// Paragraphs first..last replace the old first..oldLast; the paragraph after
// them gets its collapsed margin again (it follows the last one's bottom).
void EditorDocumentLayout::layoutRange(int first, int last, int oldLast)
{
    const double oldTop = m_heights.top(first); // below the column's top, as announce takes it
    const double oldHeight = m_heights.top(oldLast + 1) - m_heights.top(first);
    const bool sameCount = last == oldLast;
    std::vector<Box> boxes;
    m_lastLaidOut = 0;
    qsizetype spent = 0;
    QTextBlock block = document()->findBlockByNumber(first);
    for (int index = first; index <= last && block.isValid(); ++index, block = block.next()) {
        const bool overBudget = m_laysOutLazily && spent > lazyCost;
        const bool estimated = overBudget || (sameCount && m_boxes[size_t(index)].estimated);
        boxes.push_back(estimated ? estimate(block) : layoutBlock(block));
        m_lastLaidOut += estimated ? 0 : 1;
        spent += estimated ? 0 : layoutCost(block);
        if (overBudget)
            m_someFrom = -1; // idle slices must come back for these
    }
    bool widestReplaced = false;
    for (int index = first; index <= oldLast; ++index) {
        m_estimated -= m_boxes[size_t(index)].estimated ? 1 : 0;
        widestReplaced = widestReplaced || m_boxes[size_t(index)].right >= m_widest;
    }
    for (const Box& box : boxes)
        m_estimated += box.estimated ? 1 : 0;
    // The same count is overwritten in place: moving every box after the
    // range twice cost more than laying the range out.
    if (sameCount) {
        std::copy(boxes.begin(), boxes.end(), m_boxes.begin() + first);
    } else {
        m_boxes.erase(m_boxes.begin() + first, m_boxes.begin() + oldLast + 1);
        m_boxes.insert(m_boxes.begin() + first, boxes.begin(), boxes.end());
    }
    if (block.isValid())
        m_boxes[size_t(last + 1)].gap = gapAbove(block);
    if (widestReplaced) {
        recomputeWidest();
    } else {
        for (const Box& box : boxes)
            m_widest = std::max(m_widest, box.right);
    }
    if (!sameCount) {
        rebuildIndex();
    } else {
        for (int index = first; index <= std::min(last + 1, int(m_boxes.size()) - 1); ++index)
            m_heights.setHeight(index, m_boxes[size_t(index)].gap + m_boxes[size_t(index)].flow);
    }
    const double newHeight = m_heights.top(last + 1) - m_heights.top(first);
    announce(oldTop, !sameCount || newHeight != oldHeight, oldTop + std::max(oldHeight, newHeight));
}

void EditorDocumentLayout::rebuildIndex()
{
    std::vector<double> heights;
    heights.reserve(m_boxes.size());
    for (const Box& box : m_boxes)
        heights.push_back(box.gap + box.flow);
    m_heights.reset(std::move(heights));
}

// Asks the view to repaint what moved, and reports a new document size.
void EditorDocumentLayout::announce(double changedTop, bool heightsMoved, double changedBottom)
{
    if (!m_sizeReportsDeferred)
        reportSize();
    else if (!m_sizeReport.isActive())
        m_sizeReport.start();
    const double top = m_column.top + changedTop;
    const double bottom = heightsMoved ? double(INT_MAX) : m_column.top + changedBottom;
    emit update(QRectF(0, top, double(INT_MAX), std::max(1.0, bottom - top + 1)));
}

void EditorDocumentLayout::setHeld(bool held)
{
    m_held = held;
    if (held || !std::exchange(m_changedWhileHeld, false))
        return;
    layoutAll(true);
}

void EditorDocumentLayout::reportSize()
{
    m_sizeReport.stop();
    const QSizeF size = documentSize();
    if (size != m_reportedSize) {
        m_reportedSize = size;
        emit documentSizeChanged(size);
    }
}

double EditorDocumentLayout::gapAbove(const QTextBlock& block) const
{
    const QTextBlock previous = block.previous();
    if (!previous.isValid() || !block.isVisible())
        return 0;
    // Neighbours mostly repeat the same pair of paragraph formats (a new
    // text has one for all): the last pair's answer is kept by format number.
    const int index = block.blockFormatIndex();
    const int previousIndex = previous.blockFormatIndex();
    const double pixels = scale();
    if (m_lastGap.index == index && m_lastGap.previousIndex == previousIndex && m_lastGap.scale == pixels)
        return m_lastGap.gap;
    const double margin = std::max(block.blockFormat().topMargin(), previous.blockFormat().bottomMargin());
    m_lastGap = {index, previousIndex, pixels, margin > 0 ? fixed(margin * pixels) : fixed(margin)};
    return m_lastGap.gap;
}

EditorDocumentLayout::Box EditorDocumentLayout::layoutBlock(const QTextBlock& block) const
{
    Box box;
    QTextLayout* layout = block.layout();
    if (!block.isVisible()) {
        layout->clearLayout();
        return box;
    }
    box.gap = gapAbove(block);
    layoutLines(block, block.blockFormat(), box);
    return box;
}

// Breaks the paragraph into lines as Qt's layout does: the first line takes
// the text indent, each line its block line height, and a line that does not
// fit even after breaking is given its natural width.
void EditorDocumentLayout::layoutLines(const QTextBlock& block, const QTextBlockFormat& format, Box& box) const
{
    QTextLayout* layout = block.layout();
    const Qt::LayoutDirection direction = block.textDirection();
    QTextOption option = document()->defaultTextOption();
    option.setTextDirection(direction);
    option.setTabs(format.tabPositions());
    const Qt::Alignment alignment =
        format.hasProperty(QTextFormat::BlockAlignment) ? format.alignment() : option.alignment();
    option.setAlignment(QStyle::visualAlignment(direction, alignment));
    if (format.nonBreakableLines() || m_column.pageWidth < 0)
        option.setWrapMode(QTextOption::ManualWrap);
    layout->setTextOption(option);
    const bool wrapsAnywhere = option.wrapMode() == QTextOption::WrapAtWordBoundaryOrAnywhere;
    const bool rightToLeft = direction == Qt::RightToLeft;
    const double indent = fixed(format.indent() * document()->indentWidth() * scale());
    const double leftMargin = fixed(format.leftMargin()) + (rightToLeft ? 0 : indent);
    const double rightMargin = fixed(format.rightMargin()) + (rightToLeft ? indent : 0);
    const double textIndent = fixed(format.textIndent());
    double y = 0;
    double bottom = 0;
    bool firstLine = true;
    layout->setPosition(QPointF(m_column.left, 0));
    layout->beginLayout();
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLeadingIncluded(true);
        double left = m_column.left + leftMargin;
        double right = m_column.right - rightMargin;
        if (firstLine && rightToLeft)
            right -= textIndent;
        else if (firstLine)
            left += textIndent;
        firstLine = false;
        line.setLineWidth(right - left);
        if (fixed(line.naturalTextWidth()) > right - left) {
            if (wrapsAnywhere) {
                option.setWrapMode(QTextOption::WrapAnywhere);
                layout->setTextOption(option);
            }
            line.setLineWidth(std::max(line.naturalTextWidth(), right - left));
            if (wrapsAnywhere) {
                option.setWrapMode(QTextOption::WordWrap);
                layout->setTextOption(option);
            }
        }
        const LineHeights heights = lineHeights(format, line, scale());
        line.setPosition(QPointF(left - m_column.left, y - heights.adjustment));
        bottom = y + heights.bottom;
        y += heights.advance;
        box.right = std::max(box.right, fixed(line.x() + line.naturalTextWidth()) + rightMargin);
    }
    layout->endLayout();
    box.flow = std::max(y, bottom);
}

// The top of a paragraph's first line box, below its collapsed margin.
double EditorDocumentLayout::blockTop(int index) const
{
    return m_column.top + m_heights.top(index) + m_boxes[size_t(index)].gap;
}

// The paragraph's layout at its place in the document, laid out again if
// something cleared its lines.
QTextLayout* EditorDocumentLayout::placed(const QTextBlock& block) const
{
    QTextLayout* layout = block.layout();
    const int index = block.blockNumber();
    if (index < 0 || index >= int(m_boxes.size()))
        return layout;
    if (m_boxes[size_t(index)].estimated) {
        // Laid out on first use: the text and its look stay as they are.
        auto* self = const_cast<EditorDocumentLayout*>(this);
        self->realise(index, block);
        self->queueAnnounce();
    } else if (layout->lineCount() == 0 && block.isVisible()) {
        Box box;
        layoutLines(block, block.blockFormat(), box);
    }
    layout->setPosition(QPointF(m_column.left, blockTop(index)));
    return layout;
}

QRectF EditorDocumentLayout::blockBoundingRect(const QTextBlock& block) const
{
    if (!block.isValid() || !block.isVisible() || document()->pageSize().isNull())
        return {};
    const QTextLayout* layout = placed(block);
    QRectF rect = layout->boundingRect();
    rect.moveTopLeft(layout->position());
    return rect;
}

QRectF EditorDocumentLayout::frameBoundingRect(QTextFrame* frame) const
{
    if (frame != document()->rootFrame())
        return {};
    return QRectF(QPointF(0, 0), documentSize());
}

QSizeF EditorDocumentLayout::documentSize() const
{
    const double contents = std::max({0.0, m_column.right - m_column.left, m_widest});
    const double width = m_column.left + contents + (m_column.pageWidth - m_column.right);
    return QSizeF(std::max(0.0, width), m_column.top + m_heights.total() + m_column.bottom);
}

void EditorDocumentLayout::draw(QPainter* painter, const PaintContext& context)
{
    if (m_boxes.empty())
        return;
    const QSizeF size = documentSize();
    const QRectF frameClip(m_column.left, 0, m_column.right - m_column.left, size.height());
    const QRectF clip = context.clip.isValid() ? context.clip & frameClip : frameClip;
    const double from = context.clip.isValid() ? context.clip.top() : 0;
    const double to = context.clip.isValid() ? context.clip.bottom() : size.height();
    const auto [shownTop, shownBottom] = m_shownBand.value_or(std::pair(from, to));
    letGlyphsGoOutside(painter, shownTop, shownBottom);
    const qsizetype first = std::max<qsizetype>(0, m_heights.indexAt(from - m_column.top));
    for (QTextBlock block = document()->findBlockByNumber(int(first)); block.isValid(); block = block.next()) {
        const int index = block.blockNumber();
        if (index >= int(m_boxes.size()) || blockTop(index) - m_boxes[size_t(index)].gap > to)
            break;
        drawBlock(painter, context, block, clip);
    }
}

void EditorDocumentLayout::drawBlock(QPainter* painter, const PaintContext& context, const QTextBlock& block,
                                     const QRectF& clip)
{
    if (!block.isVisible())
        return;
    const QTextLayout* layout = placed(block);
    QRectF rect = layout->boundingRect();
    rect.translate(layout->position());
    if (context.clip.isValid() && (rect.bottom() < context.clip.y() || rect.top() > context.clip.bottom()))
        return;
    const QBrush background = block.blockFormat().background();
    if (background != Qt::NoBrush) {
        painter->save();
        painter->setBrushOrigin(rect.topLeft());
        painter->fillRect(rect, background);
        painter->restore();
    }
    const int start = block.position();
    const int length = block.length();
    QList<QTextLayout::FormatRange> selections;
    for (const Selection& range : context.selections) {
        const int selectionStart = range.cursor.selectionStart() - start;
        const int selectionEnd = range.cursor.selectionEnd() - start;
        if (selectionStart < length && selectionEnd > 0 && selectionEnd > selectionStart) {
            selections.append({selectionStart, selectionEnd - selectionStart, range.format});
        } else if (!range.cursor.hasSelection() && range.format.hasProperty(QTextFormat::FullWidthSelection)
                   && block.contains(range.cursor.position())) {
            const QTextLine line = layout->lineForTextPosition(range.cursor.position() - start);
            int lineLength = line.textLength();
            if (line.textStart() + lineLength == length - 1)
                ++lineLength; // the paragraph's end
            selections.append({line.textStart(), lineLength, range.format});
        }
    }
    keepGlyphs(block.blockNumber(), *block.layout());
    const QPen pen = painter->pen();
    painter->setPen(context.palette.color(QPalette::Text));
    layout->draw(painter, QPointF(), selections, clip);
    int caret = context.cursorPosition;
    const bool preedit = caret < -1 && !layout->preeditAreaText().isEmpty();
    if ((caret >= start && caret < start + length) || preedit) {
        caret = preedit ? layout->preeditAreaPosition() - (caret + 2) : caret - start;
        layout->drawCursor(painter, QPointF(), caret, m_cursorWidth);
    }
    painter->setPen(pen);
}

void EditorDocumentLayout::keepGlyphs(int index, QTextLayout& layout)
{
    layout.setCacheEnabled(true);
    if (m_keptFirst > m_keptLast) {
        m_keptFirst = m_keptLast = index;
        return;
    }
    m_keptFirst = std::min(m_keptFirst, index);
    m_keptLast = std::max(m_keptLast, index);
}

// Kept glyphs cost the heap a few kilobytes per paragraph: scrolling through a
// long note that kept them all grew it page after page (each page paid for
// fresh memory), where letting those of the pages scrolled past go hands
// their memory to the next paragraphs shaped.
void EditorDocumentLayout::letGlyphsGoOutside(QPainter* painter, double top, double bottom)
{
    const int last = std::min(m_keptLast, int(m_boxes.size()) - 1);
    if (m_keptFirst > last) {
        m_keptFirst = 0;
        m_keptLast = -1;
        return;
    }
    const int firstShown = int(std::max<qsizetype>(0, m_heights.indexAt(top - m_column.top)));
    const int lastShown = int(std::max<qsizetype>(0, m_heights.indexAt(bottom - m_column.top)));
    letGlyphsGoBetween(painter, m_keptFirst, std::min(last, firstShown - 1));
    letGlyphsGoBetween(painter, std::max(m_keptFirst, lastShown + 1), last);
    m_keptFirst = std::max(m_keptFirst, firstShown);
    m_keptLast = std::min(last, lastShown);
}

void EditorDocumentLayout::letGlyphsGoBetween(QPainter* painter, int from, int to)
{
    // A layout without its cache lets the glyphs go once it has drawn; drawn
    // through a clip far above its lines it draws nothing.
    constexpr double farAbove = 1e6;
    QTextBlock block = document()->findBlockByNumber(from);
    for (int index = from; index <= to && block.isValid(); ++index, block = block.next()) {
        QTextLayout* layout = block.layout();
        if (!layout->cacheEnabled())
            continue;
        layout->setCacheEnabled(false);
        layout->draw(painter, QPointF(), {}, QRectF(layout->position() - QPointF(0, farAbove), QSizeF(1, 1)));
    }
}

// After blocksAdded paragraphs came or went, the kept ones may sit that many
// places further down or up.
void EditorDocumentLayout::widenKept(int blocksAdded)
{
    if (m_keptFirst > m_keptLast)
        return;
    m_keptFirst = std::max(0, m_keptFirst + std::min(blocksAdded, 0));
    m_keptLast += std::max(blocksAdded, 0);
}

// A point above the text hits its start, one below its end, one between two
// paragraphs the start of the lower one; within a paragraph the nearest
// caret position of its line (ExactHit: only on a character, else -1).
int EditorDocumentLayout::hitTest(const QPointF& point, Qt::HitTestAccuracy accuracy) const
{
    if (m_boxes.empty())
        return -1;
    const qsizetype index = std::max<qsizetype>(0, m_heights.indexAt(fixed(point.y()) - m_column.top));
    const QTextBlock block = document()->findBlockByNumber(int(index));
    bool exact = false;
    int position = hitBlock(block, point, accuracy, &exact);
    if (accuracy == Qt::ExactHit && !exact)
        return -1;
    const QTextLayout* layout = block.layout();
    int lastPosition = document()->characterCount() - 1;
    if (layout && !layout->preeditAreaText().isEmpty())
        lastPosition += int(layout->preeditAreaText().size());
    return std::clamp(position, 0, lastPosition);
}

int EditorDocumentLayout::hitBlock(const QTextBlock& block, const QPointF& point, Qt::HitTestAccuracy accuracy,
                                   bool* exact) const
{
    const QTextLayout* layout = placed(block);
    const QRectF text = layout->boundingRect().translated(layout->position());
    if (point.y() < text.top())
        return block.position();
    if (point.y() > text.bottom())
        return block.position() + block.length();
    const QPointF inBlock = point - layout->position();
    int offset = 0;
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        const QRectF lineRect = line.naturalTextRect();
        if (lineRect.top() > inBlock.y()) {
            offset = std::min(offset, line.textStart());
        } else if (lineRect.bottom() <= inBlock.y()) {
            offset = std::max(offset, line.textStart() + line.textLength());
        } else {
            *exact = lineRect.left() <= inBlock.x() && lineRect.right() >= inBlock.x();
            const auto mode = accuracy == Qt::ExactHit ? QTextLine::CursorOnCharacter
                                                       : QTextLine::CursorBetweenCharacters;
            offset = line.xToCursor(inBlock.x(), mode);
            break;
        }
    }
    return block.position() + offset;
}
