#include "MirelNotes/HistoryPanels/HistoryDiffRowDelegate.h"

#include "MirelNotes/HistoryPanels/DiffListModel.h"
#include "MirelNotes/HistoryPanels/DiffListSummary.h"
#include "MirelNotes/Ui/ShadeStyle.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int historyRowLeadingPad = 12;
constexpr int historyLinePad = 1;
constexpr int historySeparatorPad = 2;

QColor historyGreen(bool dark)
{
    return dark ? QColor::fromRgbF(0.19f, 0.82f, 0.35f) : QColor::fromRgbF(0.16f, 0.65f, 0.27f);
}

QColor historyRed(bool dark)
{
    return dark ? QColor::fromRgbF(1.0f, 0.27f, 0.23f) : QColor::fromRgbF(0.85f, 0.17f, 0.13f);
}

} // namespace

HistoryDiffRowDelegate::HistoryDiffRowDelegate(const DiffListModel& model, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_model(model)
    , m_lineFont(QFontDatabase::systemFont(QFontDatabase::FixedFont))
    , m_separatorFont(ShadeStyle::font(10))
{
    m_lineFont.setPixelSize(11);
}

QColor HistoryDiffRowDelegate::background(int kind, bool dark)
{
    QColor tint;
    switch (DiffEntry::Kind(kind)) {
    case DiffEntry::Kind::added:
        tint = historyGreen(dark);
        break;
    case DiffEntry::Kind::removed:
        tint = historyRed(dark);
        break;
    case DiffEntry::Kind::context:
    case DiffEntry::Kind::separator:
    case DiffEntry::Kind::notCompared:
        return Qt::transparent;
    }
    tint.setAlphaF(dark ? 0.18f : 0.1f);
    return tint;
}

QColor HistoryDiffRowDelegate::foreground(int kind, bool dark)
{
    switch (DiffEntry::Kind(kind)) {
    case DiffEntry::Kind::added:
        return historyGreen(dark);
    case DiffEntry::Kind::removed:
        return historyRed(dark);
    case DiffEntry::Kind::separator:
    case DiffEntry::Kind::notCompared:
        return ShadeStyle::tertiaryText(dark);
    case DiffEntry::Kind::context:
        break;
    }
    return ShadeStyle::primaryText(dark);
}

QSize HistoryDiffRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const
{
    if (index.isValid() && index.row() < m_model.rowCount()
        && DiffListSummary::isNoteRow(m_model.entry(index.row())))
        return QSize(0, QFontMetrics(m_separatorFont).height() + 2 * historySeparatorPad);
    return QSize(0, QFontMetrics(m_lineFont).height() + 2 * historyLinePad);
}

void HistoryDiffRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const
{
    if (!index.isValid() || index.row() >= m_model.rowCount())
        return;
    const DiffEntry& entry = m_model.entry(index.row());
    const QRect row = option.rect;
    painter->save();
    painter->fillRect(row, background(int(entry.kind), m_dark));
    painter->setPen(foreground(int(entry.kind), m_dark));
    const QRect text = row.adjusted(historyRowLeadingPad, 0, 0, 0);
    painter->setClipRect(text);
    if (DiffListSummary::isNoteRow(entry)) {
        painter->setFont(m_separatorFont);
        painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter, DiffListSummary::noteRowText(entry));
    } else {
        painter->setFont(m_lineFont);
        // One line, cut at the row's edge: a megabyte line costs one clipped draw.
        const QFontMetrics metrics(m_lineFont);
        const qsizetype fits = std::max(1, text.width() / std::max(1, metrics.averageCharWidth())) * 2;
        const QString shown = entry.text.isEmpty() ? QStringLiteral(" ") : entry.text.left(fits);
        painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    }
    painter->restore();
}
