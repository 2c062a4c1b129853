#include "DiffRowDelegate.h"

#include "MirelNotes/Editor/Conflict/ConflictDiffModel.h"
#include "MirelNotes/Editor/Conflict/DiffRowStyle.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>

namespace {

// The rows stand 12 px in from the list's sides; the text 8 px into its row.
constexpr int listInset = 12;
constexpr int horizontalPadding = 8;
constexpr int verticalPadding = 1;
// A row shows one line without wrapping; laying out more than a window's
// width of a very long line would only cost time.
constexpr qsizetype paintedCharacters = 1000;

} // namespace

DiffRowDelegate::DiffRowDelegate(bool dark, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_dark(dark)
{
}

QFont DiffRowDelegate::rowFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(12);
    return font;
}

void DiffRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto kind = DiffLine::Kind(index.data(ConflictDiffModel::kindRole).toInt());
    const DiffRowStyle style = DiffRowStyle::forKind(kind, m_dark);
    painter->save();
    const QRect row = option.rect.adjusted(listInset, 0, -listInset, 0);
    painter->fillRect(row, style.background);
    painter->setFont(rowFont());
    const QFontMetrics metrics(rowFont());
    const QRect text = row.adjusted(horizontalPadding, verticalPadding, -horizontalPadding, -verticalPadding);
    painter->setPen(style.prefixColor);
    painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, style.prefix);
    painter->setPen(style.textColor);
    const QRect line = text.adjusted(metrics.horizontalAdvance(style.prefix), 0, 0, 0);
    painter->drawText(line, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      index.data(Qt::DisplayRole).toString().left(paintedCharacters));
    painter->restore();
}

QSize DiffRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return {1, QFontMetrics(rowFont()).height() + 2 * verticalPadding};
}
