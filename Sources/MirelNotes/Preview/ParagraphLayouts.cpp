#include "MirelNotes/Preview/ParagraphLayouts.h"

#include "MirelNotes/Renderer/QtStyleConversion.h"
#include "MirelNotesCore/Rendering/StyleStore.h"

#include <QFontMetricsF>
#include <QTextLine>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace {
// The widest a clipped line may run before it is cut at the column edge.
constexpr double unwrappedWidth = 1e6;
} // namespace

ParagraphLayouts::ParagraphLayouts()
{
    setDefaultFont(QFont());
}

void ParagraphLayouts::setText(const QString& text)
{
    m_text = text;
    m_starts.assign(1, 0);
    for (qsizetype i = text.indexOf(u'\n'); i >= 0; i = text.indexOf(u'\n', i + 1))
        m_starts.push_back(i + 1);
    m_layouts.clear();
    m_layouts.resize(m_starts.size());
    m_held.clear();
    m_built = 0;
    std::vector<double> heights(m_starts.size());
    for (qsizetype i = 0; i < count(); ++i)
        heights[size_t(i)] = estimate(i);
    m_heights.reset(std::move(heights));
}

void ParagraphLayouts::setDefaultFont(const QFont& font)
{
    m_font = font;
    const QFontMetricsF metrics(font);
    m_lineEstimate = metrics.height() * 1.35;
    m_charEstimate = std::max(metrics.averageCharWidth(), 1.0);
}

void ParagraphLayouts::setColumnWidth(double width)
{
    if (width == m_columnWidth)
        return;
    m_columnWidth = width;
    for (qsizetype index : m_held)
        m_layouts[size_t(index)].reset();
    m_held.clear();
}

TextRange ParagraphLayouts::range(qsizetype index) const
{
    const qsizetype start = m_starts[size_t(index)];
    const qsizetype end = index + 1 < count() ? m_starts[size_t(index + 1)] - 1 : m_text.size();
    return {start, end};
}

qsizetype ParagraphLayouts::indexAt(qsizetype offset) const
{
    const auto after = std::upper_bound(m_starts.begin(), m_starts.end(), offset);
    return std::max<qsizetype>(after - m_starts.begin() - 1, 0);
}

const QTextLayout& ParagraphLayouts::layout(qsizetype index)
{
    std::unique_ptr<QTextLayout>& slot = m_layouts[size_t(index)];
    if (!slot) {
        double height = 0;
        slot = build(index, height);
        m_held.insert(index);
        ++m_built;
        m_heights.setHeight(index, height);
    }
    return *slot;
}

void ParagraphLayouts::invalidate(TextRange changed)
{
    if (m_held.empty())
        return;
    const qsizetype first = indexAt(changed.start);
    const qsizetype last = indexAt(std::max(changed.end - 1, changed.start));
    for (auto it = m_held.lower_bound(first); it != m_held.end() && *it <= last;) {
        m_layouts[size_t(*it)].reset();
        it = m_held.erase(it);
    }
}

void ParagraphLayouts::releaseOutside(qsizetype first, qsizetype last)
{
    for (auto it = m_held.begin(); it != m_held.end();) {
        if (*it >= first && *it <= last) {
            ++it;
            continue;
        }
        m_layouts[size_t(*it)].reset();
        it = m_held.erase(it);
    }
}

// Lines of about the average character width, wrapped at the column.
double ParagraphLayouts::estimate(qsizetype index) const
{
    const double perLine = std::max(std::floor(m_columnWidth / m_charEstimate), 1.0);
    const double lines = std::max(std::ceil(double(range(index).length()) / perLine), 1.0);
    return lines * m_lineEstimate;
}

std::unique_ptr<QTextLayout> ParagraphLayouts::build(qsizetype index, double& height) const
{
    const TextRange paragraph = range(index);
    auto layout = std::make_unique<QTextLayout>(m_text.mid(paragraph.start, paragraph.length()), m_font);
    layout->setCacheEnabled(true);
    layout->setFormats(formats(paragraph));
    height = placeLines(*layout, style(index), m_columnWidth);
    return layout;
}

ParagraphStyle ParagraphLayouts::style(qsizetype index) const
{
    if (!m_store || m_store->length() != m_text.size())
        return {};
    return m_store->paragraphStyleAt(range(index).start).value_or(ParagraphStyle{});
}

QRectF ParagraphLayouts::lineRect(qsizetype index, const QTextLine& line) const
{
    const double x = line.x();
    return QRectF(x, line.y(), std::max(line.width(), line.naturalTextWidth()), lineHeight(style(index), line.height()));
}

QList<QTextLayout::FormatRange> ParagraphLayouts::formats(TextRange paragraph) const
{
    QList<QTextLayout::FormatRange> result;
    if (!m_store || m_store->length() != m_text.size() || paragraph.isEmpty())
        return result;
    for (const auto& [run, attrs] : m_store->runs(paragraph))
        result.append({int(run.start - paragraph.start), int(run.length()), QtStyleConversion::toCharFormat(*attrs)});
    return result;
}

std::pair<double, double> ParagraphLayouts::lineBox(const ParagraphStyle& style, bool firstLine, double columnWidth)
{
    const double x = firstLine ? style.firstLineHeadIndent : style.headIndent;
    double right = columnWidth;
    if (style.tailIndent > 0)
        right = style.tailIndent;
    else if (style.tailIndent < 0)
        right = columnWidth + style.tailIndent;
    return {x, std::max(right - x, 1.0)};
}

double ParagraphLayouts::lineHeight(const ParagraphStyle& style, double natural)
{
    double height = natural;
    if (style.lineHeightMultiple > 0)
        height *= style.lineHeightMultiple;
    if (style.minimumLineHeight > 0)
        height = std::max(height, style.minimumLineHeight);
    if (style.maximumLineHeight > 0)
        height = std::min(height, style.maximumLineHeight);
    return height;
}

// Each line's box is its natural height scaled, then held between the
// minimum and the maximum; the glyphs sit at the top of the box, as the
// other previews place proportional line heights.
double ParagraphLayouts::placeLines(QTextLayout& layout, const ParagraphStyle& paragraph,
                                    double columnWidth)
{
    QTextOption option = layout.textOption();
    option.setWrapMode(paragraph.clipsLines ? QTextOption::NoWrap : QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    double y = paragraph.paragraphSpacingBefore;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        const auto [x, width] = lineBox(paragraph, line.lineNumber() == 0, columnWidth);
        line.setLineWidth(paragraph.clipsLines ? unwrappedWidth : width);
        line.setPosition(QPointF(x, y));
        y += lineHeight(paragraph, line.height());
    }
    layout.endLayout();
    return y + paragraph.paragraphSpacing;
}
