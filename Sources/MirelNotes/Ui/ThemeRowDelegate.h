#pragma once

#include "MirelNotesCore/Settings/Theme.h"

#include <QColor>
#include <QList>
#include <QStyledItemDelegate>

class AppPreferences;

// Draws one row of the theme picker's list: a strip in the theme's background
// holding five squares of its palette, the theme's name, and a check mark on
// the theme the preferences hold when the row is painted. The row's theme is
// the item's `themeRole` data.
class ThemeRowDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int themeRole = Qt::UserRole + 1;

    explicit ThemeRowDelegate(const AppPreferences& prefs, QObject* parent = nullptr);

    // Foreground, heading, code, link and list, opaque.
    static QList<QColor> swatchColors(Theme theme);
    // The amber of check marks and section titles.
    static QColor amber();

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    void paintSwatches(QPainter& painter, const QRect& row, Theme theme) const;
    // Paints the check mark at the row's right end; returns its width with its gap.
    int paintCheckmark(QPainter& painter, const QRect& row) const;

    const AppPreferences& m_prefs;
};
