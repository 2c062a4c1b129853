#pragma once

#include <QColor>
#include <QString>

#include <optional>

struct NavigatorRow;

// The change badge of a tracked note whose file exists: "new" for a note
// tracked on its own, else "±" and the count of changed lines, or "±" alone
// with a spinner while the store's scan counts them. A note with no changed
// line, or with no count and no scan running, has none. It stands out
// when the note changed or is new; its capsule and text colours follow the
// row's selection.
struct NavigatorRowBadge {
    QString label;
    bool highlighted = false;
    bool spinner = false;
    QColor fill;
    QColor text;

    // None for a row without a badge. `secondary` is the theme's secondary label colour.
    static std::optional<NavigatorRowBadge> of(const NavigatorRow& row, const QColor& secondary);
};
