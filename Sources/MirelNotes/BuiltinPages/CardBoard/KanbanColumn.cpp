/*
 * Runs one status column: a header with a count, a scrolled list of cards, a form for new cards,
 * and drag and drop. showCards takes the notes, and CardChunks makes their widgets through the
 * hooks, so m_cards may be shorter than m_docs and hold null for a card let go; an index means the
 * same note in both. A drag records its note in the shared CardBoardState, and the column it is
 * dropped on writes its own status to the database. Writes leave both lists alone: the result
 * shows when showCards is called again.
 */
#include "KanbanColumn.h"

#include "MirelNotes/BuiltinPages/CardBoard/CardBoardContext.h"
#include "MirelNotes/BuiltinPages/CardBoard/CardBoardState.h"
#include "MirelNotes/BuiltinPages/CardBoard/CardNoteText.h"
#include "MirelNotes/BuiltinPages/CardBoard/KanbanCard.h"
#include "MirelNotes/BuiltinPages/Shared/CardChunks.h"
#include "MirelNotes/BuiltinPages/Shared/CardsInSight.h"

#include "MirelNotes/PluginHost/PluginPalette.h"
#include "MirelNotes/Ui/ShadeStyle.h"
#include "MirelNotes/Ui/SymbolIcons.h"

#include "MirelNotesCore/Database/MarkdownDB.h"
#include "MirelNotesCore/Notes/NoteNaming.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr double kanbanColumnCornerRadius = 8;
constexpr int cardSpacing = 6;

QString columnCss(const QColor& color)
{
    return PluginPalette::css(color);
}

} // namespace

// Context and state are kept by reference and must outlive the column. The state is shared, which
// is how a column learns of a card dragged from another one.
KanbanColumn::KanbanColumn(const CardBoardContext& context, CardBoardState& state, QString column, SemanticToken token,
                           QWidget* parent)
    : QFrame(parent)
    , m_context(context)
    , m_state(state)
    , m_column(std::move(column))
    , m_token(token)
{
    setObjectName(QStringLiteral("kanbanColumn"));
    setAcceptDrops(true);
    setMinimumWidth(210);
    setMaximumWidth(270);
    setFixedWidth(230);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(10, 10, 10, 10);
    stack->setSpacing(6);
    stack->addWidget(makeHeader());

    auto* cardsHolder = new QWidget;
    cardsHolder->setObjectName(QStringLiteral("kanbanColumnCards"));
    m_cardStack = new QVBoxLayout(cardsHolder);
    m_cardStack->setContentsMargins(0, 0, 0, 0);
    // Takes up the height left over, so a few cards stay together instead of spreading over the
    // column.
    m_cardStack->addStretch(1);
    m_scroll = new QScrollArea;
    m_scroll->setWidget(cardsHolder);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With both bars off the list still scrolls by wheel.
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    cardsHolder->setAutoFillBackground(false); // the column's ground shows through
    // A card's shadow falls a pixel or two past it: each chunk keeps room for
    // it above and below, and the chunks close up by as much.
    const QMargins shadowRoom(0, 1, 0, 2);
    m_chunks = std::make_unique<CardChunks>(*m_scroll, *m_cardStack,
                                            CardChunks::Rows{1, cardSpacing, shadowRoom}, chunkHooks());
    // 6 - 1 - 2 = 3. Between two cards of neighbouring chunks lie 2 pixels of room below the
    // first, 3 of spacing and 1 of room above the second: 6 again, as within a chunk.
    m_cardStack->setSpacing(cardSpacing - shadowRoom.top() - shadowRoom.bottom());
    // Comes after m_chunks is set, because the callback uses it.
    CardsInSight::follow(*m_scroll, [this] { makeCardsInSight(); });
    stack->addWidget(m_scroll, 1);

    m_addButton = new QPushButton(SymbolIcons::icon(QStringLiteral("plus"), m_context.color(SemanticToken::muted)),
                                  QStringLiteral("Add card"));
    m_addButton->setObjectName(QStringLiteral("kanbanAddCard"));
    m_addButton->setFlat(true);
    m_addButton->setIconSize(QSize(9, 9));
    m_addButton->setFont(ShadeStyle::font(10));
    m_addButton->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 5px 0; }")
                                   .arg(columnCss(m_context.color(SemanticToken::muted))));
    connect(m_addButton, &QPushButton::clicked, this, &KanbanColumn::openQuickAdd);
    stack->addWidget(m_addButton);
    stack->addWidget(makeQuickAdd());
    // Needs both the button and the form, so it runs once both exist; it hides the form at the
    // start.
    showQuickAddState();
}

// The column's ground is painted, not set by a style sheet: a sheet on the
// column would put every card under the sheet's style and its per-widget cost.
void KanbanColumn::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), kanbanColumnCornerRadius, kanbanColumnCornerRadius);
    painter.fillPath(shape, m_context.color(SemanticToken::surface, 0.3));
}

QWidget* KanbanColumn::makeHeader()
{
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 2);
    row->setSpacing(6);
    auto* dot = new QLabel;
    dot->setFixedSize(8, 8);
    // A radius of half the side turns the 8-pixel square into a circle.
    dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 4px;").arg(columnCss(m_context.color(m_token))));
    auto* name = new QLabel(CardNoteText::capitalizedStatus(m_column));
    name->setObjectName(QStringLiteral("kanbanColumnName"));
    // The status name is shown letter for letter, even if it looks like markup.
    name->setTextFormat(Qt::PlainText);
    name->setFont(ShadeStyle::font(12, QFont::Bold));
    name->setStyleSheet(QStringLiteral("color: %1").arg(columnCss(m_context.color(SemanticToken::foreground))));
    m_count = new QLabel(QStringLiteral("0"));
    m_count->setObjectName(QStringLiteral("kanbanColumnCount"));
    QFont digits = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    digits.setPixelSize(9);
    digits.setWeight(QFont::Medium);
    m_count->setFont(digits);
    m_count->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 4px; padding: 1px 5px;")
                               .arg(columnCss(m_context.color(SemanticToken::muted, 0.2)),
                                    columnCss(m_context.color(SemanticToken::muted))));
    row->addWidget(dot);
    row->addWidget(name);
    row->addWidget(m_count);
    row->addStretch(1);
    return header;
}

// Enter and the Add button both end in submitQuickAdd, Escape and Cancel both in closeQuickAdd, so
// keyboard and mouse behave alike.
QWidget* KanbanColumn::makeQuickAdd()
{
    m_quickAdd = new QWidget;
    auto* form = new QVBoxLayout(m_quickAdd);
    form->setContentsMargins(0, 4, 0, 0);
    form->setSpacing(4);
    m_quickAddField = new QLineEdit;
    m_quickAddField->setObjectName(QStringLiteral("kanbanQuickAddField"));
    m_quickAddField->setPlaceholderText(QStringLiteral("Card title..."));
    m_quickAddField->setFrame(false);
    m_quickAddField->setFont(ShadeStyle::font(11));
    m_quickAddField->setStyleSheet(QStringLiteral("QLineEdit { background: %1; border-radius: 4px; padding: 6px; }")
                                       .arg(columnCss(m_context.color(SemanticToken::surface))));
    m_quickAddField->installEventFilter(this);
    connect(m_quickAddField, &QLineEdit::returnPressed, this, &KanbanColumn::submitQuickAdd);
    form->addWidget(m_quickAddField);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    const auto textButton = [this](const QString& text, const char* name, SemanticToken token, QFont::Weight weight) {
        auto* button = new QPushButton(text);
        button->setObjectName(QString::fromLatin1(name));
        button->setFlat(true);
        button->setFont(ShadeStyle::font(10, weight));
        button->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 0; }")
                                  .arg(columnCss(m_context.color(token))));
        return button;
    };
    QPushButton* add = textButton(QStringLiteral("Add"), "kanbanQuickAddAdd", SemanticToken::accent, QFont::Medium);
    QPushButton* cancel = textButton(QStringLiteral("Cancel"), "kanbanQuickAddCancel", SemanticToken::muted, QFont::Normal);
    connect(add, &QPushButton::clicked, this, &KanbanColumn::submitQuickAdd);
    connect(cancel, &QPushButton::clicked, this, &KanbanColumn::closeQuickAdd);
    buttons->addWidget(add);
    buttons->addWidget(cancel);
    buttons->addStretch(1);
    form->addLayout(buttons);
    return m_quickAdd;
}

KanbanCard* KanbanColumn::makeCard()
{
    // Made without a parent; the make hook adds it to a layout, which gives it one. Both lambdas
    // look at the card when the signal comes and not now, since showDocument can put another note
    // on the same widget.
    auto* card = new KanbanCard(m_context, m_token);
    connect(card, &KanbanCard::openDetailRequested, this,
            [this, card] { m_state.setDetailURL(card->document().id); });
    connect(card, &KanbanCard::dragRequested, this, [this, card] { dragCard(card); });
    return card;
}

CardChunks::Hooks KanbanColumn::chunkHooks()
{
    CardChunks::Hooks hooks;
    hooks.make = [this](qsizetype index, QVBoxLayout& rows) {
        KanbanCard* card = makeCard();
        rows.addWidget(card);
        // Shown now, not on the layout's next turn: the list's size counts it.
        card->show();
        // An index at the end of the list is a card reached for the first time; a lower one
        // refills a slot that forget had emptied. With 40 entries, index 40 appends and index 12
        // is put back in its place.
        if (index == m_cards.size())
            m_cards.append(card);
        else
            m_cards[index] = card;
        // Has to follow the storing, as showCard finds the widget through m_cards.
        showCard(index);
    };
    // The slot stays and becomes null: removing it would shift the later cards away from their
    // notes in m_docs.
    hooks.forget = [this](qsizetype index) { m_cards[index] = nullptr; };
    hooks.holds = [this](qsizetype first, qsizetype end) { return holdsCards(first, end); };
    return hooks;
}

// A running drag keeps every card; a title being typed, the detail panel's
// card and the focus keep their card.
bool KanbanColumn::holdsCards(qsizetype first, qsizetype end) const
{
    // The running QDrag is a child of the card it came from, so that card must not be destroyed
    // before the drag ends.
    if (m_state.draggedDoc())
        return true;
    const QWidget* focused = QApplication::focusWidget();
    // The range excludes end. Its cards are used without a null test, so it may cover only slots
    // whose cards exist.
    for (qsizetype at = first; at < end; ++at) {
        const KanbanCard* card = m_cards.at(at);
        // Losing such a card would lose the half-typed title or the keyboard focus. The focus test
        // looks for widgets inside the card, such as its title field.
        if (card->isEditingTitle() || m_state.detailURL() == card->document().id
            || (focused && card->isAncestorOf(focused)))
            return true;
    }
    return false;
}

void KanbanColumn::showCards(const QList<MarkdownDocument>& docs)
{
    // Stored first: a card made from here on reads its note from m_docs.
    m_docs = docs;
    m_chunks->setCount(m_docs.size());
    // Brings the list in line with the chunks, so that no entry stays for a position beyond them;
    // entries added by growing are null.
    m_cards.resize(m_chunks->reached());
    for (qsizetype i = 0; i < m_cards.size(); ++i) {
        // Null slots have no widget to refresh. They get the current note from the make hook if
        // their card is made again.
        if (m_cards.at(i))
            showCard(i);
    }
    // The new notes may leave room for cards not made yet, so the list is filled again after the
    // update.
    makeCardsInSight();
    // Counts the notes, not the widgets: 200 notes show 200 even when 30 cards exist.
    m_count->setText(QString::number(m_docs.size()));
}

void KanbanColumn::makeCardsInSight()
{
    m_chunks->makeUntil(CardsInSight::wantedHeight(*m_scroll));
    m_chunks->keepNearSight();
}

void KanbanColumn::showCard(qsizetype index)
{
    // The slot must hold a card and the index must lie within m_docs. A card counts as selected
    // when the detail panel shows its note.
    const MarkdownDocument& doc = m_docs.at(index);
    m_cards.at(index)->showDocument(doc, m_state.detailURL() == doc.id);
}

void KanbanColumn::dragCard(KanbanCard* card)
{
    // Recorded before the drag runs, because acceptsDrop compares the dragged text with this
    // record, in whichever column the pointer enters.
    m_state.beginDrag(card->document());
    auto* mime = new QMimeData;
    mime->setText(card->document().id.toString());
    auto* drag = new QDrag(card);
    // The drag takes ownership of the mime data.
    drag->setMimeData(mime);
    drag->setPixmap(card->grab());
    // The pointer holds the picture at the middle of its width, 10 pixels down: at (105, 10) for a
    // card 210 wide.
    drag->setHotSpot(QPoint(card->width() / 2, 10));
    // Returns when the drag is over; a drop on a column is handled by its dropEvent during this
    // call.
    drag->exec(Qt::MoveAction);
    // Whatever became of the drag (dropped on a column, elsewhere, or given
    // up), no card stays recorded to be moved by a later drop.
    m_state.endDrag();
}

bool KanbanColumn::acceptsDrop(const QMimeData* mime) const
{
    // Text alone is not enough: it has to name the card recorded in the state, so text dragged in
    // from elsewhere is refused.
    return mime && mime->hasText() && m_state.isDraggedCard(mime->text());
}

void KanbanColumn::dragEnterEvent(QDragEnterEvent* event)
{
    if (acceptsDrop(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void KanbanColumn::dragMoveEvent(QDragMoveEvent* event)
{
    // Repeats the test made on entering, so the answer follows the state as the pointer moves.
    if (acceptsDrop(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void KanbanColumn::dropEvent(QDropEvent* event)
{
    if (!acceptsDrop(event->mimeData())) {
        event->ignore();
        return;
    }
    // A copy, since the record is cleared on the next line while id and title are still needed.
    // The dereference relies on acceptsDrop having matched a recorded card.
    const MarkdownDocument card = *m_state.draggedDoc();
    m_state.clearDraggedDoc();
    event->acceptProposedAction();
    // The status written is this column's own name; a refused write is reported with the card's
    // title.
    m_context.check(m_context.db.updateField(card.id, QStringLiteral("status"), FrontMatterValue::fromString(m_column)),
                    QStringLiteral("The card \"%1\" was not moved").arg(card.title));
}

bool KanbanColumn::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_quickAddField && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        closeQuickAdd();
        // Escape stops here and goes no further than closing the form.
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

void KanbanColumn::openQuickAdd()
{
    m_isAddingCard = true;
    // Shows the form first, so that the field is visible when it takes the focus.
    showQuickAddState();
    m_quickAddField->setFocus();
}

void KanbanColumn::closeQuickAdd()
{
    // Whatever was typed is dropped, so the form opens empty next time.
    m_quickAddField->clear();
    m_isAddingCard = false;
    showQuickAddState();
}

void KanbanColumn::showQuickAddState()
{
    // Button and form follow the one flag in opposite ways, so they are never both meant to be
    // visible.
    m_addButton->setVisible(!m_isAddingCard);
    m_quickAdd->setVisible(m_isAddingCard);
}

void KanbanColumn::submitQuickAdd()
{
    const QString title = CardNoteText::trimmedLine(m_quickAddField->text());
    // Submitting an empty title, or one that trims to nothing, closes the form and creates no
    // note.
    if (title.isEmpty()) {
        closeQuickAdd();
        return;
    }
    m_context.check(createCard(title), QStringLiteral("The card \"%1\" was not created").arg(title));
    m_quickAddField->clear();
    // The form stays open with the keyboard in it, so several cards can be entered in a row.
    m_quickAddField->setFocus();
}

QString KanbanColumn::quickAddFolder() const
{
    // New notes go to the folder the board is scoped to, or to the database's primary root when
    // there is no scope.
    return m_context.scopePath ? *m_context.scopePath : m_context.db.primaryRoot().toLocalFile();
}

MarkdownWriteResult KanbanColumn::createCard(const QString& title) const
{
    const QString folder = quickAddFolder();
    // Built once, so a second try writes the same front matter and body under another name.
    const CardNoteText::QuickAddNote note = CardNoteText::quickAddNote(title, m_column, QDateTime::currentDateTime());
    const auto create = [&](const QString& name) {
        return m_context.db.create(QUrl::fromLocalFile(folder), name, note.frontMatter, note.body);
    };
    const QString name = NoteNaming::freeName(folder, note.stem, QStringLiteral(".md"));
    const MarkdownWriteResult result = create(name);
    // The free name was taken between the look and the write: the next one, once.
    if (result.status == MarkdownWriteResult::Status::refused && NoteNaming::isTaken(folder + u'/' + name))
        return create(NoteNaming::freeName(folder, note.stem, QStringLiteral(".md")));
    // Either the note was created, or the failure was not about a taken name; a new name would not
    // help then, and the caller reports it.
    return result;
}
