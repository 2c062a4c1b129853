/*
 * Fills the emoji rows from a search, cut to a maximum, or from a whole table, uncut.
 */
#include "EmojiPickerModel.h"

void EmojiPickerModel::refill(const QList<EmojiData::Match>& results)
{
    beginRefill();
    // Fewer matches pass unchanged: 4 give 4 rows, 9 give 6.
    m_results = results.mid(0, maxResults);
    endRefill();
}

void EmojiPickerModel::refillWithWholeTable(const QList<EmojiData::Match>& table)
{
    beginRefill();
    m_results = table;
    endRefill();
}

QString EmojiPickerModel::rowText(qsizetype row) const
{
    return m_results.at(row).emoji + QStringLiteral(" :") + m_results.at(row).shortcode + u':';
}
