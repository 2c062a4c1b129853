#pragma once

#include <QList>
#include <QMargins>

#include <functional>
#include <optional>
#include <utility>

class QScrollArea;
class QVBoxLayout;

// The card views of a board column's scroll area, made a batch at a time as
// they come into sight, each batch in a chunk of its own. A chunk far from
// sight gives its views up and keeps only its height: however far a column of
// thousands of cards is scrolled, it holds the views of a few hundred, and
// its length, hence the scroll position, stays as it was. A chunk coming back
// near sight is made again before it shows.
class CardChunks {
public:
    struct Hooks {
        // Adds card `index`'s widgets to the end of its chunk's rows.
        std::function<void(qsizetype index, QVBoxLayout& rows)> make;
        // Card `index`'s widgets are going: the column lets go of them.
        std::function<void(qsizetype index)> forget;
        // Whether cards [first, end) must keep their views: an open editor,
        // the focus, a running drag.
        std::function<bool(qsizetype first, qsizetype end)> holds;
    };

    // Chunks kept made on each side of those in sight.
    static constexpr qsizetype keptAround = 8;

    // How a chunk lays out its cards.
    struct Rows {
        int itemsPerCard = 1; // the layout items each card adds
        int spacing = 0;
        // Room around the cards, where what they draw outside themselves shows.
        QMargins margins;
    };

    // Chunks go into `list` before its items already there.
    CardChunks(QScrollArea& scroll, QVBoxLayout& list, Rows rows, Hooks hooks);

    // Cards made at least once, from the first: those past it have never been near sight.
    qsizetype reached() const { return m_reached; }
    // Whether card `index` has its views now.
    bool isMade(qsizetype index) const;
    // The column's number of cards: the views of cards past a new end go.
    void setCount(qsizetype count);
    // The height of each chunk now, from the first.
    QList<int> heights() const;
    // Before any card is made: has the chunks above those in sight at
    // `scrolled` start out with their views given up, at the `heights` an
    // earlier list of the same cards measured, but none at or past card
    // `kept`. A column made anew deep down its cards then makes those near
    // sight only.
    void startGivenUp(int scrolled, const QList<int>& heights, qsizetype kept);
    // Makes cards one at a time until the first `count` are made.
    void makeFirst(qsizetype count);
    // Makes cards a batch at a time until the list's size hint reaches
    // `height` or every card is made.
    void makeUntil(int height);
    // Makes again the chunks near sight that gave their views up, and has
    // those far from sight give them up.
    void keepNearSight();

private:
    void makeNext();
    QVBoxLayout& chunkFor(qsizetype index);
    void release(qsizetype chunk);
    void remake(qsizetype chunk);
    // The first and last chunk in sight; none while none is laid out in sight.
    std::optional<std::pair<qsizetype, qsizetype>> chunksInSight() const;
    qsizetype chunkEnd(qsizetype chunk) const;

    QScrollArea& m_scroll;
    QVBoxLayout& m_list;
    const Rows m_rows;
    const Hooks m_hooks;
    qsizetype m_count = 0;
    qsizetype m_reached = 0;
    QList<QVBoxLayout*> m_chunks;
    QList<bool> m_released;
};
