/*
 * Keeps the query, its matching themes and a row index in step: a new query rebuilds the rows and
 * returns to row 0, while moves and clicks only change the index. The index stays 0 when nothing
 * matches, and selectedTheme then reports none.
 */
#include "ThemePickerModel.h"

#include <algorithm>

// m_rows must stay declared before m_selectedIndex, whose initialiser searches it; indexOf gives
// -1 for an unlisted theme, which is raised to 0.
ThemePickerModel::ThemePickerModel(Theme current)
    : m_rows(filter({}))
    , m_selectedIndex(std::max(0, int(m_rows.indexOf(current))))
{
}

std::optional<Theme> ThemePickerModel::selectedTheme() const
{
    if (m_selectedIndex < 0 || m_selectedIndex >= m_rows.size())
        return std::nullopt;
    return m_rows.at(m_selectedIndex);
}

QList<Theme> ThemePickerModel::filter(const QString& query)
{
    // A decomposed accent typed or pasted ("e" + U+0301) is the same text as
    // the precomposed letter of a name ("Rosé Pine").
    const QString needle = query.toLower().normalized(QString::NormalizationForm_C);
    QList<Theme> matches;
    for (Theme theme : themeCases()) {
        const QString name = displayName(theme).toLower().normalized(QString::NormalizationForm_C);
        if (needle.isEmpty() || name.contains(needle))
            matches.append(theme);
    }
    return matches;
}

std::optional<Theme> ThemePickerModel::setQuery(const QString& query)
{
    m_query = query;
    m_rows = filter(query);
    m_selectedIndex = 0;
    return selectedTheme();
}

std::optional<Theme> ThemePickerModel::move(int delta)
{
    // std::clamp needs a lower bound no greater than the upper one, and an empty list would give 0
    // and -1.
    if (m_rows.isEmpty())
        return std::nullopt;
    m_selectedIndex = std::clamp(m_selectedIndex + delta, 0, int(m_rows.size()) - 1);
    return selectedTheme();
}

std::optional<Theme> ThemePickerModel::select(int row)
{
    if (row < 0 || row >= m_rows.size())
        return std::nullopt;
    m_selectedIndex = row;
    return selectedTheme();
}
