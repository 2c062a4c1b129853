#pragma once

#include "MirelNotesCore/Database/MarkdownQuery.h"
#include "MirelNotesCore/Settings/Theme.h"

#include <QWidget>

#include <functional>
#include <vector>

class QFrame;
class QListView;

// The default result view's row of columns, one per group, meant to sit in a
// horizontal scroll area. A column (its heading over a painted list of
// cards) is made when it first scrolls into sight: a grouping with a value per
// note gives a column per note, and only the few on screen cost widgets.
// Columns are as high as the row; a long column scrolls on its own.
class DefaultResultColumns : public QWidget {
    Q_OBJECT

public:
    using Opener = std::function<void(const QUrl&)>;

    static constexpr int columnWidth = 240;
    static constexpr int columnSpacing = 12;
    static constexpr int margin = 16;

    DefaultResultColumns(QList<QueryResult::Group> groups, Theme theme, Opener open, QWidget* parent = nullptr);

    // The card lists of the columns made so far, in the groups' order.
    QList<QListView*> cardLists() const;

protected:
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void makeColumnsInSight();
    QFrame* makeColumn(const QueryResult::Group& group);
    QRect columnGeometry(qsizetype index) const;

    QList<QueryResult::Group> m_groups;
    Theme m_theme;
    Opener m_open;
    std::vector<QFrame*> m_columns; // null until the column first comes into sight
};
