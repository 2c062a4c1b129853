#pragma once

#include "MirelNotesCore/Database/BoardFile.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <QWidget>

// The board's top-bar summary: for each column in board order, its card count
// beside the first characters of its title, as far as the bar has room. Drawn
// rather than made of labels: a board of thousands of columns would otherwise
// make three widgets for each, though only the few that fit the bar show.
class BoardColumnSummary : public QWidget {
    Q_OBJECT
public:
    struct Entry {
        QString count;
        QString title;
    };

    BoardColumnSummary(QFont countFont, QFont titleFont, QColor color, QWidget* parent = nullptr);

    void showColumns(const BoardFile& board);
    const QList<Entry>& entries() const { return m_entries; }

    // As wide as every entry, up to a wide screen's width; it gives way to
    // the bar's other parts down to nothing.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int entryWidth(const Entry& entry) const;

    const QFont m_countFont;
    const QFont m_titleFont;
    const QColor m_color;
    QList<Entry> m_entries;
};
