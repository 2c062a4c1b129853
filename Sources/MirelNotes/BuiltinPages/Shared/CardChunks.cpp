#include "CardChunks.h"

#include "MirelNotes/BuiltinPages/Shared/CardsInSight.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Takes the items of `rows` past the first `keep`, their widgets hidden at
// once and deleted once the event that led here is done.
void dropItemsAfter(QLayout& rows, int keep)
{
    while (rows.count() > keep) {
        QLayoutItem* item = rows.takeAt(rows.count() - 1);
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
}

} // namespace

CardChunks::CardChunks(QScrollArea& scroll, QVBoxLayout& list, Rows rows, Hooks hooks)
    : m_scroll(scroll)
    , m_list(list)
    , m_rows(rows)
    , m_hooks(std::move(hooks))
{
}

bool CardChunks::isMade(qsizetype index) const
{
    return index < m_reached && !m_released.at(index / CardsInSight::batch);
}

qsizetype CardChunks::chunkEnd(qsizetype chunk) const
{
    return std::min((chunk + 1) * CardsInSight::batch, m_reached);
}

void CardChunks::setCount(qsizetype count)
{
    m_count = count;
    if (m_reached <= count)
        return;
    for (qsizetype index = count; index < m_reached; ++index) {
        if (isMade(index))
            m_hooks.forget(index);
    }
    const qsizetype kept = (count + CardsInSight::batch - 1) / CardsInSight::batch;
    while (m_chunks.size() > kept) {
        QWidget* holder = m_chunks.takeLast()->parentWidget();
        m_released.removeLast();
        holder->hide();
        holder->deleteLater();
    }
    m_reached = count;
    if (kept > 0 && !m_released.last())
        dropItemsAfter(*m_chunks.last(), int((count - (kept - 1) * CardsInSight::batch) * m_rows.itemsPerCard));
}

QList<int> CardChunks::heights() const
{
    QList<int> heights;
    heights.reserve(m_chunks.size());
    for (const QVBoxLayout* rows : m_chunks)
        heights.append(rows->parentWidget()->height());
    return heights;
}

void CardChunks::startGivenUp(int scrolled, const QList<int>& heights, qsizetype kept)
{
    qsizetype inSight = 0;
    for (int top = 0; inSight < heights.size() && top + heights.at(inSight) <= scrolled; ++inSight)
        top += heights.at(inSight);
    const qsizetype givenUp = std::min({inSight - keptAround, kept / CardsInSight::batch, m_count / CardsInSight::batch});
    for (qsizetype chunk = 0; chunk < givenUp; ++chunk) {
        chunkFor(m_reached);
        m_reached += CardsInSight::batch;
        m_released[chunk] = true;
        m_chunks.at(chunk)->parentWidget()->setFixedHeight(heights.at(chunk));
    }
}

void CardChunks::makeFirst(qsizetype count)
{
    while (m_reached < std::min(count, m_count))
        makeNext();
}

void CardChunks::makeUntil(int height)
{
    while (m_reached < m_count && m_list.sizeHint().height() < height) {
        const qsizetype end = std::min(m_reached + CardsInSight::batch, m_count);
        while (m_reached < end)
            makeNext();
    }
}

void CardChunks::makeNext()
{
    QVBoxLayout& rows = chunkFor(m_reached);
    m_hooks.make(m_reached, rows);
    ++m_reached;
    // Measured anew now, not on the layout's next turn: the list's size
    // counts the card before more are made.
    rows.parentWidget()->updateGeometry();
}

// A batch made late lays out its own chunk while those above keep their
// measures, so a step of the wheel costs the same at the ten-thousandth card
// as at the first.
QVBoxLayout& CardChunks::chunkFor(qsizetype index)
{
    const qsizetype chunk = index / CardsInSight::batch;
    if (chunk < m_chunks.size()) {
        if (m_released.at(chunk))
            remake(chunk);
        return *m_chunks.at(chunk);
    }
    auto* holder = new QWidget;
    auto* rows = new QVBoxLayout(holder);
    rows->setContentsMargins(m_rows.margins);
    rows->setSpacing(m_rows.spacing);
    m_list.insertWidget(int(m_chunks.size()), holder);
    holder->show();
    m_chunks.append(rows);
    m_released.append(false);
    return *rows;
}

// Only while the list shows: a column taken off the page (its board made
// anew) keeps what it has until it goes.
void CardChunks::keepNearSight()
{
    const std::optional<std::pair<qsizetype, qsizetype>> inSight = chunksInSight();
    if (!inSight || !m_scroll.viewport()->isVisible())
        return;
    const auto [first, last] = *inSight;
    for (qsizetype chunk = 0; chunk < m_chunks.size(); ++chunk) {
        const bool near = chunk >= first - keptAround && chunk <= last + keptAround;
        if (near && m_released.at(chunk))
            remake(chunk);
        else if (!near && !m_released.at(chunk) && !m_hooks.holds(chunk * CardsInSight::batch, chunkEnd(chunk)))
            release(chunk);
    }
}

std::optional<std::pair<qsizetype, qsizetype>> CardChunks::chunksInSight() const
{
    const int top = m_scroll.verticalScrollBar()->value();
    const int bottom = top + m_scroll.viewport()->height();
    qsizetype first = m_chunks.size();
    qsizetype last = -1;
    for (qsizetype chunk = 0; chunk < m_chunks.size(); ++chunk) {
        const QRect area = m_chunks.at(chunk)->parentWidget()->geometry();
        if (area.bottom() >= top && area.top() <= bottom) {
            first = std::min(first, chunk);
            last = chunk;
        }
    }
    if (last < 0)
        return std::nullopt;
    return std::pair(first, last);
}

// The chunk keeps the height its cards gave it: the list below it stays where it was.
void CardChunks::release(qsizetype chunk)
{
    for (qsizetype index = chunk * CardsInSight::batch; index < chunkEnd(chunk); ++index)
        m_hooks.forget(index);
    QVBoxLayout& rows = *m_chunks.at(chunk);
    QWidget* holder = rows.parentWidget();
    const int height = holder->height();
    dropItemsAfter(rows, 0);
    holder->setFixedHeight(height);
    m_released[chunk] = true;
}

void CardChunks::remake(qsizetype chunk)
{
    QVBoxLayout& rows = *m_chunks.at(chunk);
    QWidget* holder = rows.parentWidget();
    holder->setMinimumHeight(0);
    holder->setMaximumHeight(QWIDGETSIZE_MAX);
    m_released[chunk] = false;
    for (qsizetype index = chunk * CardsInSight::batch; index < chunkEnd(chunk); ++index)
        m_hooks.make(index, rows);
}
