/*
 * Builds one board column and handles the card drags that start in it or pass over it. CardChunks
 * asks for views through the hooks as makeCardsInSight moves the wanted height on, so m_cards and
 * m_slots run in parallel by card index and hold null where a view was given up. Scroll, open
 * editors, selection and drag live in the Shared struct, which a column made anew reads back.
 * runDrag sets the drag state and runs the drag; the drag events feed DropRules and call
 * sharedChanged, and showDragState turns the result into placeholders and folded cards. A drop
 * leaves through onMove.
 */
#include "BoardFileColumn.h"

#include "MirelNotes/BuiltinPages/BoardFile/BoardFileCard.h"
#include "MirelNotes/BuiltinPages/Shared/CardChunks.h"
#include "MirelNotes/BuiltinPages/Shared/CardsInSight.h"

#include "MirelNotes/PluginHost/PluginPalette.h"
#include "MirelNotes/Ui/ShadeStyle.h"
#include "MirelNotes/Ui/SymbolIcons.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr int columnMinWidth = 210;
constexpr int columnMaxWidth = 270;
constexpr int columnPadding = 10;
constexpr int columnEndStripHeight = 30;
// Used in three roundings: the layout spacing takes it down to 2 pixels, while the hit test in
// slotAt and the placeholder height round up.
constexpr double columnCellPadding = 2.5;
constexpr double columnCornerRadius = 8;
// Layout items of a card in its chunk: its placeholder and padding above and below.
constexpr int columnItemsPerCard = 4;

// The policy is tested by its bit, so parts with Qt::StrongFocus or Qt::WheelFocus count too. The
// card itself is not among its parts.
QList<QWidget*> focusableParts(QWidget& card)
{
    QList<QWidget*> parts;
    for (QWidget* part : card.findChildren<QWidget*>()) {
        if (part->focusPolicy() & Qt::TabFocus)
            parts.append(part);
    }
    return parts;
}

// Puts the focusable parts of `card` after `last` in the focus chain.
void chainFocusAfter(QWidget* last, QWidget& card)
{
    // With no `last`, the first part stays where it is in the chain and only the later ones are
    // lined up behind it: for parts A and B the one call is setTabOrder(A, B).
    for (QWidget* part : focusableParts(card)) {
        if (last)
            QWidget::setTabOrder(last, part);
        last = part;
    }
}

// Puts the focusable parts of `card` after those of `previous` in the focus chain.
void chainFocus(QWidget& previous, QWidget& card)
{
    const QList<QWidget*> before = focusableParts(previous);
    chainFocusAfter(before.isEmpty() ? nullptr : before.last(), card);
}

// Puts the focusable parts of `card` before those of `next` in the focus chain.
void chainFocusBefore(QWidget& next, QWidget& card)
{
    const QList<QWidget*> after = focusableParts(next);
    // The anchor is whatever stands just before the first part of `next`, so the new parts go in
    // between the two. When `next` has no focusable part there is no anchor, and the card's parts
    // are only ordered among themselves.
    chainFocusAfter(after.isEmpty() ? nullptr : after.first()->previousInFocusChain(), card);
}

// The dashed outline where a dropped card would land.
class BoardFileDropPlaceholder : public QWidget {
public:
    explicit BoardFileDropPlaceholder(QColor color)
        : m_color(color)
    {
        setObjectName(QStringLiteral("dropPlaceholder"));
        // Hidden explicitly, so that showing the list does not show it; only showSlotState makes
        // it visible.
        hide();
    }

    // Leaves room for the padding on both sides: a card 61.2 high gives 61.2 + 5 = 66.2, so 67
    // pixels.
    void setCardHeight(double height) { setFixedHeight(int(std::ceil(height + 2 * columnCellPadding))); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        // The sides move in by 0.75, half the pen's width, so the stroke is not cut off at the
        // widget's edge. Top and bottom move in by the cell padding, which leaves the outline
        // about as tall as the card.
        shape.addRoundedRect(QRectF(rect()).adjusted(0.75, columnCellPadding, -0.75, -columnCellPadding), 5, 5);
        QColor fill = m_color;
        fill.setAlphaF(float(m_color.alphaF() * 0.06));
        painter.fillPath(shape, fill);
        QColor stroke = m_color;
        stroke.setAlphaF(float(m_color.alphaF() * 0.35));
        QPen pen(stroke, 1.5);
        // Qt counts dashes in pen widths, so dividing by 1.5 gives dashes of 5 pixels with gaps of
        // 3.
        pen.setDashPattern({5 / 1.5, 3 / 1.5});
        painter.setPen(pen);
        painter.drawPath(shape);
    }

private:
    const QColor m_color;
};

// The card list: as tall as its cards, so that the column grows with a card
// that opens its body editor, up to the height the board gives the column;
// beyond that it scrolls. (The stock hint is taken once and capped.)
class BoardFileCardList : public QScrollArea {
public:
    QSize sizeHint() const override
    {
        const int frame = 2 * frameWidth();
        return (widget() ? widget()->sizeHint() : QSize()) + QSize(frame, frame);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // QScrollArea installs itself as event filter on its widget, so the list's layout requests
        // arrive here. updateGeometry then makes the column's layout ask for sizeHint again;
        // without it the column would keep its old height when a card grows.
        if (watched == widget() && event->type() == QEvent::LayoutRequest)
            updateGeometry();
        return QScrollArea::eventFilter(watched, event);
    }
};

} // namespace

// `shared` is kept by reference, as is the app state: both must outlive the column. The card list
// has to exist before showDragState, which reads the end slot.
BoardFileColumn::BoardFileColumn(const BoardFile::Column& column, qsizetype colIndex, Theme theme, Shared& shared,
                                 Callbacks callbacks, AppState& appState, const TextViewServices& textViews,
                                 QWidget* parent)
    : QFrame(parent)
    , m_column(column)
    , m_colIndex(colIndex)
    , m_theme(theme)
    , m_shared(shared)
    , m_callbacks(std::move(callbacks))
    , m_appState(appState)
    , m_textViews(textViews)
{
    setObjectName(QStringLiteral("boardColumn"));
    setAcceptDrops(true);
    // The limits are for the cards' room, so the padding on both sides is added: the column is 230
    // to 290 pixels wide.
    setMinimumWidth(columnMinWidth + 2 * columnPadding);
    setMaximumWidth(columnMaxWidth + 2 * columnPadding);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(columnPadding, columnPadding, columnPadding, columnPadding);
    layout->setSpacing(6);
    layout->addWidget(makeHeader());
    makeCardList();
    layout->addWidget(m_scroll, 1);
    // Needed besides the showFreshSlots call in makeCardList: that one returns early when no card
    // was made, so in an empty column the end slot gets its state only here.
    showDragState();
}

// The column's ground is painted, not set by a style sheet: a sheet on the
// column would put every card under the sheet's style and its per-widget cost.
void BoardFileColumn::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), columnCornerRadius, columnCornerRadius);
    painter.fillPath(shape, PluginPalette::color(m_theme, SemanticToken::surface, 0.3));
}

QWidget* BoardFileColumn::makeHeader()
{
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 2);
    row->setSpacing(6);
    const QColor color = PluginPalette::color(m_theme, DropRules::columnColor(m_colIndex));
    auto* dot = new QLabel;
    dot->setFixedSize(8, 8);
    dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 4px").arg(PluginPalette::css(color)));
    row->addWidget(dot);
    // A title wider than the column is cut with an ellipsis: the count and
    // "Add card" stay in reach.
    const QFont titleFont = ShadeStyle::font(12, QFont::Bold);
    // The cut is at 270 / 2 = 135 pixels, measured with the same font the label gets.
    const QString shown = QFontMetrics(titleFont).elidedText(m_column.title, Qt::ElideRight, columnMaxWidth / 2);
    auto* title = new QLabel(shown);
    title->setObjectName(QStringLiteral("columnTitle"));
    title->setTextFormat(Qt::PlainText);
    title->setFont(titleFont);
    title->setStyleSheet(QStringLiteral("color: %1").arg(PluginPalette::css(PluginPalette::color(m_theme, SemanticToken::foreground))));
    row->addWidget(title);
    // Counts the board's cards, not the views, so the number is right while most cards are still
    // to be made.
    auto* count = new QLabel(QString::number(m_column.cards.size()));
    count->setObjectName(QStringLiteral("columnCount"));
    QFont digits = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    digits.setPixelSize(9);
    digits.setWeight(QFont::Medium);
    count->setFont(digits);
    count->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 4px; padding: 1px 5px")
                             .arg(PluginPalette::css(PluginPalette::color(m_theme, SemanticToken::muted)),
                                  PluginPalette::css(PluginPalette::color(m_theme, SemanticToken::muted, 0.2))));
    row->addWidget(count);
    row->addStretch(1);
    auto* add = new QToolButton;
    add->setObjectName(QStringLiteral("columnAddCard"));
    add->setAutoRaise(true);
    add->setIcon(SymbolIcons::icon(QStringLiteral("plus"), PluginPalette::color(m_theme, SemanticToken::muted)));
    add->setIconSize(QSize(10, 10));
    add->setToolTip(QStringLiteral("Add card"));
    connect(add, &QToolButton::clicked, this, [this] { m_callbacks.onAdd(QString()); });
    row->addWidget(add);
    return header;
}

void BoardFileColumn::makeCardList()
{
    m_scroll = new BoardFileCardList;
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The bar is hidden but still holds the range and the position: the wheel scrolls through it,
    // and its signals drive rememberScroll and restoreScroll.
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    auto* list = new QWidget;
    m_list = new QVBoxLayout(list);
    m_list->setContentsMargins(0, 0, 0, 0);
    m_list->setSpacing(0);
    m_endSlot = new BoardFileDropPlaceholder(PluginPalette::color(m_theme, DropRules::columnColor(m_colIndex)));
    m_list->addWidget(m_endSlot);
    m_endStrip = new QWidget;
    m_endStrip->setObjectName(QStringLiteral("columnEndStrip"));
    m_endStrip->setFixedHeight(columnEndStripHeight);
    m_list->addWidget(m_endStrip);
    // Takes up the spare height when the cards are shorter than the viewport, so they stay at the
    // top.
    m_list->addStretch(1);
    m_scroll->setWidget(list);
    list->setAutoFillBackground(false); // the column's ground shows through
    m_chunks = std::make_unique<CardChunks>(*m_scroll, *m_list, CardChunks::Rows{columnItemsPerCard, 0, {}}, chunkHooks());
    m_chunks->setCount(m_column.cards.size());
    CardsInSight::follow(*m_scroll, [this] { makeCardsInSight(); });
    QScrollBar* bar = m_scroll->verticalScrollBar();
    // Connected before any card is made, so that no change of the range is missed while a scroll
    // waits to be restored.
    connect(bar, &QScrollBar::valueChanged, this, &BoardFileColumn::rememberScroll);
    connect(bar, &QScrollBar::rangeChanged, this, [this](int, int maximum) { restoreScroll(maximum); });
    const int restored = m_shared.scrolled.value(m_column.title, 0);
    // Set before the first cards are made: from here on rememberScroll keeps its hands off the
    // stored value. A stored 0 needs no restoring, as the bar starts there.
    if (restored > 0)
        m_pendingScroll = restored;
    m_chunks->startGivenUp(restored, m_shared.chunkHeights.value(m_column.title), firstCardHoldingEditor());
    // The entries added here are null. They make m_cards.size() the number of cards reached, with
    // or without views, and a later makeCard for one of them fills its entry instead of appending.
    m_cards.resize(m_chunks->reached());
    m_slots.resize(m_chunks->reached());
    m_chunks->makeFirst(cardsHoldingEditors());
    // The bar still stands at 0, so the restored offset is added by hand; otherwise cards would be
    // made for the top of the column and not for the place it is about to scroll to.
    m_chunks->makeUntil(restored + CardsInSight::wantedHeight(*m_scroll));
    showFreshSlots();
}

CardChunks::Hooks BoardFileColumn::chunkHooks()
{
    CardChunks::Hooks hooks;
    hooks.make = [this](qsizetype index, QVBoxLayout& rows) { makeCard(index, rows); };
    hooks.forget = [this](qsizetype index) {
        // The entries are cleared, not removed, because the index into both lists is the card's
        // position in the column.
        m_cards[index] = nullptr;
        m_slots[index] = nullptr;
    };
    hooks.holds = [this](qsizetype first, qsizetype end) { return holdsCards(first, end); };
    return hooks;
}

// A running drag keeps every card; an open editor, the selection and the
// focus keep their card.
bool BoardFileColumn::holdsCards(qsizetype first, qsizetype end) const
{
    if (m_shared.drag.draggedCardID)
        return true;
    const QWidget* focused = QApplication::focusWidget();
    for (qsizetype at = first; at < end; ++at) {
        // Expects a view for every card from `first` up to `end`: the entries are read without a
        // null test.
        const BoardFileCard* card = m_cards.at(at);
        // The title is asked of the card itself because the shared state knows only the title of a
        // new card. An older card's title being retyped exists in its view alone and would go with
        // it.
        if (holdsEditor(card->card().id) || m_shared.selectedCardID == card->card().id || card->isEditingTitle()
            || (focused && card->isAncestorOf(focused)))
            return true;
    }
    return false;
}

bool BoardFileColumn::holdsEditor(const QString& cardID) const
{
    return m_shared.editingBodies.contains(cardID) || m_shared.editingNewCardID == cardID;
}

qsizetype BoardFileColumn::cardsHoldingEditors() const
{
    qsizetype count = 0;
    // The last match wins, so the result covers all open editors: with editors on cards 2 and 7 it
    // is 8, with none it is 0.
    for (qsizetype at = 0; at < m_column.cards.size(); ++at) {
        if (holdsEditor(m_column.cards.at(at).id))
            count = at + 1;
    }
    return count;
}

qsizetype BoardFileColumn::firstCardHoldingEditor() const
{
    // The first match wins: with editors on cards 2 and 7 the result is 2.
    for (qsizetype at = 0; at < m_column.cards.size(); ++at) {
        if (holdsEditor(m_column.cards.at(at).id))
            return at;
    }
    return m_column.cards.size();
}

void BoardFileColumn::makeCardsInSight()
{
    m_chunks->makeUntil(CardsInSight::wantedHeight(*m_scroll));
    // Comes after the making and before showFreshSlots, so that the drag state is shown on the
    // views that remain.
    m_chunks->keepNearSight();
    showFreshSlots();
    // Until the column is visible, the heights stored under its title by an earlier column stay as
    // they are.
    if (isVisible())
        m_shared.chunkHeights.insert(m_column.title, m_chunks->heights());
}

// Only the slots of cards just made and the end slot: the others show the
// state already.
void BoardFileColumn::showFreshSlots()
{
    if (m_freshSlots.isEmpty())
        return;
    // Worked out once for all fresh cards, since placeholderSlot gathers the ids of the whole
    // column.
    const std::optional<qsizetype> slot = placeholderSlot();
    for (const qsizetype at : std::exchange(m_freshSlots, {}))
        showSlotState(at, slot);
    // The end slot is refreshed too, because making the last card is what allows it to show.
    showSlotState(m_slots.size(), slot);
}

void BoardFileColumn::makeCard(qsizetype index, QVBoxLayout& rows)
{
    const BoardFile::Card& card = m_column.cards.at(index);
    const QString& id = card.id;
    // The typed text, not the card's stored body, goes to the view, so an editor that was open
    // comes back with what was typed.
    const std::optional<QString> editingBody =
        m_shared.editingBodies.contains(id) ? std::optional(m_shared.editingBodies.value(id)) : std::nullopt;
    auto* view = new BoardFileCard(card, m_theme, m_shared.selectedCardID == id, m_shared.editingNewCardID == id,
                                   editingBody, cardCallbacks(id), m_appState, m_textViews);
    // Lets eventFilter record the card's height and keep an open editor in sight as the card
    // grows.
    view->installEventFilter(this);
    auto* placeholder = new BoardFileDropPlaceholder(PluginPalette::color(m_theme, DropRules::columnColor(m_colIndex)));
    // These four items are what columnItemsPerCard counts; adding or dropping one means changing
    // that constant with it.
    rows.addWidget(placeholder);
    rows.addSpacing(int(columnCellPadding));
    rows.addWidget(view);
    rows.addSpacing(int(columnCellPadding));
    // Shown now, not on the layout's next turn: the list's size counts it.
    view->show();
    // Runs before the view is stored, so the search for neighbours cannot find the card itself.
    placeInFocusChain(index, *view);
    // A card not reached before has to come in order, with an index equal to the size; a smaller
    // index is a card whose views were given up and are made again.
    if (index == m_cards.size()) {
        m_slots.append(placeholder);
        m_cards.append(view);
    } else {
        m_slots[index] = placeholder;
        m_cards[index] = view;
    }
    m_freshSlots.append(index);
}

// A card made after the window was shown joins its focus chain where it
// stands: Tab goes from the nearest card made above it to it, or from it to
// the nearest made below.
void BoardFileColumn::placeInFocusChain(qsizetype index, QWidget& view) const
{
    // The min keeps the search inside the list when the card is about to be appended. With views
    // at 2 and 9, card 5 goes after card 2; with a view at 9 alone it goes before card 9. With no
    // other view the chain stays as it is.
    for (qsizetype at = std::min(index, m_cards.size()) - 1; at >= 0; --at) {
        if (m_cards.at(at)) {
            chainFocus(*m_cards.at(at), view);
            return;
        }
    }
    for (qsizetype at = index + 1; at < m_cards.size(); ++at) {
        if (m_cards.at(at)) {
            chainFocusBefore(*m_cards.at(at), view);
            return;
        }
    }
}

// The lambdas copy the id, because the reference passed in need not last as long as the card.
BoardFileCard::Callbacks BoardFileColumn::cardCallbacks(const QString& id)
{
    BoardFileCard::Callbacks callbacks;
    callbacks.onSelect = [this, id] { m_callbacks.onSelect(id); };
    callbacks.onToggle = [this, id] { m_callbacks.onToggle(id); };
    callbacks.onDelete = [this, id] { m_callbacks.onDelete(id); };
    callbacks.onTitleEdit = [this, id](const QString& title) {
        const bool wasNew = m_shared.editingNewCardID == id;
        // Cleared before the edit is passed on: makeCard reads it, so a column made anew by the
        // edit would open the title field again.
        if (wasNew)
            m_shared.editingNewCardID.reset();
        m_callbacks.onTitleEdit(id, title);
    };
    callbacks.onBodyEdit = [this, id](const QString& body) { m_callbacks.onBodyEdit(id, body); };
    callbacks.onDragStart = [this, id] { runDrag(id); };
    callbacks.bodyEditingChanged = [this, id](const std::optional<QString>& text) {
        if (text)
            m_shared.editingBodies.insert(id, *text);
        else
            m_shared.editingBodies.remove(id);
    };
    return callbacks;
}

void BoardFileColumn::rememberScroll(int value)
{
    // While a restore is pending the bar may report positions on the way, for instance one clamped
    // to a short list; storing those would lose the place to return to.
    if (!m_pendingScroll)
        m_shared.scrolled.insert(m_column.title, value);
}

void BoardFileColumn::restoreScroll(int maximum)
{
    // Waits until the range reaches the wanted place or no more cards can extend it. With 900
    // pending, a maximum of 400 waits while cards are left, 1200 scrolls to 900, and 700 with all
    // cards reached scrolls to 700.
    if (!m_pendingScroll || (maximum < *m_pendingScroll && !allCardsMade()))
        return;
    // The pending value is cleared before setValue, so the resulting valueChanged is stored by
    // rememberScroll again.
    const int value = std::min(*std::exchange(m_pendingScroll, std::nullopt), maximum);
    m_scroll->verticalScrollBar()->setValue(value);
}

bool BoardFileColumn::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize) {
        if (auto* card = qobject_cast<BoardFileCard*>(watched)) {
            // Kept by id and not in the view, so the height is still known after the card's views
            // were given up. beginDrag sizes the placeholder from it.
            m_cardHeights.insert(card->card().id, card->height());
            // An open editor is kept in sight, the body's with its "Save" row.
            if (card->isEditingBody() || card->isEditingTitle())
                m_scroll->ensureWidgetVisible(card, 0, 0);
        }
    }
    // The resize is only observed; the card still gets it.
    return QFrame::eventFilter(watched, event);
}

BoardFileCard* BoardFileColumn::cardView(const QString& id) const
{
    for (BoardFileCard* card : m_cards) {
        if (card && card->card().id == id)
            return card;
    }
    return nullptr;
}

qsizetype BoardFileColumn::liveCardCount() const
{
    return std::count_if(m_cards.cbegin(), m_cards.cend(), [](const BoardFileCard* card) { return card != nullptr; });
}

std::optional<qsizetype> BoardFileColumn::positionOf(const QString& cardID) const
{
    // Searches the board's cards, so it also finds one that has no view.
    for (qsizetype at = 0; at < m_column.cards.size(); ++at) {
        if (m_column.cards.at(at).id == cardID)
            return at;
    }
    return std::nullopt;
}

std::optional<qsizetype> BoardFileColumn::placeholderSlot() const
{
    QStringList ids;
    // All ids go in, with views or without, and the dragged card's too, so slots are counted over
    // the column as the board has it.
    for (const BoardFile::Card& card : m_column.cards)
        ids.append(card.id);
    return DropRules::placeholderSlot(m_shared.drag, m_drop, m_column.title, ids);
}

// The end slot shows only below the last card: while cards are still to be
// made, the place after the last one made is not the column's end.
QWidget* BoardFileColumn::slotWidget(qsizetype slot) const
{
    if (slot < m_slots.size())
        return m_slots.at(slot);
    // With 10 cards of which 6 were reached, slot 6 has no widget yet; once all 10 are reached,
    // slot 10 is the end slot.
    return slot == m_column.cards.size() && allCardsMade() ? m_endSlot : nullptr;
}

QWidget* BoardFileColumn::placeholderWidget() const
{
    const std::optional<qsizetype> slot = placeholderSlot();
    return slot ? slotWidget(*slot) : nullptr;
}

void BoardFileColumn::showDragState()
{
    const std::optional<qsizetype> slot = placeholderSlot();
    // Runs one past the last card on purpose: that step is the end slot.
    for (qsizetype at = 0; at <= m_slots.size(); ++at)
        showSlotState(at, slot);
}

// Slot `at` (the end slot after the last card) as the drag state has it: its
// placeholder, and the card below it folded away while dragged.
void BoardFileColumn::showSlotState(qsizetype at, std::optional<qsizetype> slot)
{
    auto* placeholder = static_cast<BoardFileDropPlaceholder*>(at < m_slots.size() ? m_slots.at(at) : m_endSlot);
    if (!placeholder)
        return; // a card far out of sight has no views
    placeholder->setCardHeight(m_shared.drag.draggedCardHeight);
    // The second test matters while cards are still to be made. With 6 of 10 reached, the end slot
    // is visited as 6; a drop slot of 6 matches that number, but slotWidget(6) is null, so the end
    // slot stays hidden.
    placeholder->setVisible(slot == at && placeholder == slotWidget(at));
    if (at < m_cards.size()) {
        // Needs no null test of its own: makeCard fills and the forget hook clears both lists
        // together, so a slot with a placeholder has its card.
        BoardFileCard* card = m_cards.at(at);
        card->setVisible(!DropRules::isCollapsed(m_shared.drag, m_column.title, card->card().id));
    }
}

void BoardFileColumn::beginDrag(const QString& cardID)
{
    // None when no resize of the card was recorded; startDrag then has to do without a measured
    // height.
    const std::optional<double> height =
        m_cardHeights.contains(cardID) ? std::optional(m_cardHeights.value(cardID)) : std::nullopt;
    DropRules::startDrag(m_shared.drag, cardID, m_column.title, height);
    m_callbacks.sharedChanged();
}

void BoardFileColumn::runDrag(const QString& cardID)
{
    BoardFileCard* card = cardView(cardID);
    // Taken before beginDrag, whose sharedChanged lets the columns fold the card away.
    const QPixmap look = card ? card->grab() : QPixmap();
    beginDrag(cardID);
    m_callbacks.dragStarted();
    auto* drag = new QDrag(this);
    auto* payload = new QMimeData;
    payload->setText(cardID);
    drag->setMimeData(payload);
    if (!look.isNull())
        drag->setPixmap(look);
    // Blocks until the drag ends. The drag and drop events of the columns, and so onMove, are
    // handled inside this call, which is why dragStarted has to come first.
    drag->exec(Qt::MoveAction);
    // Dropped or not, nothing stays folded or armed; the editor may rebuild the
    // columns now, so this is the last thing the column does.
    const std::function<void()> ended = m_callbacks.dragEnded;
    ended();
}

std::optional<qsizetype> BoardFileColumn::slotAt(const QPoint& point) const
{
    const QWidget* list = m_scroll->widget();
    const QPoint inList = list->mapFrom(this, point);
    // Rules out the header and the margins, and also cards that are scrolled out of the viewport,
    // whose rectangles in the list would still match.
    if (!m_scroll->viewport()->rect().contains(m_scroll->viewport()->mapFrom(this, point)))
        return std::nullopt;
    const int pad = int(std::ceil(columnCellPadding));
    // Mapped to the list, because geometry() is relative to the direct parent and the rows are
    // handed over by CardChunks. The end slot and strip lie directly in the list, so geometry()
    // does for them.
    const auto area = [list](const QWidget* part) { return QRect(part->mapTo(list, QPoint(0, 0)), part->size()); };
    for (qsizetype at = 0; at < m_cards.size(); ++at) {
        const QWidget* card = m_cards.at(at);
        const QWidget* placeholder = m_slots.at(at);
        if (!card)
            continue;
        // Each card's area grows by 3 pixels above and below, which covers the 2 pixel spacings
        // around it. Where the areas of two neighbours overlap, the upper card wins, being tested
        // first.
        if ((card->isVisible() && area(card).adjusted(0, -pad, 0, pad).contains(inList))
            || (placeholder->isVisible() && area(placeholder).contains(inList)))
            return at;
    }
    if (allCardsMade()
        && (m_endStrip->geometry().contains(inList) || (m_endSlot->isVisible() && m_endSlot->geometry().contains(inList))))
        return m_cards.size();
    return std::nullopt;
}

void BoardFileColumn::dragEnterEvent(QDragEnterEvent* event)
{
    if (!event->mimeData()->hasText() || !DropRules::accepts(m_shared.drag, event->mimeData()->text())) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
    // The column is entered first and the slot under the pointer second, so the slot has the last
    // word. Over the header or the margins only the first call applies.
    DropRules::enterColumn(m_shared.drag, m_drop, m_column.title, m_column.cards.size());
    if (const std::optional<qsizetype> slot = slotAt(event->position().toPoint()))
        DropRules::enterSlot(m_shared.drag, m_drop, m_column.title, *slot);
    m_callbacks.sharedChanged();
}

void BoardFileColumn::dragMoveEvent(QDragMoveEvent* event)
{
    if (!event->mimeData()->hasText() || !DropRules::accepts(m_shared.drag, event->mimeData()->text())) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
    const std::optional<qsizetype> slot = slotAt(event->position().toPoint());
    // Over no slot the last one stays in force. The same slot again is skipped, so that not every
    // mouse move makes all columns show their state anew.
    if (!slot || (m_shared.drag.activeDropColumn == m_column.title && m_drop.insertIndex == slot))
        return;
    DropRules::enterSlot(m_shared.drag, m_drop, m_column.title, *slot);
    m_callbacks.sharedChanged();
}

void BoardFileColumn::dragLeaveEvent(QDragLeaveEvent*)
{
    DropRules::leaveColumn(m_shared.drag, m_drop, m_column.title);
    m_callbacks.sharedChanged();
}

void BoardFileColumn::dropEvent(QDropEvent* event)
{
    const QString text = event->mimeData()->hasText() ? event->mimeData()->text() : QString();
    const bool onColumnItself = !slotAt(event->position().toPoint());
    // Both this and the slot test above are read before DropRules::drop gets the drag state. The
    // position is none for a card that comes from another column.
    const std::optional<qsizetype> oldPosition =
        m_shared.drag.dragSourceColumn == m_column.title && m_shared.drag.draggedCardID
            ? positionOf(*m_shared.drag.draggedCardID)
            : std::nullopt;
    const std::optional<DropRules::Move> move = DropRules::drop(m_shared.drag, m_drop, m_column.title, text, onColumnItself);
    if (!move) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
    // Slots are counted with the dragged card still in the list, so for a move within the column
    // landingIndex also needs the card's old position.
    m_callbacks.onMove(move->cardID, DropRules::landingIndex(move->index, oldPosition));
}
