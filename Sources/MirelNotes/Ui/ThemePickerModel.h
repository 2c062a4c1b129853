#pragma once

#include "MirelNotesCore/Settings/Theme.h"

#include <QList>
#include <QString>

#include <optional>

// What the theme picker shows and where its selection is, apart from any view:
// the search text, the themes that match it and the highlighted row. Every
// operation that changes the selection returns the theme to preview, which the
// picker writes at once; none means there is nothing to write.
class ThemePickerModel {
public:
    // All themes, the current one selected (row 0 when it is not listed).
    explicit ThemePickerModel(Theme current);

    const QString& query() const { return m_query; }
    const QList<Theme>& rows() const { return m_rows; }
    int selectedIndex() const { return m_selectedIndex; }
    std::optional<Theme> selectedTheme() const;

    // The themes whose display names contain the query, ignoring case and
    // comparing canonically equivalent accents as equal; the query is not trimmed, so a trailing space must match too. An empty query
    // lists every theme.
    static QList<Theme> filter(const QString& query);

    // Filters and selects row 0.
    std::optional<Theme> setQuery(const QString& query);
    // One row up or down, clamped to the list (no wrap); the row it stays on
    // is previewed again. Nothing with no rows.
    std::optional<Theme> move(int delta);
    // Selects a row the user clicked; nothing for a row that is not listed.
    std::optional<Theme> select(int row);
    // The theme to keep when the picker closes on Return; none with no rows,
    // and the picker then stays open.
    std::optional<Theme> confirm() const { return selectedTheme(); }

private:
    QString m_query;
    QList<Theme> m_rows;
    int m_selectedIndex = 0;
};
