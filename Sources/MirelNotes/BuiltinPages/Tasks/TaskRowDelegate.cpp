/*
 * Lays out, measures, paints and hit-tests the rows of the task list. Each row is read from a
 * TaskRowsModel, and its geometry is worked out afresh from the row and its rectangle, with
 * nothing cached between calls. Measuring, painting and hit-testing a task share one layout
 * method, so the height reserved, the text drawn and the areas that answer the mouse agree. The
 * row width has to be set before the view asks for sizes again, because the wrapping of a task's
 * text, and so its height, depends on it.
 */
#include "TaskRowDelegate.h"

#include "MirelNotes/PluginHost/PluginPalette.h"
#include "MirelNotes/Ui/ShadeStyle.h"
#include "MirelNotes/Ui/SymbolIcons.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace {

// The list's inset and a row's own, side by side.
constexpr double taskRowInset = 8 + 4;
constexpr double taskCheckboxSize = 14;
constexpr double taskRowSpacing = 8;
constexpr double taskRowPaddingY = 3;
constexpr double headerIconSize = 10;
constexpr double headerSpacing = 6;
constexpr double headerPaddingY = 5;
// Counted from the row's own left edge, without taskRowInset added.
constexpr double groupEndIndent = 32;
constexpr int taskMaxLines = 2;

} // namespace

// The fonts are made once and serve both measuring and drawing. A different font in either place
// would move the line breaks and mouse areas away from the text on screen.
TaskRowDelegate::TaskRowDelegate(Theme theme, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_theme(theme)
    , m_textFont(ShadeStyle::font(12))
    , m_sourceFont(ShadeStyle::font(9))
    , m_headerFont(ShadeStyle::font(11, QFont::DemiBold))
    , m_badgeFont(ShadeStyle::font(9))
{
}

QColor TaskRowDelegate::colorOf(SemanticToken token, double opacity) const
{
    return PluginPalette::color(m_theme, token, opacity);
}

// Wraps the text to the width and returns at most taskMaxLines strings. A text that would need
// three lines gives its first line as wrapped and a second one holding the rest, elided. An empty
// text still gives one line, so the row keeps a line's height.
QStringList TaskRowDelegate::textLines(const QString& text, double width) const
{
    QTextLayout layout(text, m_textFont);
    QTextOption wrap;
    // Breaks between words where it can, and inside a word that is wider than the line, such as a
    // long URL.
    wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(wrap);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width must be set before textLength is read, since it decides where the line ends.
        // The floor of 1 keeps the layout going when a narrow row leaves zero or negative room.
        line.setLineWidth(std::max(1.0, width));
        if (lines.size() == taskMaxLines - 1) {
            // The last line shown takes the rest, cut short with an ellipsis.
            lines.append(QFontMetricsF(m_textFont).elidedText(text.mid(line.textStart()), Qt::ElideRight, width));
            break;
        }
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    if (lines.isEmpty())
        lines.append(QString());
    return lines;
}

// Places a task's circle, text and optional note name from the outside in. For a row 600 wide with
// a note name 90 wide: the name spans 498 to 588, the text may reach 490, and it starts at 12 + 14
// + 8 = 34, leaving 456 to wrap in.
TaskRowDelegate::Layout TaskRowDelegate::taskLayout(const TaskRow& row, const QRectF& rect) const
{
    Layout layout;
    const double left = rect.left() + taskRowInset;
    const double right = rect.right() - taskRowInset;
    double textRight = right;
    if (row.showSource) {
        const QFontMetricsF metrics(m_sourceFont);
        // A long note name gets at most a third of the row, so the task's text keeps the larger
        // share; paintTask elides the name to this width.
        const double width = std::min(metrics.horizontalAdvance(row.filename), rect.width() / 3);
        layout.fileName = QRectF(right - width, rect.center().y() - metrics.height() / 2, width, metrics.height());
        textRight = layout.fileName.left() - taskRowSpacing;
    }
    const double textLeft = left + taskCheckboxSize + taskRowSpacing;
    const QFontMetricsF metrics(m_textFont);
    layout.lines = textLines(row.task.text, textRight - textLeft);
    double textWidth = 0;
    for (const QString& line : layout.lines)
        textWidth = std::max(textWidth, metrics.horizontalAdvance(line));
    const double textHeight = metrics.lineSpacing() * layout.lines.size();
    // As wide as the widest line rather than the whole column, so the blank to the right of a
    // short text does not answer the mouse.
    layout.text = QRectF(textLeft, rect.center().y() - textHeight / 2, std::min(textWidth, textRight - textLeft),
                         textHeight);
    layout.symbol = QRectF(left, rect.center().y() - taskCheckboxSize / 2, taskCheckboxSize, taskCheckboxSize);
    return layout;
}

// Places the icon, the name and the count badge from left to right. With the row at 0 and a name
// 100 wide, the icon spans 12 to 22, the name 28 to 128, and the badge starts at 134.
TaskRowDelegate::Layout TaskRowDelegate::headerLayout(const TaskRow& row, const QRectF& rect) const
{
    Layout layout;
    const double left = rect.left() + taskRowInset;
    const QFontMetricsF nameMetrics(m_headerFont);
    const QFontMetricsF badgeMetrics(m_badgeFont);
    const QRectF icon(left, rect.center().y() - headerIconSize / 2, headerIconSize, headerIconSize);
    // The cap leaves room for the badge, which follows the name directly.
    const double nameWidth = std::min(nameMetrics.horizontalAdvance(row.filename), rect.width() * 0.7);
    layout.fileName = QRectF(icon.right() + headerSpacing, rect.center().y() - nameMetrics.height() / 2, nameWidth,
                             nameMetrics.height());
    const QString count = QString::number(row.count);
    // The extra 8 and 2 are padding around the centred number: 4 at each side, 1 above and below.
    const QSizeF badge(badgeMetrics.horizontalAdvance(count) + 8, badgeMetrics.height() + 2);
    layout.badge = QRectF(QPointF(layout.fileName.right() + headerSpacing, rect.center().y() - badge.height() / 2), badge);
    layout.symbol = icon;
    return layout;
}

TaskRowDelegate::Layout TaskRowDelegate::layoutOf(const TaskRow& row, const QRectF& rect) const
{
    switch (row.kind) {
    case TaskRow::Kind::task:
        return taskLayout(row, rect);
    case TaskRow::Kind::fileHeader:
        return headerLayout(row, rect);
    case TaskRow::Kind::groupEnd:
        break;
    }
    return {};
}

// Height follows the kind of row. A task takes the taller of its circle and its text plus padding:
// two lines of 15 give 30 + 6 = 36, and the circle sets a minimum of 14 + 6 = 20. Fractions round
// up so that the text is not cut.
QSize TaskRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto* model = qobject_cast<const TaskRowsModel*>(index.model());
    // Until setRowWidth has given a width, the option's rectangle stands in for it.
    const int width = m_rowWidth > 0 ? m_rowWidth : option.rect.width();
    if (!model)
        return {width, 0};
    const TaskRow row = model->rowAt(index.row());
    switch (row.kind) {
    case TaskRow::Kind::task: {
        // The rectangle needs no height here: the text's height comes from its line count, and
        // only positions depend on the centre.
        const Layout layout = taskLayout(row, QRectF(0, 0, width, 0));
        return {width, int(std::ceil(std::max(taskCheckboxSize, layout.text.height()) + 2 * taskRowPaddingY))};
    }
    case TaskRow::Kind::fileHeader:
        return {width, int(std::ceil(QFontMetricsF(m_headerFont).height() + 2 * headerPaddingY))};
    case TaskRow::Kind::groupEnd:
        break;
    }
    return {width, 1};
}

void TaskRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The index must come straight from a TaskRowsModel. Through a proxy model the cast gives
    // null, and nothing is drawn.
    const auto* model = qobject_cast<const TaskRowsModel*>(index.model());
    if (!model)
        return;
    const TaskRow row = model->rowAt(index.row());
    const QRectF rect = option.rect;
    // The view uses the same painter for other rows, so pen, brush, font and render hint are put
    // back at the end.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    switch (row.kind) {
    case TaskRow::Kind::task:
        paintTask(*painter, row, taskLayout(row, rect));
        break;
    case TaskRow::Kind::fileHeader:
        paintHeader(*painter, row, rect, headerLayout(row, rect));
        break;
    case TaskRow::Kind::groupEnd:
        painter->setPen(QPen(colorOf(SemanticToken::dividerToken), 1));
        painter->drawLine(QPointF(rect.left() + groupEndIndent, rect.center().y()),
                          QPointF(rect.right() - taskRowInset, rect.center().y()));
        break;
    }
    painter->restore();
}

void TaskRowDelegate::paintTask(QPainter& painter, const TaskRow& row, const Layout& layout) const
{
    const bool checked = row.task.checked;
    SymbolIcons::paint(painter, checked ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"),
                       layout.symbol, colorOf(checked ? SemanticToken::success : SemanticToken::muted));
    const QFontMetricsF metrics(m_textFont);
    painter.setFont(m_textFont);
    // drawText with a point places the baseline, not the top. With a top of 100, an ascent of 12
    // and a line spacing of 16, the two lines stand at 112 and 128.
    double baseline = layout.text.top() + metrics.ascent();
    for (const QString& line : layout.lines) {
        // Set again for each line, because the strike line of the line before leaves its own pen
        // behind.
        painter.setPen(colorOf(checked ? SemanticToken::muted : SemanticToken::foreground));
        painter.drawText(QPointF(layout.text.left(), baseline), line);
        if (checked) {
            // The strike line is fainter than the text it crosses.
            const double y = baseline - metrics.strikeOutPos();
            painter.setPen(QPen(colorOf(SemanticToken::muted, 0.5), std::max(1.0, metrics.lineWidth())));
            painter.drawLine(QPointF(layout.text.left(), y),
                             QPointF(layout.text.left() + std::min(metrics.horizontalAdvance(line), layout.text.width()), y));
        }
        baseline += metrics.lineSpacing();
    }
    if (row.showSource) {
        painter.setFont(m_sourceFont);
        painter.setPen(colorOf(SemanticToken::muted));
        painter.drawText(layout.fileName, Qt::AlignVCenter | Qt::AlignLeft,
                         QFontMetricsF(m_sourceFont).elidedText(row.filename, Qt::ElideRight, layout.fileName.width()));
    }
}

void TaskRowDelegate::paintHeader(QPainter& painter, const TaskRow& row, const QRectF&, const Layout& layout) const
{
    SymbolIcons::paint(painter, QStringLiteral("doc.text"), layout.symbol, colorOf(SemanticToken::muted));
    painter.setFont(m_headerFont);
    painter.setPen(colorOf(SemanticToken::foreground));
    painter.drawText(layout.fileName, Qt::AlignVCenter | Qt::AlignLeft,
                     QFontMetricsF(m_headerFont).elidedText(row.filename, Qt::ElideRight, layout.fileName.width()));
    painter.setPen(Qt::NoPen);
    painter.setBrush(colorOf(SemanticToken::muted, 0.2));
    painter.drawRoundedRect(layout.badge, 3, 3);
    painter.setFont(m_badgeFont);
    // The pen was switched off to draw the badge without an outline, so the number needs a new
    // one.
    painter.setPen(colorOf(SemanticToken::muted));
    painter.drawText(layout.badge, Qt::AlignCenter, QString::number(row.count));
}

// Repeats the layout that paint uses, so rowRect must be the row's rectangle in the same
// coordinates as the point. Padding, the gaps between parts, a header's icon and its badge all
// give none.
TaskRowDelegate::Part TaskRowDelegate::partAt(const TaskRow& row, const QRect& rowRect, const QPoint& point) const
{
    const Layout layout = layoutOf(row, rowRect);
    switch (row.kind) {
    case TaskRow::Kind::task:
        if (layout.symbol.contains(point))
            return Part::checkbox;
        if (layout.text.contains(point))
            return Part::text;
        // Without showSource the layout's name rectangle stays empty, and the name is not drawn
        // either.
        if (row.showSource && layout.fileName.contains(point))
            return Part::fileName;
        break;
    case TaskRow::Kind::fileHeader:
        if (layout.fileName.contains(point))
            return Part::fileName;
        break;
    case TaskRow::Kind::groupEnd:
        break;
    }
    return Part::none;
}
