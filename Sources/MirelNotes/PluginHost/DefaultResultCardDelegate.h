#pragma once

#include "MirelNotesCore/Settings/Theme.h"

#include <QStyledItemDelegate>

// Paints a note of the default result view's columns as a card: its title in
// bold, wrapped to the column, and up to three tag chips under it, on a
// rounded surface. Reads the title and the chips from the column's model.
class DefaultResultCardDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    DefaultResultCardDelegate(Theme theme, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The card's height at the width of the view's viewport, with the gap to the next card.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    int titleHeight(const QString& title, int width) const;
    void paintChips(QPainter& painter, const QStringList& chips, QPoint topLeft, int right) const;

    Theme m_theme;
};
