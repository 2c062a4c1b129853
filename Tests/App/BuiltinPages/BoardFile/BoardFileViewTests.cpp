/*
 * Drives the board view through its widgets: top bar, dragging, title and body editing, scrolling,
 * previews and colours. Tests write Sprint.md, open it, act on columns and cards with real events,
 * then compare the document, the file bytes and what is shown. A board change is saved and the
 * columns are made anew, so columns and cards are looked up again after it, while card ids carry
 * over. Long and wide boards build widgets only near what is in sight, so model lookups and widget
 * lookups are kept apart. The last part checks the text rules and the title field on their own.
 */
#include "App/PluginHost/PluginHostTestWorld.h"

#include "MirelNotes/BuiltinPages/BoardFile/BoardColumnSummary.h"
#include "MirelNotes/BuiltinPages/BoardFile/CardBodyPreview.h"
#include "MirelNotes/BuiltinPages/BoardFile/CardTitleField.h"
#include "MirelNotes/BuiltinPages/BoardFile/BoardFileCard.h"
#include "MirelNotes/BuiltinPages/BoardFile/BoardFileColumn.h"
#include "MirelNotes/BuiltinPages/BoardFile/BoardFileView.h"
#include "MirelNotes/BuiltinPages/Shared/CardChunks.h"
#include "MirelNotes/BuiltinPages/Shared/CardsInSight.h"
#include "MirelNotes/Editor/MarkdownEditorView.h"
#include "MirelNotes/PluginHost/PluginPalette.h"

#include "MirelNotesCore/Database/BoardDocument.h"
#include "MirelNotesCore/Platform/LogStore.h"

#include "Support/TestEnvironment.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QLabel>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>

namespace {

// Four cards, one of them ticked, give the progress 1/4; the two tasks indented under "Two" do not
// count. "Done" is empty so that a card can be dropped into, or added to, a column without cards.
const QByteArray kanbanViewFixture = "---\n\nkanban-plugin: board\n\n---\n\n## Todo\n\n- [ ] One\n- [ ] Two\n    - [x] a\n"
                                     "    - [ ] b\n- [ ] Three\n\n\n## In Progress Today\n\n- [x] Four\n\n\n## Done\n\n\n\n"
                                     "%% kanban:settings\n```\n{\"kanban-plugin\":\"board\"}\n```\n%%";

class BoardFileViewTest : public PluginHostTestWorld {
protected:
    // The size is fixed because the number of cards and columns made at first depends on how much
    // of the board is in sight.
    std::unique_ptr<BoardFileView> editor(const QByteArray& bytes = kanbanViewFixture)
    {
        writeNote(QStringLiteral("Sprint.md"), bytes);
        auto view = std::make_unique<BoardFileView>(
            *db, vault.url(QStringLiteral("Sprint.md")), Theme::light,
            PageServices{*store, appState, {*prefs, imageLoader}});
        view->resize(900, 500);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        return view;
    }
    // Reads from disk rather than from the document, so it proves that a change was saved and not
    // merely held in memory.
    QByteArray fileBytes() const
    {
        QFile file(vault.path(QStringLiteral("Sprint.md")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Looks among the columns that have been made, by full title. A missing one is reported by
    // name before null is returned, which tells it apart from other causes of a failing test.
    static BoardFileColumn* column(BoardFileView& view, const QString& title)
    {
        for (BoardFileColumn* c : view.columns()) {
            if (c->title() == title)
                return c;
        }
        ADD_FAILURE() << "no column " << title.toStdString();
        return nullptr;
    }
    // Searches the document, not the widgets, so it also finds cards whose views have not been
    // made or have been given up. An unknown title gives an empty id.
    static QString idOf(BoardFileView& view, const QString& title)
    {
        for (const BoardFile::Column& c : view.document().board()->columns) {
            for (const BoardFile::Card& card : c.cards) {
                if (card.title == title)
                    return card.id;
            }
        }
        return {};
    }
    // Gives the order in the document, whatever is on the screen. A column that does not exist and
    // one without cards both give an empty list.
    static QStringList titlesIn(BoardFileView& view, const QString& columnTitle)
    {
        for (const BoardFile::Column& c : view.document().board()->columns) {
            if (c.title != columnTitle)
                continue;
            QStringList titles;
            for (const BoardFile::Card& card : c.cards)
                titles.append(card.title);
            return titles;
        }
        return {};
    }
    // The point in the column's own coordinates at the middle of a card, or of its end strip.
    static QPoint pointOver(BoardFileColumn& c, const QString& cardID)
    {
        // Drag events are sent to the column itself, so the point has to be mapped from the card
        // or strip into the column's coordinates. An empty id stands for the end strip.
        QWidget* target = cardID.isEmpty() ? c.findChild<QWidget*>(QStringLiteral("columnEndStrip")) : c.cardView(cardID);
        return target->mapTo(&c, target->rect().center());
    }
    // A board of `count` cards "Card 0" … in "Todo", then "Done" with one card.
    static QByteArray longBoard(int count, const QByteArray& body = QByteArray())
    {
        // The title is the card's number and equals its index until something is moved, which is
        // what the slot numbers in the long-board tests build on.
        QByteArray bytes = "---\n\nkanban-plugin: board\n\n---\n\n## Todo\n\n";
        for (int at = 0; at < count; ++at)
            bytes += "- [ ] Card " + QByteArray::number(at) + "\n" + body;
        return bytes + "\n\n## Done\n\n- [x] Finished\n";
    }
    static QScrollArea* cardList(BoardFileColumn& c) { return c.findChild<QScrollArea*>(); }
    // Turns the wheel over the column's cards, `notches` at a time (up when
    // negative), until `reached` holds or they end.
    template <typename Reached>
    static bool wheelDown(BoardFileColumn& c, Reached reached, int notches = 1)
    {
        QWidget* viewport = cardList(c)->viewport();
        QScrollBar* bar = cardList(c)->verticalScrollBar();
        while (!reached()) {
            const int was = bar->value();
            // Movement alone does not tell the end. The bar may stand still while new cards are
            // made, and those cards let the next turn go further.
            const qsizetype made = c.madeCardCount();
            const QPointF at(viewport->width() / 2.0, viewport->height() / 2.0);
            // A wheel notch is 120 units, and a negative vertical delta scrolls down. A negative
            // count of notches turns the sign round and scrolls up.
            QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, -120 * notches), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(viewport, &wheel);
            QCoreApplication::processEvents(); // the list grows its range for the cards just made
            if (bar->value() == was && c.madeCardCount() == made)
                break; // the end: nothing moved and nothing was made
        }
        return reached();
    }
    static bool inSight(BoardFileColumn& c, QWidget& widget)
    {
        // The whole widget must lie within the viewport. A card cut off at the edge does not count
        // as in sight.
        QWidget* viewport = cardList(c)->viewport();
        const QRect shown(widget.mapTo(viewport, QPoint(0, 0)), widget.size());
        return viewport->rect().contains(shown);
    }
    static bool sendDrag(QWidget& target, QEvent::Type type, const QPoint& at, const QString& text)
    {
        // Events go straight to the widget and no system drag is started, so the column has just
        // the text and the view's shared drag state to judge by. sendEvent() returns after
        // delivery, so the data may live on the stack.
        QMimeData data;
        data.setText(text);
        if (type == QEvent::DragEnter) {
            QDragEnterEvent event(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&target, &event);
            return event.isAccepted();
        }
        if (type == QEvent::DragMove) {
            QDragMoveEvent event(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&target, &event);
            return event.isAccepted();
        }
        // Types other than enter and move are sent as a drop. The returned flag tells whether the
        // column took it.
        QDropEvent event(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&target, &event);
        return event.isAccepted();
    }
};

TEST_F(BoardFileViewTest, TopBarShowsNameSummaryAndProgress)
{
    auto view = editor();
    EXPECT_EQ(view->findChild<QLabel*>(QStringLiteral("boardName"))->text(), QStringLiteral("Sprint"));
    EXPECT_EQ(view->findChild<QLabel*>(QStringLiteral("boardProgress"))->text(), QStringLiteral("1/4"));
    QStringList summary;
    for (const BoardColumnSummary::Entry& entry : view->summary()->entries())
        summary.append(entry.count + u' ' + entry.title);
    // The count of each column stands before its title. "In Progress Today" is cut after ten
    // characters, "In Progres", and gets an ellipsis.
    EXPECT_EQ(summary, (QStringList{QStringLiteral("3 Todo"), QStringLiteral("1 In Progres\u2026"), QStringLiteral("0 Done")}));
    // Toggling a card through its circle updates the count and the file.
    column(*view, QStringLiteral("Todo"))->cardView(idOf(*view, QStringLiteral("One")))
        ->findChild<QToolButton*>(QStringLiteral("cardCheckbox"))->click();
    // One more ticked card out of the same four turns 1/4 into 2/4.
    EXPECT_EQ(view->findChild<QLabel*>(QStringLiteral("boardProgress"))->text(), QStringLiteral("2/4"));
    EXPECT_TRUE(fileBytes().contains("- [x] One"));
    QTest::qWait(50);
    view->grab().save(MirelTest::screenshotPath(QStringLiteral("board-editor")));
}

TEST_F(BoardFileViewTest, SummaryAndProgressRules)
{
    // A title of exactly ten characters stays whole; the ellipsis appears only when something is
    // cut. Accented letters count as one each, so ten of them, 20 UTF-16 units, remain. The very
    // long title checks that the cut works at any length.
    const QList<std::pair<QString, QString>> titles{
        {QStringLiteral("In Progress Today"), QStringLiteral("In Progres\u2026")},
        {QStringLiteral("Short"), QStringLiteral("Short")},
        {QStringLiteral("Ten chars!"), QStringLiteral("Ten chars!")},
        {QStringLiteral("e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301"),
         QStringLiteral("e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301\u2026")},
        {QString(10'000, u'n'), QString(10, u'n') + u'\u2026'},
    };
    for (const auto& [title, shown] : titles)
        EXPECT_EQ(BoardFileView::summaryTitle(title), shown);
    const std::optional<BoardFile> board = BoardFile::parse(QString::fromUtf8(kanbanViewFixture));
    ASSERT_TRUE(board);
    EXPECT_EQ(BoardFileView::progressText(*board), QStringLiteral("1/4"));
    // A board without cards gives "0/0" rather than an empty text. It also shows that a column
    // heading is enough to parse, without front matter.
    EXPECT_EQ(BoardFileView::progressText(*BoardFile::parse(QStringLiteral("## A\n"))), QStringLiteral("0/0"));
}

TEST_F(BoardFileViewTest, ANoteWithoutColumnsIsNoBoard)
{
    // A first-level heading does not make a column, so nothing is built and the empty state is
    // shown.
    auto view = editor("# Just a note\n");
    EXPECT_TRUE(view->findChild<QWidget*>(QStringLiteral("boardEmptyState"))->isVisible());
    EXPECT_TRUE(view->columns().isEmpty());
}

// A board file that gives no text says why in the page, not that it holds no
// board, and is logged once however often it is read again.
TEST_F(BoardFileViewTest, ABoardFileThatCannotBeReadSaysWhyAndIsLoggedOnce)
{
    // The second text has a heading and a card and would pass for a board but for its one byte
    // that is not UTF-8. So the reason must come from reading the file, not from finding no
    // columns.
    const std::vector<std::pair<QByteArray, QString>> cases{
        {QByteArray(2048, '\0'), QStringLiteral("it holds binary data, not text")},
        {QByteArray("## To do\n- [ ] caf\xe9\n"), QStringLiteral("it is not UTF-8 text")},
    };
    for (const auto& [bytes, reason] : cases) {
        SCOPED_TRACE(reason.toStdString());
        // The log is shared by the whole process. Entries left by an earlier case or test would
        // spoil the count below.
        LogStore::shared().clear();
        auto view = editor(bytes);
        const QString expected = QStringLiteral("\"Sprint.md\" could not be read: ") + reason;
        EXPECT_TRUE(view->findChild<QWidget*>(QStringLiteral("boardEmptyState"))->isVisible());
        EXPECT_EQ(view->findChild<QLabel*>(QStringLiteral("boardEmptyText"))->text(), expected);
        // Two more reads of the same unreadable file. Each fails as the opening did, and the count
        // below must still be one.
        view->document().loadBoard();
        view->document().loadBoard();
        const QList<LogEntry> entries = LogStore::shared().entries();
        const auto logged = std::count_if(entries.cbegin(), entries.cend(), [&expected](const LogEntry& entry) {
            return entry.message.startsWith(expected);
        });
        EXPECT_EQ(logged, 1);
        EXPECT_EQ(fileBytes(), bytes); // nothing was written over it
    }
}

TEST_F(BoardFileViewTest, DragsShowThePlaceholderAndLandWhereItShowed)
{
    struct Case {
        const char* name;
        const char* card;
        const char* target;
        const char* over; // the card hovered, or "" for the end strip
        // The slot counts the column as it was with the dragged card still in it. Dragging "One"
        // over "Three" shows slot 2; once "One" is taken out it lands at index 1, which gives Two,
        // One, Three.
        qsizetype shownSlot;
        QStringList todo;
        QStringList done;
    };
    const QList<Case> cases{
        {"down its own column", "One", "Todo", "Three", 2, {"Two", "One", "Three"}, {}},
        {"to its own column's end", "One", "Todo", "", 3, {"Two", "Three", "One"}, {}},
        {"up its own column", "Three", "Todo", "One", 0, {"Three", "One", "Two"}, {}},
        {"into an empty column", "Two", "Done", "", 0, {"One", "Three"}, {"Two"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case writes the fixture again and opens a new view, so the moves of one case do not
        // reach the next.
        auto view = editor();
        const QString id = idOf(*view, QString::fromUtf8(c.card));
        BoardFileColumn* source = column(*view, QStringLiteral("Todo"));
        BoardFileColumn* target = column(*view, QString::fromUtf8(c.target));
        // Measured before the drag starts, since the card is hidden afterwards and the placeholder
        // has to take over its height.
        const int measured = source->cardView(id)->height();
        source->beginDrag(id);
        EXPECT_EQ(view->shared().drag.draggedCardHeight, measured);
        EXPECT_FALSE(source->cardView(id)->isVisible()); // folded away while dragged
        // No card in the fixture has an empty title, so the empty name gives an empty id, and
        // pointOver() then aims at the end strip.
        const QString overId = idOf(*view, QString::fromUtf8(c.over));
        const QPoint at = pointOver(*target, overId);
        // Enter, move and drop follow in the order a real drag sends them. The move sets the
        // placeholder, and the drop has to land where it stood.
        ASSERT_TRUE(sendDrag(*target, QEvent::DragEnter, at, id));
        sendDrag(*target, QEvent::DragMove, at, id);
        ASSERT_EQ(target->placeholderSlot(), c.shownSlot);
        EXPECT_TRUE(target->placeholderWidget()->isVisible());
        EXPECT_EQ(target->placeholderWidget()->height(), measured + 5); // as tall as the card, padded
        if (std::string(c.name) == "down its own column")
            view->grab().save(MirelTest::screenshotPath(QStringLiteral("board-editor-mid-drag")));
        EXPECT_TRUE(sendDrag(*target, QEvent::Drop, at, id));
        EXPECT_EQ(titlesIn(*view, QStringLiteral("Todo")), c.todo);
        EXPECT_EQ(titlesIn(*view, QStringLiteral("Done")), c.done);
        EXPECT_EQ(fileBytes(), view->document().board()->serialize().toUtf8());
        // The drag state is shared by the columns. Left set after a drop, it would let a later
        // foreign drag with that id pass as a card.
        EXPECT_FALSE(view->shared().drag.draggedCardID.has_value());
    }
}

TEST_F(BoardFileViewTest, ForeignTextIsRefusedAndMovesNothing)
{
    auto view = editor();
    BoardFileColumn* todo = column(*view, QStringLiteral("Todo"));
    const QString id = idOf(*view, QStringLiteral("One"));
    const QPoint at = pointOver(*todo, QString());
    // No drag of a card under way: even a card's id is refused.
    EXPECT_FALSE(sendDrag(*todo, QEvent::DragEnter, at, id));
    EXPECT_FALSE(sendDrag(*todo, QEvent::Drop, at, id));
    // With a drag under way, the text must still be that of the dragged card. Other text is
    // refused on entering as well as on dropping.
    todo->beginDrag(id);
    EXPECT_FALSE(sendDrag(*todo, QEvent::DragEnter, at, QStringLiteral("some text from elsewhere")));
    EXPECT_FALSE(sendDrag(*todo, QEvent::Drop, at, QStringLiteral("some text from elsewhere")));
    // The comparison is with the original bytes, so even a rewrite that changed nothing but the
    // formatting would fail here.
    EXPECT_EQ(fileBytes(), kanbanViewFixture);
    EXPECT_EQ(titlesIn(*view, QStringLiteral("Todo")),
              (QStringList{QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")}));
}

TEST_F(BoardFileViewTest, AddCardOpensTheNewCardsTitleField)
{
    auto view = editor();
    column(*view, QStringLiteral("Done"))->findChild<QToolButton*>(QStringLiteral("columnAddCard"))->click();
    // The new card is waited for, not expected at once. It starts with an empty title, so the list
    // holds one empty string, which differs from the empty list of a column without cards.
    ASSERT_TRUE(QTest::qWaitFor([&] { return titlesIn(*view, QStringLiteral("Done")) == QStringList{QString()}; }))
        << titlesIn(*view, QStringLiteral("Done")).join(u',').toStdString();
    const QString id = view->document().board()->columns.at(2).cards.at(0).id;
    BoardFileCard* card = column(*view, QStringLiteral("Done"))->cardView(id);
    ASSERT_TRUE(card);
    ASSERT_TRUE(card->isEditingTitle());
    CardTitleField* field = card->titleField();
    EXPECT_TRUE(QTest::qWaitFor([field] { return field->hasFocus(); })); // asked on the next turn
    QTest::keyClicks(field, QStringLiteral("Ship it"));
    // Tab commits the title. The card was stored untitled before that, so this step is what writes
    // "Ship it" to the file.
    QTest::keyClick(field, Qt::Key_Tab);
    EXPECT_EQ(titlesIn(*view, QStringLiteral("Done")), QStringList{QStringLiteral("Ship it")});
    EXPECT_TRUE(fileBytes().contains("## Done\n\n- [ ] Ship it\n"));
    // The marker for a new card must be cleared after the commit, or the next rebuild of the
    // columns would open its title field again.
    EXPECT_FALSE(view->shared().editingNewCardID.has_value());
}

TEST_F(BoardFileViewTest, ReturnInTheTitleOpensTheBodyEditorAndSaveStoresIt)
{
    auto view = editor();
    const QString id = idOf(*view, QStringLiteral("One"));
    BoardFileCard* card = column(*view, QStringLiteral("Todo"))->cardView(id);
    card->startTitleEditing();
    // The typed character is added to the old title, giving "One!", so starting to edit must not
    // leave the text selected for replacement.
    QTest::keyClicks(card->titleField(), QStringLiteral("!"));
    QTest::keyClick(card->titleField(), Qt::Key_Return);
    EXPECT_TRUE(fileBytes().contains("- [ ] One!\n"));
    // The board was saved and the card made anew: its body editor is open on one open task.
    BoardFileCard* rebuilt = column(*view, QStringLiteral("Todo"))->cardView(id);
    ASSERT_TRUE(rebuilt);
    ASSERT_TRUE(rebuilt->isEditingBody());
    // An empty body opens with one unticked task ready to be filled in. That text belongs to the
    // editor and is not part of the card until it is saved.
    EXPECT_EQ(rebuilt->bodyEditor()->text(), QStringLiteral("- [ ] "));
    // Another card's change rebuilds the column; the editor stays open.
    column(*view, QStringLiteral("Todo"))->cardView(idOf(*view, QStringLiteral("Three")))
        ->findChild<QToolButton*>(QStringLiteral("cardCheckbox"))->click();
    rebuilt = column(*view, QStringLiteral("Todo"))->cardView(id);
    ASSERT_TRUE(rebuilt->isEditingBody());
    // Saves without typing. The untouched task counts as no body, so the card does not gain an
    // empty task just because the editor was open.
    rebuilt->findChild<QPushButton*>(QStringLiteral("cardSaveBody"))->click();
    EXPECT_EQ(view->document().board()->card(id)->body, QString()); // an untouched open task stores nothing
    EXPECT_FALSE(column(*view, QStringLiteral("Todo"))->cardView(id)->isEditingBody());
}

TEST_F(BoardFileViewTest, HandWrittenLinesHoldChangesUntilSavedAnyway)
{
    // A paragraph between heading and card has no place in a board, so writing the board would
    // lose it.
    const QByteArray bytes = "## Todo\n\nA paragraph the board does not keep.\n\n- [ ] One\n";
    auto view = editor(bytes);
    QWidget* banner = view->findChild<QWidget*>(QStringLiteral("boardDropBanner"));
    EXPECT_TRUE(banner->isVisible());
    column(*view, QStringLiteral("Todo"))->cardView(idOf(*view, QStringLiteral("One")))
        ->findChild<QToolButton*>(QStringLiteral("cardCheckbox"))->click();
    EXPECT_EQ(fileBytes(), bytes);
    view->findChild<QPushButton*>(QStringLiteral("boardSaveAnyway"))->click();
    EXPECT_FALSE(banner->isVisible());
    // Clicked again after the banner is dismissed. The card ends ticked, so the click that was
    // held back was not replayed when saving was allowed: a replay would have made this one untick
    // it.
    column(*view, QStringLiteral("Todo"))->cardView(idOf(*view, QStringLiteral("One")))
        ->findChild<QToolButton*>(QStringLiteral("cardCheckbox"))->click();
    EXPECT_TRUE(fileBytes().contains("- [x] One"));
}

TEST_F(BoardFileViewTest, ALongColumnMakesTheCardsInSightFirstAndTheRestAsItScrolls)
{
    constexpr int count = 400;
    auto view = editor(longBoard(count));
    BoardFileColumn* todo = column(*view, QStringLiteral("Todo"));
    const qsizetype first = todo->madeCardCount();
    ASSERT_GT(first, 0);
    // Fewer cards than the column holds, which shows that the rest wait for scrolling. Without
    // this the test could pass on a view that builds everything.
    EXPECT_LT(first, count);
    // Those made reach below the column's bottom: nothing in sight is missing.
    BoardFileCard* lastMade = todo->cardView(idOf(*view, QStringLiteral("Card %1").arg(first - 1)));
    ASSERT_TRUE(lastMade);
    // Cards are made from the top, so index first - 1 is the lowest one. Its top edge lies at or
    // below the viewport's bottom, hence the cards above it fill the sight.
    EXPECT_GE(lastMade->mapTo(cardList(*todo)->viewport(), QPoint(0, 0)).y(), cardList(*todo)->viewport()->height());
    // The counter comes from the document and shows the full 400 while most cards have no view
    // yet.
    EXPECT_EQ(todo->findChild<QLabel*>(QStringLiteral("columnCount"))->text(), QStringLiteral("400"));

    QScrollBar* bar = cardList(*todo)->verticalScrollBar();
    // Both conditions are needed: the last batch may be made before the bar has reached the end of
    // the range it adds.
    ASSERT_TRUE(wheelDown(*todo, [&] { return todo->madeCardCount() == count && bar->value() == bar->maximum(); }));
    // The last card, made last, drags above the one before it and then to the column's end.
    const QString last = idOf(*view, QStringLiteral("Card 399"));
    todo->beginDrag(last);
    QPoint at = pointOver(*todo, idOf(*view, QStringLiteral("Card 398")));
    ASSERT_TRUE(sendDrag(*todo, QEvent::DragEnter, at, last));
    sendDrag(*todo, QEvent::DragMove, at, last);
    // "Card 398" stands at index 398, and the placeholder opens above it. Taking out card 399,
    // which stood below, shifts nothing, so the card lands at that same index.
    EXPECT_EQ(todo->placeholderSlot(), 398);
    EXPECT_TRUE(sendDrag(*todo, QEvent::Drop, at, last));
    EXPECT_EQ(titlesIn(*view, QStringLiteral("Todo")).mid(397), (QStringList{"Card 397", "Card 399", "Card 398"}));
    EXPECT_EQ(fileBytes(), view->document().board()->serialize().toUtf8());

    // Far up the column, above a card made in another batch than the dragged one.
    todo = column(*view, QStringLiteral("Todo"));
    const QString dragged = idOf(*view, QStringLiteral("Card 398"));
    BoardFileCard* target = todo->cardView(idOf(*view, QStringLiteral("Card 41")));
    ASSERT_TRUE(target && todo->cardView(dragged));
    // Scrolls by the card's position within the list's content, which puts its top at the top of
    // the viewport. A drag aims at a point in sight, so the assertion after it checks that this
    // worked.
    cardList(*todo)->verticalScrollBar()->setValue(target->mapTo(cardList(*todo)->widget(), QPoint(0, 0)).y());
    QCoreApplication::processEvents();
    ASSERT_TRUE(inSight(*todo, *target));
    todo->beginDrag(dragged);
    at = pointOver(*todo, target->card().id);
    ASSERT_TRUE(sendDrag(*todo, QEvent::DragEnter, at, dragged));
    sendDrag(*todo, QEvent::DragMove, at, dragged);
    EXPECT_EQ(todo->placeholderSlot(), 41);
    EXPECT_TRUE(sendDrag(*todo, QEvent::Drop, at, dragged));
    // "Card 41" was at index 41 and the card dragged from below takes that place. The three titles
    // from index 40 show the neighbours on both sides.
    EXPECT_EQ(titlesIn(*view, QStringLiteral("Todo")).mid(40, 3), (QStringList{"Card 40", "Card 398", "Card 41"}));
    EXPECT_EQ(fileBytes(), view->document().board()->serialize().toUtf8());
}

// A board of hundreds of columns makes those in sight and a viewport beyond,
// and the others as the board scrolls sideways; the summary lists them all.
TEST_F(BoardFileViewTest, AWideBoardMakesTheColumnsInSightFirstAndTheRestAsItScrolls)
{
    constexpr int count = 300;
    QByteArray bytes = "---\n\nkanban-plugin: board\n\n---\n\n";
    for (int at = 0; at < count; ++at)
        bytes += "## Column " + QByteArray::number(at) + "\n\n- [ ] Card of " + QByteArray::number(at) + "\n\n";
    auto view = editor(bytes);
    auto* scroll = view->findChild<QScrollArea*>(QStringLiteral("boardColumnsScroll"));
    const qsizetype first = view->columns().size();
    ASSERT_GT(first, 0);
    EXPECT_LT(first, count);
    // Those made reach past the right edge: nothing in sight is missing.
    BoardFileColumn* lastMade = view->columns().last();
    // The newest column starts at or beyond the right edge, so the ones before it cover the
    // visible width.
    EXPECT_GE(lastMade->mapTo(scroll->viewport(), QPoint(0, 0)).x(), scroll->viewport()->width());
    EXPECT_EQ(view->summary()->entries().size(), count);
    EXPECT_EQ(view->summary()->entries().last().title, QStringLiteral("Column 299"));

    QScrollBar* bar = scroll->horizontalScrollBar();
    // Each jump to the end makes more columns and so moves the end further away. The step limit
    // keeps a board that stops making columns from looping forever; the assertion after it then
    // fails.
    for (int step = 0; step < count && view->columns().size() < count; ++step) {
        bar->setValue(bar->maximum());
        QCoreApplication::processEvents(); // the row grows its range for the columns just made
    }
    ASSERT_EQ(view->columns().size(), count);
    EXPECT_EQ(view->columns().last()->title(), QStringLiteral("Column 299"));
    // A column made late must be complete, with its card view, and not just a heading.
    EXPECT_TRUE(view->columns().last()->cardView(idOf(*view, QStringLiteral("Card of 299"))));
}

TEST_F(BoardFileViewTest, ADeepScrollKeepsFewCardViewsAndCardsScrolledBackStillWork)
{
    constexpr int count = 2000;
    auto view = editor(longBoard(count));
    // The keyboard part below needs an active window, since focus and Tab act only there.
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    BoardFileColumn* todo = column(*view, QStringLiteral("Todo"));
    QScrollBar* bar = cardList(*todo)->verticalScrollBar();
    constexpr int notches = 20;
    // Twenty notches per event keep the way through 2000 cards short. The count of made cards must
    // reach the full number even though views are given up on the way.
    ASSERT_TRUE(wheelDown(*todo, [&] { return todo->madeCardCount() == count && bar->value() == bar->maximum(); }, notches));
    // Views that were given up are deleted later, and processEvents() alone may leave such
    // deletions queued. They are carried out here so that the count of children below is true.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Cards far out of sight have given their views up: what is left is the
    // cards around sight, however long the column.
    constexpr qsizetype aroundSight = (2 * CardChunks::keptAround + 3) * CardsInSight::batch;
    EXPECT_LE(todo->findChildren<BoardFileCard*>().size(), aroundSight);
    // The column's own count of live views must agree with the widgets that really exist. Unlike
    // madeCardCount(), it falls again when views are given up.
    EXPECT_EQ(todo->liveCardCount(), todo->findChildren<BoardFileCard*>().size());
    EXPECT_FALSE(todo->cardView(idOf(*view, QStringLiteral("Card 0"))));
    // The list kept its length: the last card is in sight at the end.
    BoardFileCard* last = todo->cardView(idOf(*view, QStringLiteral("Card 1999")));
    ASSERT_TRUE(last);
    EXPECT_TRUE(inSight(*todo, *last));
    // Giving views up must not shorten the list. Their space is kept, or the bar would have jumped
    // while scrolling.
    EXPECT_EQ(bar->value(), bar->maximum());

    // Checking the last card writes the board and makes the columns anew: the
    // new column shows the same cards, and makes only those near them.
    const int scrolled = bar->value();
    last->findChild<QToolButton*>(QStringLiteral("cardCheckbox"))->click();
    ASSERT_TRUE(fileBytes().contains("- [x] Card 1999\n"));
    todo = column(*view, QStringLiteral("Todo"));
    bar = cardList(*todo)->verticalScrollBar();
    EXPECT_LE(todo->liveCardCount(), aroundSight);
    // The position is waited for because the new column's range grows only as it is laid out, and
    // a value beyond the current range would be clamped.
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar->value() == scrolled; })) << bar->value() << " after " << scrolled;
    last = todo->cardView(idOf(*view, QStringLiteral("Card 1999")));
    ASSERT_TRUE(last);
    EXPECT_TRUE(inSight(*todo, *last));

    // Back at the top, the first cards are made again, in sight, in the focus
    // chain and taking drops.
    const QString first = idOf(*view, QStringLiteral("Card 0"));
    // Being at the top is not enough; the first card's view must also have been made again before
    // it can be used.
    ASSERT_TRUE(wheelDown(*todo, [&] { return bar->value() == 0 && todo->cardView(first); }, -notches));
    ASSERT_TRUE(inSight(*todo, *todo->cardView(first)));
    todo->cardView(first)->findChild<QToolButton*>(QStringLiteral("cardCheckbox"))->setFocus(Qt::TabFocusReason);
    // One Tab has to lead from card 0 to card 1. Widgets made again later would stand at the end
    // of the focus chain unless they were put back in their place.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QWidget* holder = QApplication::focusWidget();
    // Focus rests on a part inside the card, so the parents are climbed until a card is found, or
    // null if there is none.
    while (holder && !qobject_cast<BoardFileCard*>(holder))
        holder = holder->parentWidget();
    ASSERT_TRUE(holder);
    EXPECT_EQ(static_cast<BoardFileCard*>(holder)->card().title, QStringLiteral("Card 1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_TRUE(fileBytes().contains("- [x] Card 1\n"));

    todo = column(*view, QStringLiteral("Todo"));
    const QString dragged = idOf(*view, QStringLiteral("Card 0"));
    todo->beginDrag(dragged);
    const QPoint at = pointOver(*todo, idOf(*view, QStringLiteral("Card 2")));
    ASSERT_TRUE(sendDrag(*todo, QEvent::DragEnter, at, dragged));
    sendDrag(*todo, QEvent::DragMove, at, dragged);
    EXPECT_TRUE(sendDrag(*todo, QEvent::Drop, at, dragged));
    // "Card 2" is at index 2 and the placeholder opens above it. With card 0 taken out from above,
    // the card lands at index 1, between cards 1 and 2.
    EXPECT_EQ(titlesIn(*view, QStringLiteral("Todo")).mid(0, 3), (QStringList{"Card 1", "Card 0", "Card 2"}));
    EXPECT_EQ(fileBytes(), view->document().board()->serialize().toUtf8());
}

TEST_F(BoardFileViewTest, TabWalksOnIntoCardsMadeAfterOpening)
{
    auto view = editor(longBoard(200));
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    BoardFileColumn* todo = column(*view, QStringLiteral("Todo"));
    // Each card is one stop for Tab, its checkbox. 120 presses starting on card 0 therefore end on
    // card 120.
    constexpr int steps = 120;
    // Guards the point of the test: if 120 or more cards were made at the start, the walk would
    // never meet the edge of what has been built.
    ASSERT_LT(todo->madeCardCount(), steps) << "the walk reaches cards not made at first";
    auto* first = todo->cardView(idOf(*view, QStringLiteral("Card 0")))->findChild<QToolButton*>(QStringLiteral("cardCheckbox"));
    first->setFocus(Qt::TabFocusReason);
    for (int step = 0; step < steps; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCoreApplication::processEvents(); // as between a user's keys
    }
    QWidget* focused = QApplication::focusWidget();
    ASSERT_TRUE(focused);
    EXPECT_EQ(focused->objectName(), QStringLiteral("cardCheckbox"));
    QWidget* holder = focused;
    while (holder && !qobject_cast<BoardFileCard*>(holder))
        holder = holder->parentWidget();
    auto* card = qobject_cast<BoardFileCard*>(holder);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->card().title, QStringLiteral("Card %1").arg(steps));
    // Focus alone has to scroll the card into sight, since the test never touches the bar or the
    // wheel.
    EXPECT_TRUE(inSight(*todo, *card));
    // Space on it checks that card.
    QTest::keyClick(focused, Qt::Key_Space);
    EXPECT_TRUE(fileBytes().contains("- [x] Card 120\n"));
}

TEST_F(BoardFileViewTest, ALateCardsOpenBodyEditorAndTheScrollSurviveABoardChange)
{
    auto view = editor(longBoard(300));
    BoardFileColumn* todo = column(*view, QStringLiteral("Todo"));
    const QString id = idOf(*view, QStringLiteral("Card 280"));
    // Makes sure the card is one that only scrolling brings into being.
    ASSERT_FALSE(todo->cardView(id));
    ASSERT_TRUE(wheelDown(*todo, [&] { return todo->cardView(id) && inSight(*todo, *todo->cardView(id)); }));
    BoardFileCard* late = todo->cardView(id);
    late->startTitleEditing();
    // Return closes the title and opens the body editor. This rebuilds the columns, so the card is
    // looked up again on the next line.
    QTest::keyClick(late->titleField(), Qt::Key_Return);
    late = column(*view, QStringLiteral("Todo"))->cardView(id);
    ASSERT_TRUE(late && late->isEditingBody());
    // Typed after the starting "- [ ] " and not saved. The text lives in the editor alone until
    // the button at the end is pressed.
    QTest::keyClicks(late->bodyEditor()->textView(), QStringLiteral("milk"));
    // Noted after the editor has opened, since its height and the rebuild may move the list. This
    // is the position the next board change must bring back.
    const int scrolled = cardList(*column(*view, QStringLiteral("Todo")))->verticalScrollBar()->value();
    ASSERT_GT(scrolled, 0);

    // Checking a card near it writes the board, and the columns are made anew.
    todo = column(*view, QStringLiteral("Todo"));
    todo->cardView(idOf(*view, QStringLiteral("Card 279")))->findChild<QToolButton*>(QStringLiteral("cardCheckbox"))->click();
    ASSERT_TRUE(fileBytes().contains("- [x] Card 279\n"));
    todo = column(*view, QStringLiteral("Todo"));
    BoardFileCard* kept = todo->cardView(id);
    ASSERT_TRUE(kept);
    ASSERT_TRUE(kept->isEditingBody());
    // The unsaved text has to be carried over to the new card's editor. Reading it from the
    // document instead would lose "milk".
    EXPECT_EQ(kept->bodyEditor()->text(), QStringLiteral("- [ ] milk"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return cardList(*todo)->verticalScrollBar()->value() == scrolled; }))
        << cardList(*todo)->verticalScrollBar()->value() << " after " << scrolled;
    EXPECT_TRUE(inSight(*todo, *kept));
    kept->findChild<QPushButton*>(QStringLiteral("cardSaveBody"))->click();
    // The saved body is indented by four spaces under its card, which is how the file ties it to
    // that card.
    EXPECT_TRUE(fileBytes().contains("- [ ] Card 280\n    - [ ] milk\n")) << fileBytes().toStdString();
}

// The columns a board change replaces go later (a card's callback may still
// be running), but never after the board: their editors draw with the page's
// preferences.
TEST_F(BoardFileViewTest, ColumnsMadeAnewNeverOutliveTheBoard)
{
    auto view = editor();
    // A QPointer turns null when its object is destroyed, so it can be asked about the old column
    // without touching freed memory.
    const QPointer<BoardFileColumn> old = column(*view, QStringLiteral("Todo"));
    ASSERT_TRUE(old);
    old->cardView(idOf(*view, QStringLiteral("One")))->findChild<QToolButton*>(QStringLiteral("cardCheckbox"))->click();
    ASSERT_TRUE(fileBytes().contains("- [x] One\n"));
    ASSERT_NE(column(*view, QStringLiteral("Todo")), old.data());

    view.reset(); // before the event loop runs the old columns' deferred deletion
    EXPECT_TRUE(old.isNull());
}

TEST_F(BoardFileViewTest, ABodyPreviewIsDrawnTextOfItsFirstLines)
{
    // 27 characters repeated 40,000 times make 1,080,000, enough to show that the preview does not
    // lay out the whole body.
    const QString megabyte = QStringLiteral("    A line of a long body.\n").repeated(40'000);
    struct Case {
        QByteArray body;
        QStringList shown;
        bool edited; // a double click opens it in the editor
    };
    // Heading, list, task and quote marks are removed and blank lines dropped, while marks inside
    // a line, as in "plain **text**", stay. The long body shows only its first 12 lines.
    const QList<Case> cases{
        {"    # Plan\n    - [x] done step\n    - [ ] open step\n\n    > quoted\n    plain **text**\n",
         {"Plan", "done step", "open step", "quoted", "plain **text**"}, true},
        {"    * one\n        + two\n", {"one", "two"}, true},
        {megabyte.toUtf8(), QStringList(12, QStringLiteral("A line of a long body.")), false},
    };
    for (const auto& [body, shown, edited] : cases) {
        SCOPED_TRACE(shown.join(u',').toStdString());
        auto view = editor("## Todo\n\n- [ ] Card\n" + body);
        EXPECT_FALSE(view->findChild<MarkdownEditorView*>()) << "no editor until the body is edited";
        BoardFileCard* card = column(*view, QStringLiteral("Todo"))->cardView(idOf(*view, QStringLiteral("Card")));
        auto* preview = card->findChild<CardBodyPreview*>();
        ASSERT_TRUE(preview);
        EXPECT_EQ(preview->shownLines(), shown);
        EXPECT_LE(preview->height(), 100);
        // Text is drawn: the preview holds more than its background's colour.
        const QImage face = preview->grab().toImage();
        // Counts the distinct colours in the picture. An empty preview would show little more than
        // its ground, whereas smoothed text adds several shades.
        QSet<QRgb> colours;
        for (int y = 0; y < face.height(); ++y) {
            for (int x = 0; x < face.width(); ++x)
                colours.insert(face.pixel(x, y));
        }
        EXPECT_GT(colours.size(), 2);
        // Of the cases that are edited, only the first has more than two lines, so the picture is
        // saved once.
        if (edited && shown.size() > 2)
            view->grab().save(MirelTest::screenshotPath(QStringLiteral("board-card-body-preview")));
        if (!edited)
            continue;
        // A double click on it opens the body's editor on the whole body.
        const QPoint at = preview->mapTo(card, preview->rect().center());
        // The event goes to the card, so the point has to be in the card's coordinates. It lies in
        // the middle of the preview.
        QTest::mouseDClick(card, Qt::LeftButton, Qt::NoModifier, at);
        card = column(*view, QStringLiteral("Todo"))->cardView(idOf(*view, QStringLiteral("Card")));
        ASSERT_TRUE(card->isEditingBody());
        EXPECT_EQ(card->bodyEditor()->text(), view->document().board()->columns.at(0).cards.at(0).body);
        // Closes the editor on an unchanged body before the view is destroyed at the end of the
        // loop.
        card->commitBody();
    }
}

TEST_F(BoardFileViewTest, AColumnTitleWiderThanTheColumnIsCutAndKeepsItsButtonsInReach)
{
    // One title that fits and one far wider than any column. The flag says whether the label must
    // differ from the title.
    const QList<std::pair<QString, bool>> cases{{QStringLiteral("Todo"), false}, {QString(10'000, u'n'), true}};
    for (const auto& [title, cut] : cases) {
        SCOPED_TRACE(title.size());
        auto view = editor("## " + title.toUtf8() + "\n\n- [ ] One\n");
        ASSERT_EQ(view->columns().size(), 1);
        BoardFileColumn* only = view->columns().first();
        const QString shown = only->findChild<QLabel*>(QStringLiteral("columnTitle"))->text();
        EXPECT_EQ(shown != title, cut);
        EXPECT_EQ(shown.endsWith(QChar(0x2026)), cut);
        auto* add = only->findChild<QToolButton*>(QStringLiteral("columnAddCard"));
        // The whole button must lie within the column. A label that took its full text width would
        // push it out to the right.
        EXPECT_TRUE(only->rect().contains(QRect(add->mapTo(only, QPoint(0, 0)), add->size())));
        EXPECT_EQ(fileBytes(), "## " + title.toUtf8() + "\n\n- [ ] One\n") << "opening writes nothing";
    }
}

// Adds up the differences of the three channels, from 0 for equal colours to 765 between black and
// white. Transparency is ignored.
int boardColourDistance(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

// The colour in a part of a widget farthest from the ground colour.
QColor boardStrongestInk(QWidget& holder, const QWidget& part, const QColor& ground)
{
    // The holder is drawn, not the part alone, so that the text stands on the card's own ground.
    // The part's rectangle is then mapped into that picture.
    const QImage face = holder.grab().toImage();
    const QRect area(part.mapTo(&holder, QPoint(0, 0)), part.size());
    // Starts from the ground colour, at distance zero. If nothing is drawn in the area, the ground
    // itself comes back.
    QColor ink = ground;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            // Smoothed letters have many shades between ground and ink. The pixel farthest from
            // the ground is the one closest to the colour the text was drawn in.
            if (boardColourDistance(face.pixelColor(x, y), ground) > boardColourDistance(ink, ground))
                ink = face.pixelColor(x, y);
        }
    }
    return ink;
}

TEST_F(BoardFileViewTest, CardsAreDrawnInTheirColoursWithoutStyleSheets)
{
    auto view = editor();
    const QColor surface = PluginPalette::color(Theme::light, SemanticToken::surface);
    // An open card's title has the normal text colour and a ticked card's the muted one. "Four" is
    // the fixture's only ticked card.
    const QList<std::pair<QString, SemanticToken>> cases{{QStringLiteral("One"), SemanticToken::foreground},
                                                         {QStringLiteral("Four"), SemanticToken::muted}};
    for (const auto& [title, token] : cases) {
        SCOPED_TRACE(title.toStdString());
        BoardFileCard* card = nullptr;
        // A column that does not hold the card returns null, so the search goes on until one gives
        // a view and then keeps it.
        for (BoardFileColumn* c : view->columns())
            card = card ? card : c->cardView(idOf(*view, title));
        ASSERT_TRUE(card);
        // No sheet on the card, its parts or the widgets it stands in: a
        // sheet there would give every card the style sheet's own cost.
        for (QWidget* holder = card; holder && holder != view.get(); holder = holder->parentWidget())
            EXPECT_TRUE(holder->styleSheet().isEmpty()) << holder->metaObject()->className();
        for (QWidget* part : card->findChildren<QWidget*>())
            EXPECT_TRUE(part->styleSheet().isEmpty()) << part->metaObject()->className();
        auto* label = card->findChild<QLabel*>(QStringLiteral("cardTitle"));
        ASSERT_TRUE(label);
        const QColor ink = boardStrongestInk(*card, *label, surface);
        const QColor want = PluginPalette::color(Theme::light, token);
        const QColor other = PluginPalette::color(Theme::light, token == SemanticToken::muted ? SemanticToken::foreground
                                                                                                : SemanticToken::muted);
        // Compared with both colours instead of demanding equality, since smoothing may keep even
        // the strongest pixel from reaching the exact colour.
        EXPECT_LT(boardColourDistance(ink, want), boardColourDistance(ink, other)) << ink.name().toStdString();
    }
}

TEST(BoardFileCardRules, SubTaskInfo)
{
    // The pair is done and total. Indented tasks count and "[X]" is as good as "[x]", so the first
    // body gives 2 of 3. A line that begins with "- [" counts even when it is a link, but "-[ ]"
    // without the space does not. A body without tasks gives no value, not 0 of 0.
    const QList<std::pair<QString, std::optional<std::pair<int, int>>>> cases{
        {QStringLiteral("- [x] a\n  - [ ] b\n- [X] c"), std::pair(2, 3)},
        {QStringLiteral("plain text\nmore"), std::nullopt},
        {QStringLiteral("- [link](x)\n-[ ] no"), std::pair(0, 1)},
        {QStringLiteral("\t- [x] tab\n"), std::pair(1, 1)},
        {QString(), std::nullopt},
    };
    for (const auto& [body, info] : cases)
        EXPECT_EQ(BoardFileCard::subTaskInfo(body), info) << body.toStdString();
}

TEST(BoardFileCardRules, CommittedBody)
{
    // Blank text and a single empty open task are stored as nothing. Two empty tasks are kept, and
    // so is the white space around real text, so a body is either dropped whole or stored
    // unchanged.
    const QList<std::pair<QString, QString>> cases{
        {QStringLiteral("- [ ] "), QString()},
        {QStringLiteral("  - [ ]\n\n"), QString()},
        {QStringLiteral(" \n\t"), QString()},
        {QStringLiteral("- [ ] \n- [ ] "), QStringLiteral("- [ ] \n- [ ] ")},
        {QStringLiteral(" text \n"), QStringLiteral(" text \n")},
    };
    for (const auto& [typed, stored] : cases)
        EXPECT_EQ(BoardFileCard::committedBody(typed), stored) << typed.toStdString();
}

struct TitleFieldLog {
    // The text last passed to the binding, which is called on each edit and replaces the former
    // value.
    QString bound;
    // The other callbacks in the order they came. A callback fired twice would show up as a second
    // entry.
    QStringList calls;
};

TEST(CardTitleFieldTest, KeysCallTheirCallbacksAndInsertNothing)
{
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* call;
    };
    const QList<Case> cases{{Qt::Key_Tab, Qt::NoModifier, "commit"},
                            {Qt::Key_Return, Qt::NoModifier, "newLine"},
                            {Qt::Key_Enter, Qt::KeypadModifier, "newLine"},
                            {Qt::Key_Escape, Qt::NoModifier, "cancel"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        // Declared before the window and so destroyed after it: a callback made while the field is
        // torn down still finds the log.
        TitleFieldLog log;
        QWidget window;
        CardTitleField* field = new CardTitleField(
            QStringLiteral("Ti"),
            {[&](const QString& text) { log.bound = text; }, [&] { log.calls << QStringLiteral("commit"); },
             [&] { log.calls << QStringLiteral("newLine"); }, [&] { log.calls << QStringLiteral("cancel"); }},
            &window);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ASSERT_TRUE(QTest::qWaitFor([field] { return field->hasFocus(); }));
        // Puts the cursor at the end without a selection, so that the keys extend "Ti" to "Title"
        // and do not replace it.
        field->end(false);
        QTest::keyClicks(field, QStringLiteral("tle"));
        EXPECT_EQ(log.bound, QStringLiteral("Title")); // every keystroke reaches the binding
        QTest::keyClick(field, c.key, c.modifiers);
        // Equality with a list of one entry also rules out a second call, such as a commit
        // following a cancel.
        EXPECT_EQ(log.calls, QStringList{QString::fromUtf8(c.call)});
        EXPECT_EQ(field->text(), QStringLiteral("Title"));
    }
}

TEST(CardTitleFieldTest, SameTextKeepsTheSelectionAndFocusIsAskedOnce)
{
    QWidget window;
    CardTitleField* field = new CardTitleField(QStringLiteral("Hello"), {}, &window);
    auto* other = new QPushButton(QStringLiteral("other"), &window);
    other->move(0, 40);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(QTest::qWaitFor([field] { return field->hasFocus(); }));
    other->setFocus();
    // Gives the event loop time to run a repeated request for focus, if there were one, before the
    // check.
    QTest::qWait(20);
    EXPECT_FALSE(field->hasFocus()); // asked once, not again
    // Three characters from index 1 of "Hello" are "ell". Setting the text again would clear this
    // selection, so updateText() has to leave equal text alone.
    field->setSelection(1, 3);
    field->updateText(QStringLiteral("Hello"));
    EXPECT_EQ(field->selectedText(), QStringLiteral("ell"));
    field->updateText(QStringLiteral("Other"));
    EXPECT_EQ(field->text(), QStringLiteral("Other"));
    // A field outside any window never takes the focus later.
    CardTitleField loose(QStringLiteral("x"), {});
    // The focus request comes on a later turn of the event loop. The wait lets it pass, so the
    // check covers the request and not just the moment of creation.
    QTest::qWait(20);
    EXPECT_FALSE(loose.hasFocus());
}

} // namespace
