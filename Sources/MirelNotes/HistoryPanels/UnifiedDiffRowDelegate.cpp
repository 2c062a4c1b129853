#include "MirelNotes/HistoryPanels/UnifiedDiffRowDelegate.h"

#include "MirelNotes/HistoryPanels/DiffListModel.h"
#include "MirelNotes/HistoryPanels/DiffListSummary.h"
#include "MirelNotes/Ui/ShadeStyle.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int diffNumberColumnWidth = 36;
constexpr int diffMarkerLeadingPad = 4;
constexpr int diffSeparatorLeadingPad = 12;
// The taller of a line row (1 px above and below) and a separator (3 px).
constexpr int diffLineRowPad = 1;
constexpr int diffSeparatorRowPad = 3;

QFont diffRowMonospaced(int pixelSize)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(pixelSize);
    return font;
}

QColor diffRowBackground(DiffEntry::Kind kind, bool dark)
{
    switch (kind) {
    case DiffEntry::Kind::added:
        return QColor::fromRgbF(0.2f, 0.78f, 0.35f, dark ? 0.18f : 0.12f);
    case DiffEntry::Kind::removed:
        return QColor::fromRgbF(1.0f, 0.23f, 0.19f, dark ? 0.18f : 0.1f);
    case DiffEntry::Kind::context:
    case DiffEntry::Kind::separator:
    case DiffEntry::Kind::notCompared:
        break;
    }
    return Qt::transparent;
}

QColor diffMarkerColor(DiffEntry::Kind kind, bool dark)
{
    switch (kind) {
    case DiffEntry::Kind::added:
        return QColor::fromRgbF(0.1f, 0.7f, 0.3f);
    case DiffEntry::Kind::removed:
        return QColor::fromRgbF(0.85f, 0.15f, 0.15f);
    case DiffEntry::Kind::context:
    case DiffEntry::Kind::separator:
    case DiffEntry::Kind::notCompared:
        break;
    }
    return ShadeStyle::secondaryText(dark);
}

} // namespace

UnifiedDiffRowDelegate::UnifiedDiffRowDelegate(const DiffListModel& model, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_model(model)
    , m_textFont(diffRowMonospaced(11))
    , m_numberFont(diffRowMonospaced(10))
    , m_separatorFont(ShadeStyle::font(10))
{
}

int UnifiedDiffRowDelegate::rowHeight() const
{
    return std::max(QFontMetrics(m_textFont).height() + 2 * diffLineRowPad,
                    QFontMetrics(m_separatorFont).height() + 2 * diffSeparatorRowPad);
}

QSize UnifiedDiffRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return QSize(0, rowHeight());
}

void UnifiedDiffRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!index.isValid() || index.row() >= m_model.rowCount())
        return;
    painter->save();
    if (DiffListSummary::isNoteRow(m_model.entry(index.row())))
        paintSeparator(*painter, option.rect, index.row());
    else
        paintLine(*painter, option.rect, index.row());
    painter->restore();
}

void UnifiedDiffRowDelegate::paintLine(QPainter& painter, const QRect& row, int index) const
{
    const DiffEntry& entry = m_model.entry(index);
    painter.fillRect(row, diffRowBackground(entry.kind, m_dark));
    painter.setFont(m_numberFont);
    painter.setPen(ShadeStyle::quaternaryText(m_dark));
    const int spaceWidth = QFontMetrics(m_numberFont).horizontalAdvance(QLatin1Char(' '));
    QRect column(row.left(), row.top(), diffNumberColumnWidth, row.height());
    painter.drawText(column, Qt::AlignRight | Qt::AlignVCenter, DiffListSummary::lineNumberText(entry.oldLine));
    column.translate(diffNumberColumnWidth + spaceWidth, 0);
    painter.drawText(column, Qt::AlignRight | Qt::AlignVCenter, DiffListSummary::lineNumberText(entry.newLine));
    const QFontMetrics metrics(m_textFont);
    painter.setFont(m_textFont);
    const QString marker = DiffListSummary::markerText(entry.kind);
    int x = column.right() + 1 + diffMarkerLeadingPad;
    painter.setPen(diffMarkerColor(entry.kind, m_dark));
    painter.drawText(QRect(x, row.top(), row.right() - x, row.height()), Qt::AlignLeft | Qt::AlignVCenter, marker);
    x += metrics.horizontalAdvance(marker);
    painter.setPen(ShadeStyle::primaryText(m_dark));
    // One line, cut at the row's edge: a megabyte line costs one clipped draw.
    const QRect textRect(x, row.top(), std::max(0, row.right() - x), row.height());
    painter.setClipRect(textRect);
    const QString shown = entry.text.left(std::max(1, textRect.width() / std::max(1, metrics.averageCharWidth())) * 2);
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

void UnifiedDiffRowDelegate::paintSeparator(QPainter& painter, const QRect& row, int index) const
{
    QColor background = ShadeStyle::secondaryText(m_dark);
    background.setAlphaF(background.alphaF() * 0.06f);
    painter.fillRect(row, background);
    painter.setFont(m_separatorFont);
    painter.setPen(ShadeStyle::tertiaryText(m_dark));
    painter.drawText(row.adjusted(diffSeparatorLeadingPad, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                     DiffListSummary::noteRowText(m_model.entry(index)));
}
