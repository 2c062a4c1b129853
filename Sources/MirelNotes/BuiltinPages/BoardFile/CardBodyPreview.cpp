/*
 * Turns a card's body into a short painted preview. The constructor parses the text once into a
 * fixed list of lines, each with a kind, an indent and its text without the mark. Measuring and
 * painting both go through layOut(), so the height given to the parent layout matches the wrapping
 * that is drawn. The measured height is remembered for one width and dropped when the font
 * changes; painting lays the lines out again each time.
 */
#include "CardBodyPreview.h"

#include "MirelNotes/PluginHost/PluginPalette.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QTextLayout>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace {

constexpr int cardPreviewMinHeight = 24;
constexpr int cardPreviewMaxHeight = 100;
// More lines than the greatest height can show at the smallest font.
constexpr qsizetype cardPreviewLineLimit = 12;
// More characters than the lines shown can hold at the card's widest.
constexpr qsizetype cardPreviewLineLength = 600;
constexpr int cardPreviewIndentStep = 8;
constexpr int cardPreviewIndentLimit = 4;
constexpr int cardPreviewMarkWidth = 14;
constexpr int cardPreviewLineGap = 2;

// Gives the index of the first character that is neither space nor tab, or the line's length when
// there is none.
qsizetype leadingBlank(const QString& line)
{
    qsizetype at = 0;
    while (at < line.size() && (line.at(at) == u' ' || line.at(at) == u'\t'))
        ++at;
    return at;
}

} // namespace

CardBodyPreview::CardBodyPreview(const QString& content, Theme theme, QWidget* parent)
    : QWidget(parent)
    , m_theme(theme)
    , m_lines(firstLines(content))
{
    setObjectName(QStringLiteral("cardBodyPreview"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setMinimumHeight(cardPreviewMinHeight);
    setMaximumHeight(cardPreviewMaxHeight);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// Only the first non-blank lines, each cut short: the preview never shows more.
QList<CardBodyPreview::Line> CardBodyPreview::firstLines(const QString& content)
{
    QList<Line> lines;
    qsizetype start = 0;
    // The bound includes the end of the text, so an empty body takes one pass, finds a blank line
    // and gives an empty list. Blank lines are skipped without counting towards the limit.
    while (start <= content.size() && lines.size() < cardPreviewLineLimit) {
        qsizetype end = content.indexOf(u'\n', start);
        if (end < 0)
            end = content.size();
        // The cut comes before parsing, so the patterns run over 600 characters at most, even when
        // the body is one huge line.
        const QString line = content.mid(start, std::min(end - start, cardPreviewLineLength));
        if (!line.trimmed().isEmpty())
            lines.append(parseLine(line));
        start = end + 1;
    }
    return lines;
}

CardBodyPreview::Line CardBodyPreview::parseLine(const QString& line)
{
    static const QRegularExpression heading(QStringLiteral("^#{1,6}(?: +|$)"));
    static const QRegularExpression task(QStringLiteral("^[-*+] \\[([ xX])\\](?: |$)"));
    static const QRegularExpression bullet(QStringLiteral("^[-*+](?: +|$)"));
    static const QRegularExpression quote(QStringLiteral("^> ?"));
    const qsizetype blank = leadingBlank(line);
    Line parsed;
    // A tab counts as two levels and two spaces as one: a tab and two spaces give 3, three spaces
    // give 1, and ten spaces give 5, held to 4.
    parsed.indent = std::min(int(line.left(blank).count(u'\t') * 2 + line.left(blank).count(u' ') / 2), cardPreviewIndentLimit);
    const QString text = line.mid(blank);
    // The task form must be tried before the bullet: "- [ ] milk" matches both, and as a bullet it
    // would keep "[ ] milk" as its text.
    const std::array<std::pair<const QRegularExpression*, Kind>, 4> forms{
        {{&task, Kind::task}, {&heading, Kind::heading}, {&bullet, Kind::bullet}, {&quote, Kind::quote}}};
    for (const auto& [pattern, kind] : forms) {
        const QRegularExpressionMatch match = pattern->match(text);
        if (!match.hasMatch())
            continue;
        // The captured character is a space, x or X, so "- [x] milk" becomes a done task with the
        // text "milk".
        parsed.kind = kind == Kind::task && match.captured(1) != QLatin1String(" ") ? Kind::doneTask : kind;
        parsed.text = text.mid(match.capturedEnd());
        return parsed;
    }
    // No form matched, as with "#tag", which lacks the space after its mark; the text is kept
    // whole, without its leading blanks.
    parsed.text = text;
    return parsed;
}

QStringList CardBodyPreview::shownLines() const
{
    QStringList texts;
    for (const Line& line : m_lines)
        texts.append(line.text);
    return texts;
}

QFont CardBodyPreview::fontOf(Kind kind) const
{
    QFont shown = font();
    if (kind == Kind::heading)
        shown.setWeight(QFont::Bold);
    return shown;
}

int CardBodyPreview::textLeft(const Line& line) const
{
    // Kinds with a drawn mark leave room for it: a bullet two levels deep starts its text at 2 * 8
    // + 14 = 30, a heading at the same depth at 16.
    const bool marked = line.kind == Kind::task || line.kind == Kind::doneTask || line.kind == Kind::bullet;
    return line.indent * cardPreviewIndentStep + (marked ? cardPreviewMarkWidth : 0);
}

// The height returned includes the gap after the last line and can pass the maximum, since the row
// that crosses the limit is counted whole; heightForWidth() brings it back into range.
template <typename Place>
int CardBodyPreview::layOut(int width, Place place) const
{
    QTextOption wrap;
    wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    int top = 0;
    for (const Line& line : m_lines) {
        if (top >= cardPreviewMaxHeight)
            break;
        QTextLayout layout(line.text, fontOf(line.kind));
        layout.setTextOption(wrap);
        layout.beginLayout();
        double height = 0;
        for (QTextLine row = layout.createLine(); row.isValid() && top + height < cardPreviewMaxHeight;
             row = layout.createLine()) {
            // A widget narrower than the text's left edge would give a zero or negative width; one
            // pixel is the least a row gets.
            row.setLineWidth(std::max(1, width - textLeft(line)));
            // Rows are placed from the top of their own line; the caller adds `top` when it draws.
            row.setPosition(QPointF(0, height));
            height += row.height();
        }
        layout.endLayout();
        place(line, layout, top);
        top += int(std::ceil(height)) + cardPreviewLineGap;
    }
    return top;
}

int CardBodyPreview::heightForWidth(int width) const
{
    // The lines never change after construction, so the height depends on width and font alone,
    // and changeEvent() takes care of the font.
    if (width != m_measuredWidth) {
        m_measuredWidth = width;
        m_measuredHeight = layOut(width, [](const Line&, const QTextLayout&, int) {});
    }
    // An empty body measures 0 and still gets 24 pixels.
    return std::clamp(m_measuredHeight, cardPreviewMinHeight, cardPreviewMaxHeight);
}

QSize CardBodyPreview::sizeHint() const
{
    // Before the widget has a width, the base class's hint stands in for it.
    const int width = this->width() > 0 ? this->width() : QWidget::sizeHint().width();
    return QSize(width, heightForWidth(width));
}

void CardBodyPreview::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange) {
        // No real width is -1, so the next heightForWidth() must measure again; updateGeometry()
        // then makes the parent layout ask.
        m_measuredWidth = -1;
        updateGeometry();
    }
    QWidget::changeEvent(event);
}

void CardBodyPreview::drawMark(QPainter& painter, const Line& line, int top, int lineHeight) const
{
    const QColor color = PluginPalette::color(m_theme, SemanticToken::foreground);
    const double left = line.indent * cardPreviewIndentStep;
    const double middle = top + lineHeight / 2.0;
    if (line.kind == Kind::bullet) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(QPointF(left + 4, middle), 2, 2);
        return;
    }
    // The circle keeps a pixel free above and below in a low row: a height of 10 gives radius 4,
    // while 12 or more gives 5. At radius 5 its right edge is 11 pixels from the indent, inside
    // the 14 kept for the mark.
    const double radius = std::min(5.0, lineHeight / 2.0 - 1);
    const QPointF centre(left + radius + 1, middle);
    if (line.kind == Kind::task) {
        painter.setPen(QPen(PluginPalette::color(m_theme, SemanticToken::muted), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(centre, radius, radius);
        return;
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(centre, radius, radius);
    // The check is scaled to the circle. At radius 5 it runs from (-2.5, 0) down to (-0.5, 2) and
    // up to (2.5, -2), measured from the centre with y growing downwards.
    QPainterPath check;
    check.moveTo(centre + QPointF(-radius * 0.5, 0));
    check.lineTo(centre + QPointF(-radius * 0.1, radius * 0.4));
    check.lineTo(centre + QPointF(radius * 0.5, -radius * 0.4));
    painter.setPen(QPen(PluginPalette::color(m_theme, SemanticToken::surface), 1.2));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(check);
}

void CardBodyPreview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(rect());
    layOut(width(), [&](const Line& line, const QTextLayout& layout, int top) {
        if (layout.lineCount() == 0)
            return;
        // The first row's height is used, so the mark of a wrapped task stays beside its first row
        // and is not centred on the whole block.
        if (line.kind == Kind::task || line.kind == Kind::doneTask || line.kind == Kind::bullet)
            drawMark(painter, line, top, int(layout.lineAt(0).height()));
        const bool faint = line.kind == Kind::quote || line.kind == Kind::doneTask;
        painter.setPen(PluginPalette::color(m_theme, faint ? SemanticToken::muted : SemanticToken::foreground));
        layout.draw(&painter, QPointF(textLeft(line), top));
    });
}
