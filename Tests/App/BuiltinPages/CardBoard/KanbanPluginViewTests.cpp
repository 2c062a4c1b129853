/*
 * Drives the Kanban page inside the test process with Qt events and checks both what the page
 * shows and the bytes left in the vault. The fixture makes the view over the test world's database
 * and store and waits until its cards are derived; the helpers then find columns, cards and chips
 * by status, title or object name. A gesture writes the note's file, the index takes up the
 * change, and the view derives its lists again. So the tests commonly read the file straight after
 * a gesture but wait for the board, and look a card up afresh once the board may have changed.
 * Detail panel tests also wait for the delayed save, or check that closing or switching does not
 * leave it behind.
 */
#include "App/PluginHost/PluginHostTestWorld.h"

#include "MirelNotes/BuiltinPages/CardBoard/CardNoteText.h"
#include "MirelNotes/BuiltinPages/CardBoard/KanbanCard.h"
#include "MirelNotes/BuiltinPages/CardBoard/KanbanCardTitle.h"
#include "MirelNotes/BuiltinPages/CardBoard/KanbanColumn.h"
#include "MirelNotes/BuiltinPages/CardBoard/KanbanDetailPanel.h"
#include "MirelNotes/BuiltinPages/CardBoard/KanbanPluginView.h"
#include "MirelNotes/BuiltinPages/Shared/CardChunks.h"
#include "MirelNotes/BuiltinPages/Shared/CardsInSight.h"
#include "MirelNotes/Editor/EditorTextView.h"
#include "MirelNotes/Editor/MarkdownEditorView.h"
#include "MirelNotes/PluginHost/PluginPalette.h"

#include "MirelNotesCore/Notes/NoteNaming.h"
#include "MirelNotesCore/Platform/Trash.h"

#include "Support/Settle.h"
#include "Support/TestEnvironment.h"

#include "Core/Notes/HeldPool.h"
#include "Core/Notes/SaveTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>

namespace {

const QByteArray kanbanTodoCard = "---\npriority: 0\nstatus: todo\ntags: []\ntype: kanban-card\n---\n\n# Write report\n\nFirst draft.\n";

class KanbanPluginViewTest : public PluginHostTestWorld {
protected:
    // The board shown with its cards.
    std::unique_ptr<KanbanPluginView> page(std::optional<QString> scope = std::nullopt)
    {
        // A scope of nullopt shows the cards of the whole index; a folder path limits the board to
        // that folder.
        auto view = std::make_unique<KanbanPluginView>(
            *db, std::move(scope), Theme::light, BuiltinPageFactory::standardCardBoard(),
            PageServices{*store, appState, {*prefs, imageLoader}});
        // The fixed size decides how many cards are in sight, which the tests of long columns
        // depend on.
        view->resize(1300, 640);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        // The lists are derived away from the window's thread, so a shown window may still be
        // without cards. The test fails here, with its own message, instead of at some later
        // lookup.
        EXPECT_TRUE(QTest::qWaitFor([&view] { return !view->isDeriving(); }, 5000)) << "the cards never came";
        MirelTest::settle(); // the cards laid out where they are shown
        return view;
    }

    QByteArray bytesOf(const QString& relative) const { return NotesTest::readFile(vault.path(relative)); }
    QUrl urlOf(const QString& relative) const { return QUrl::fromLocalFile(vault.path(relative)); }

    // Records the failure itself and gives null. Several callers use the result at once, so the
    // status passed has to be one of the standard board's.
    static KanbanColumn* column(KanbanPluginView& view, const QString& status)
    {
        for (KanbanColumn* column : view.columns())
            if (column->column() == status)
                return column;
        ADD_FAILURE() << "no column " << status.toStdString();
        return nullptr;
    }
    // Reads the text of the labels, that is the title as shown, including the mark of a conflict
    // copy. It goes through each entry of cards(), so it suits short columns only: in a long one
    // an entry is null while its card has no view.
    static QStringList titlesIn(KanbanPluginView& view, const QString& status)
    {
        QCoreApplication::processEvents();
        QStringList titles;
        for (KanbanCard* card : column(view, status)->cards())
            titles.append(card->findChild<QLabel*>(QStringLiteral("kanbanCardTitle"))->text());
        return titles;
    }
    // Matches the note's own title, not the text shown, so a conflict copy with the same heading
    // matches too and the first one found is returned.
    static KanbanCard* card(KanbanPluginView& view, const QString& status, const QString& title)
    {
        QCoreApplication::processEvents();
        for (KanbanCard* card : column(view, status)->cards())
            if (card->document().title == title)
                return card;
        ADD_FAILURE() << "no card " << title.toStdString();
        return nullptr;
    }
    // Writes `count` card notes of status "todo", "Card 0000" onwards, and indexes them.
    void writeTodoCards(int count)
    {
        QDir().mkpath(vault.path(QStringLiteral("many")));
        QList<QUrl> written;
        for (int at = 0; at < count; ++at) {
            // Padded to four digits, 7 becomes "0007", so that the order of titles is the order of
            // numbers. The cards have no priority, which leaves the title alone to sort them.
            const QString number = QStringLiteral("%1").arg(at, 4, 10, QLatin1Char('0'));
            const QString name = QStringLiteral("many/card%1.md").arg(number);
            NotesTest::writeFile(vault.path(name), "---\ntype: kanban-card\nstatus: todo\n---\n\n# Card " + number.toUtf8() + "\n");
            written.append(urlOf(name));
        }
        // All files are indexed in one call after the last is written, not one by one.
        db->reindex(written);
    }
    // Turns the wheel over the column's cards, `notches` at a time (up when
    // negative), until `reached` holds or the list stops moving.
    template <typename Reached>
    static bool wheel(KanbanColumn& column, Reached reached, int notches)
    {
        // The loop compares two things before and after a turn, the bar's position and the number
        // of cards made. Either one changing means the list is still getting somewhere.
        auto* list = column.findChild<QScrollArea*>();
        QScrollBar* bar = list->verticalScrollBar();
        while (!reached()) {
            const int was = bar->value();
            const qsizetype made = column.cards().size();
            const QPointF at(list->viewport()->width() / 2.0, list->viewport()->height() / 2.0);
            // One notch is 120 in Qt's wheel units, and a negative y scrolls down: 1 notch sends
            // -120, while -20 notches send +2400 and go up.
            QWheelEvent turn(at, list->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120 * notches), Qt::NoButton,
                             Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(list->viewport(), &turn);
            QCoreApplication::processEvents(); // the list grows its range for the cards just made
            // A turn at the bottom may only make more cards, which lets the next turn move
            // further. So the loop gives up only when neither the bar nor the number of cards has
            // changed.
            if (bar->value() == was && column.cards().size() == made)
                break;
        }
        return reached();
    }
    // Right-clicks the card and chooses the entry, as a user does.
    static void choose(KanbanCard* card, const QString& entry)
    {
        QStringList offered;
        // The timer is set before the event is sent, because this code has to run while the menu
        // is up. It fills offered, which is read as soon as sendEvent() returns.
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            // Without a menu offered stays empty, and the check after the event fails with an
            // empty list in its message.
            if (!menu)
                return;
            for (QAction* action : menu->actions()) {
                offered.append(action->text());
                if (action->text() == entry) {
                    menu->setActiveAction(action);
                    QTest::keyClick(menu, Qt::Key_Return);
                    return;
                }
            }
            // An entry that is not there must still end the menu; the failure is then reported
            // with the names that were offered.
            menu->close();
        });
        const QPoint at(card->width() / 2, card->height() / 2);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, card->mapToGlobal(at));
        QCoreApplication::sendEvent(card, &event);
        EXPECT_TRUE(offered.contains(entry)) << entry.toStdString() << " in " << offered.join(u',').toStdString();
        QCoreApplication::processEvents();
    }
    // Sends a drop carrying `text` onto the column; true when it was taken.
    static bool dropText(KanbanColumn* target, const QString& text)
    {
        // Both events carry this same object, which has to outlive them; it stays on the stack
        // until the function returns.
        QMimeData data;
        data.setText(text);
        const QPoint at(target->width() / 2, target->height() / 2);
        // The column first gets the enter and then the drop, in the order of a real drag. The
        // events are sent straight to it, so what is tested is the column's own decision and not
        // Qt's drag loop.
        QDragEnterEvent enter(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        QDropEvent drop(QPointF(at), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &drop);
        QCoreApplication::processEvents();
        // Both must be accepted: a column that takes the drop but refused the enter would not be
        // offered the drop in a real drag.
        return enter.isAccepted() && drop.isAccepted();
    }
    KanbanDetailPanel* openPanel(KanbanPluginView& view, const QString& status, const QString& title)
    {
        KanbanCard* shown = card(view, status, title);
        QTest::mouseMove(shown, QPoint(10, 10));
        auto* button = shown->findChild<QToolButton*>(QStringLiteral("kanbanCardDetailButton"));
        // The enter event is also sent by hand, so that the hover button appears whether or not
        // the platform turns the move above into one.
        QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), shown->mapToGlobal(QPointF(10, 10)));
        QCoreApplication::sendEvent(shown, &enter);
        EXPECT_TRUE(button->isVisible());
        // The same click serves to open the panel and to switch an open one to another card, so
        // the pointer returned can be one a test already holds.
        QTest::mouseClick(button, Qt::LeftButton);
        QCoreApplication::processEvents();
        KanbanDetailPanel* panel = view.detailPanel();
        EXPECT_TRUE(panel->isVisible());
        return panel;
    }
    static void typeAtEnd(KanbanDetailPanel* panel, const QString& text)
    {
        EditorTextView* editor = panel->editor()->textView();
        editor->setFocus();
        QTextCursor cursor = editor->textCursor();
        // The cursor goes to the end of the whole file's text, as the panel edits the front matter
        // and the body in one editor.
        cursor.movePosition(QTextCursor::End);
        editor->setTextCursor(cursor);
        // Line breaks are typed as Return: "\nMine." splits into an empty first part and "Mine.",
        // which gives one Return and then the word.
        const QStringList lines = text.split(u'\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0)
                QTest::keyClick(editor, Qt::Key_Return);
            QTest::keyClicks(editor, lines[i]);
        }
    }
    static QPushButton* chip(KanbanDetailPanel* panel, const char* name, const QString& text)
    {
        // Chips of one kind share an object name, so the text on the button tells them apart.
        for (QPushButton* button : panel->findChildren<QPushButton*>(QString::fromLatin1(name)))
            if (button->text() == text)
                return button;
        ADD_FAILURE() << "no chip " << text.toStdString();
        return nullptr;
    }
};

TEST_F(KanbanPluginViewTest, TheHeaderCountsEveryCardAndEachColumn)
{
    writeNote(QStringLiteral("a.md"), "---\ntype: kanban-card\nstatus: todo\n---\n\n# A\n");
    writeNote(QStringLiteral("b.md"), "---\ntype: kanban-card\nstatus: Todo\n---\n\n# B\n");
    writeNote(QStringLiteral("c.md"), "---\ntype: kanban-card\nstatus: done\npriority: 3\ntags: [x, y, z, w]\n---\n\n# C\n");
    writeNote(QStringLiteral("d.md"), "---\ntype: note\nstatus: todo\n---\n\n# D\n");
    auto view = page();
    EXPECT_EQ(view->findChild<QLabel*>(QStringLiteral("kanbanTotal"))->text(), QStringLiteral("3 cards"));
    QStringList counts;
    for (QLabel* count : view->findChildren<QLabel*>(QStringLiteral("kanbanStatusCount")))
        counts.append(count->text());
    EXPECT_EQ(counts, (QStringList{"0", "1", "0", "1"}));
    EXPECT_EQ(titlesIn(*view, QStringLiteral("todo")), QStringList{"A"});
    KanbanCard* done = card(*view, QStringLiteral("done"), QStringLiteral("C"));
    ASSERT_TRUE(done);
    auto* doneTitle = done->findChild<KanbanCardTitle*>(QStringLiteral("kanbanCardTitle"));
    ASSERT_NE(doneTitle, nullptr);
    // The strike is the muted colour at 0.4 opacity on a done card; a card in another column has
    // none at all.
    EXPECT_EQ(doneTitle->strike(), std::optional(PluginPalette::color(Theme::light, SemanticToken::muted, 0.4)));
    EXPECT_EQ(card(*view, QStringLiteral("todo"), QStringLiteral("A"))
                  ->findChild<KanbanCardTitle*>(QStringLiteral("kanbanCardTitle"))
                  ->strike(),
              std::nullopt);
    QStringList tags;
    for (QLabel* tag : done->findChildren<QLabel*>(QStringLiteral("kanbanCardTag")))
        tags.append(tag->text());
    // A card shows its first three tags; the fourth, w, is left out.
    EXPECT_EQ(tags, (QStringList{"x", "y", "z"}));
    EXPECT_EQ(done->findChild<QLabel*>(QStringLiteral("kanbanCardPriority"))->text(), QStringLiteral("P3"));
    view->grab().save(MirelTest::screenshotPath(QStringLiteral("kanban-board-counts")));
}

// The lists are derived on the pool: with the pool held the board is made
// without a card, and the cards come once the pool is free. (Nothing is
// painted meanwhile: the raster engine fills on the same pool.)
TEST_F(KanbanPluginViewTest, TheBoardIsMadeAtOnceAndShowsItsCardsWhenTheirDerivationLands)
{
    writeNote(QStringLiteral("a.md"), "---\ntype: kanban-card\nstatus: todo\n---\n\n# A\n");
    // Holds the pool from here until reset(), so no derivation can finish while the empty board is
    // looked at.
    auto pool = std::make_unique<HeldPool>();
    // If the pool were not held, an empty column below would prove nothing.
    ASSERT_TRUE(pool->isHeld());
    auto view = std::make_unique<KanbanPluginView>(*db, std::nullopt, Theme::light,
                                                   BuiltinPageFactory::standardCardBoard(),
                                                   PageServices{*store, appState, {*prefs, imageLoader}});
    EXPECT_TRUE(column(*view, QStringLiteral("todo"))->cards().isEmpty()) << "nothing was derived on the window's thread";
    // The total is blank and not "0 cards": until a derivation lands, the board does not claim a
    // number.
    EXPECT_TRUE(view->findChild<QLabel*>(QStringLiteral("kanbanTotal"))->text().isEmpty());
    EXPECT_TRUE(view->isDeriving());

    pool.reset();
    view->resize(1300, 640);
    view->show();
    ASSERT_TRUE(QTest::qWaitFor([&view] { return !view->isDeriving(); }, 5000));
    EXPECT_EQ(titlesIn(*view, QStringLiteral("todo")), QStringList{"A"});
    EXPECT_EQ(view->findChild<QLabel*>(QStringLiteral("kanbanTotal"))->text(), QStringLiteral("1 cards"));
}

// Distance of two colours, channel by channel.
int cardColourDistance(const QColor& a, const QColor& b)
{
    // The sum of the three channel differences, from 0 for equal colours to 765 for black against
    // white. Alpha is left out, so a translucent colour must be blended onto its ground first.
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

QColor cardBlend(const QColor& over, double opacity, const QColor& under)
{
    // Each channel is weighted by the opacity and rounded: black at 0.4 over white gives 255 * 0.6
    // = 153.
    const auto mix = [&](int top, int bottom) { return qRound(top * opacity + bottom * (1 - opacity)); };
    return QColor(mix(over.red(), under.red()), mix(over.green(), under.green()), mix(over.blue(), under.blue()));
}

TEST_F(KanbanPluginViewTest, ADoneTitlesStrikeIsFainterThanItsTextAndCardsCastAShadow)
{
    // Ten spaces leave a gap wide enough to look at the strike line without touching a letter.
    const QString title = QStringLiteral("Done          twice");
    writeNote(QStringLiteral("c.md"), "---\ntype: kanban-card\nstatus: done\n---\n\n# " + title.toUtf8() + "\n");
    auto view = page();
    KanbanCard* done = card(*view, QStringLiteral("done"), title);
    ASSERT_TRUE(done);
    auto* label = done->findChild<KanbanCardTitle*>(QStringLiteral("kanbanCardTitle"));
    ASSERT_NE(label, nullptr);
    ASSERT_EQ(label->text(), title);

    // In the gap between the words only the strike line is drawn.
    const QImage face = done->grab().toImage();
    // The label's text area in the coordinates of the card, since the picture is of the whole
    // card.
    const QRect text = label->contentsRect().translated(label->mapTo(done, QPoint(0, 0)));
    const QFontMetrics metrics(label->font());
    // The mean of the widths of "Done" with one space and "Done" with all ten, which falls near
    // the middle of the gap.
    const int gapX = text.left() + (metrics.horizontalAdvance(QStringLiteral("Done ")) +
                                    metrics.horizontalAdvance(QStringLiteral("Done          "))) / 2;
    const QColor surface = PluginPalette::color(Theme::light, SemanticToken::surface);
    const QColor muted = PluginPalette::color(Theme::light, SemanticToken::muted);
    QColor strike = surface;
    // Goes down one column of pixels and keeps the colour farthest from the surface, so the line
    // is found without knowing its exact height.
    for (int y = text.top(); y <= text.bottom(); ++y)
        if (cardColourDistance(face.pixelColor(gapX, y), surface) > cardColourDistance(strike, surface))
            strike = face.pixelColor(gapX, y);
    // Some distance is allowed because the edges of a thin line are smoothed; 24 is spread over
    // three channels.
    EXPECT_LT(cardColourDistance(strike, cardBlend(muted, 0.4, surface)), 24) << strike.name().toStdString();
    EXPECT_GT(cardColourDistance(strike, muted), 40) << "the line is fainter than the text";

    // One pixel below the card the column shows through a little darker.
    const QImage ground = view->grab().toImage();
    // The card's lowest row of pixels. One pixel further down the shadow is expected, and five
    // pixels down the bare column.
    const QPoint bottom = done->mapTo(view.get(), QPoint(done->width() / 2, done->height() - 1));
    const QColor shadow = ground.pixelColor(bottom + QPoint(0, 1));
    const QColor clear = ground.pixelColor(bottom + QPoint(0, 5));
    EXPECT_LT(shadow.lightness(), clear.lightness()) << shadow.name().toStdString() << " over " << clear.name().toStdString();
    // Black at 6 % takes at most about 15 from a lightness of 255, so a drop of 16 or more would
    // be a heavier shadow or a border.
    EXPECT_LT(clear.lightness() - shadow.lightness(), 16) << "black at 6 %, not a line";
    view->grab().save(MirelTest::screenshotPath(QStringLiteral("kanban-card-done-shadow")));
}

TEST_F(KanbanPluginViewTest, AColumnOfManyCardsMakesThoseInSightAndTheRestAsItScrolls)
{
    constexpr int count = 300;
    writeTodoCards(count);
    auto view = page();
    KanbanColumn* todo = column(*view, QStringLiteral("todo"));
    // The count is that of the cards the column has, not of the views made so far, so it reads 300
    // from the start.
    EXPECT_EQ(todo->findChild<QLabel*>(QStringLiteral("kanbanColumnCount"))->text(), QStringLiteral("300"));
    const qsizetype first = todo->cards().size();
    ASSERT_GT(first, 0);
    EXPECT_LT(first, count);
    auto* list = todo->findChild<QScrollArea*>();
    const KanbanCard* lastMade = todo->cards().last();
    // The last card made begins at or below the lower edge of the visible area, so the cards made
    // so far fill it.
    EXPECT_GE(lastMade->mapTo(list->viewport(), QPoint(0, 0)).y(), list->viewport()->height()) << "none in sight is missing";

    QScrollBar* bar = list->verticalScrollBar();
    // Reaching the bottom is not enough by itself: new cards lengthen the list, so the bar must be
    // at its end with all 300 made.
    wheel(*todo, [&] { return todo->cards().size() == count && bar->value() == bar->maximum(); }, 1);
    ASSERT_EQ(todo->cards().size(), count);
    EXPECT_EQ(bar->value(), bar->maximum());

    // The last card, made last, is dragged to "done": its note's status changes.
    KanbanCard* late = todo->cards().last();
    const QUrl url = late->document().id;
    // Records the card as a real drag does when it starts. The column compares the drop with this
    // record and refuses text that does not match it.
    view->state().beginDrag(late->document());
    EXPECT_TRUE(dropText(column(*view, QStringLiteral("done")), url.toString()));
    view->state().endDrag();
    // The file has the new status as soon as the drop returns; only the columns have to be waited
    // for.
    EXPECT_TRUE(NotesTest::readFile(url.toLocalFile()).contains("status: done\n"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return column(*view, QStringLiteral("done"))->cards().size() == 1; }, 5000));
    EXPECT_EQ(column(*view, QStringLiteral("done"))->cards().first()->document().id, url);
    EXPECT_EQ(todo->findChild<QLabel*>(QStringLiteral("kanbanColumnCount"))->text(), QStringLiteral("299"));
}

TEST_F(KanbanPluginViewTest, ADeepScrollKeepsFewCardViewsAndCardsScrolledBackStillWork)
{
    constexpr int count = 2000;
    writeTodoCards(count);
    auto view = page();
    KanbanColumn* todo = column(*view, QStringLiteral("todo"));
    auto* list = todo->findChild<QScrollArea*>();
    QScrollBar* bar = list->verticalScrollBar();
    constexpr int notches = 20;
    // Twenty notches at a time, to get through 2000 cards in fewer turns.
    ASSERT_TRUE(wheel(*todo, [&] { return todo->cards().size() == count && bar->value() == bar->maximum(); }, notches));
    // Deferred deletions are delivered by hand, so that findChildren() counts only the views that
    // are really kept.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Cards far out of sight have given their views up: what is left is the
    // cards around sight, however long the column.
    constexpr qsizetype aroundSight = (2 * CardChunks::keptAround + 3) * CardsInSight::batch;
    EXPECT_LE(todo->findChildren<KanbanCard*>().size(), aroundSight);
    // The list keeps an entry for each card; where the view has been given up the entry is null,
    // so cards() has to be checked before use in a long column.
    EXPECT_FALSE(todo->cards().first());
    // The list kept its length: the last card is in sight at the end.
    const KanbanCard* last = todo->cards().last();
    ASSERT_TRUE(last);
    EXPECT_EQ(last->document().title, QStringLiteral("Card 1999"));
    EXPECT_LE(last->mapTo(list->viewport(), QPoint(0, last->height())).y(), list->viewport()->height());
    EXPECT_EQ(bar->value(), bar->maximum());

    // Back at the top, the first card is made again, edits its title in place
    // and drags to another status.
    ASSERT_TRUE(wheel(*todo, [&] { return bar->value() == 0 && todo->cards().first(); }, -notches));
    KanbanCard* first = todo->cards().first();
    EXPECT_EQ(first->findChild<QLabel*>(QStringLiteral("kanbanCardTitle"))->text(), QStringLiteral("Card 0000"));
    QTest::mouseDClick(first, Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
    auto* field = first->findChild<QLineEdit*>(QStringLiteral("kanbanCardTitleField"));
    ASSERT_TRUE(field->isVisible());
    // Moves the cursor to the end without selecting, so the typing is added to the old title
    // instead of replacing it.
    field->end(false);
    QTest::keyClicks(field, QStringLiteral(" first"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_TRUE(bytesOf(QStringLiteral("many/card0000.md")).contains("# Card 0000 first\n"));
    // The pointer is fetched and checked on each try, because the view may be replaced while the
    // board takes up the new title.
    ASSERT_TRUE(QTest::qWaitFor([&] { return todo->cards().first() && todo->cards().first()->document().title == QStringLiteral("Card 0000 first"); }, 5000));

    // A copy of the note and not a reference into the card, whose view may go when the drop
    // changes the board.
    const MarkdownDocument dragged = todo->cards().first()->document();
    view->state().beginDrag(dragged);
    EXPECT_TRUE(dropText(column(*view, QStringLiteral("done")), dragged.id.toString()));
    view->state().endDrag();
    EXPECT_TRUE(bytesOf(QStringLiteral("many/card0000.md")).contains("status: done\n"));
}

// The colour of a card's face, away from its text.
QColor cardFace(QWidget& card)
{
    // Three pixels in from the left edge at half height: inside the card's border and beside its
    // text.
    return card.grab().toImage().pixelColor(3, card.height() / 2);
}

// The pixel of the card, within one of its parts, farthest from the ground colour.
QColor strongestInk(QWidget& card, const QWidget& part, const QColor& ground)
{
    // Looks at the pixels of one part and returns the colour that stands out most, as smoothed
    // text has many paler pixels around its full ink. A part with nothing drawn gives back the
    // ground colour.
    const QImage face = card.grab().toImage();
    const QRect area(part.mapTo(&card, QPoint(0, 0)), part.size());
    QColor ink = ground;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            // The picture can have translucent pixels, so each is laid over the ground by its own
            // alpha before it is compared.
            const QColor seen = cardBlend(face.pixelColor(x, y), face.pixelColor(x, y).alphaF(), ground);
            if (cardColourDistance(seen, ground) > cardColourDistance(ink, ground))
                ink = seen;
        }
    }
    return ink;
}

TEST_F(KanbanPluginViewTest, CardsAreDrawnInTheirColoursWithoutStyleSheets)
{
    writeNote(QStringLiteral("low.md"), "---\ntype: kanban-card\nstatus: todo\npriority: 1\ntags: [a]\n---\n\n# Low\n");
    writeNote(QStringLiteral("high.md"), "---\ntype: kanban-card\nstatus: todo\npriority: 3\n---\n\n# High\n");
    auto view = page();
    // No sheet on a card, its parts or the widgets it stands in: a sheet
    // there would give every card the style sheet's own cost.
    for (KanbanCard* shown : column(*view, QStringLiteral("todo"))->cards()) {
        // Walks from the card up through its parents and stops before the view itself, which may
        // have a sheet of its own.
        for (QWidget* holder = shown; holder && holder != view.get(); holder = holder->parentWidget())
            EXPECT_TRUE(holder->styleSheet().isEmpty()) << holder->metaObject()->className();
        for (QWidget* part : shown->findChildren<QWidget*>())
            EXPECT_TRUE(part->styleSheet().isEmpty()) << part->objectName().toStdString();
    }
    const QColor surface = PluginPalette::color(Theme::light, SemanticToken::surface);
    KanbanCard* low = card(*view, QStringLiteral("todo"), QStringLiteral("Low"));
    KanbanCard* high = card(*view, QStringLiteral("todo"), QStringLiteral("High"));
    EXPECT_LT(cardColourDistance(cardFace(*low), surface), 8) << cardFace(*low).name().toStdString();

    // The priority's colour follows its level.
    const QList<std::pair<KanbanCard*, SemanticToken>> priorities{{low, SemanticToken::muted}, {high, SemanticToken::danger}};
    // Smoothed text seldom has the exact colour, so the ink only has to be nearer to its own
    // level's colour than to the other one: muted for priority 1, danger for 3.
    for (const auto& [shown, token] : priorities) {
        auto* badge = shown->findChild<QLabel*>(QStringLiteral("kanbanCardPriority"));
        ASSERT_TRUE(badge);
        const QColor ink = strongestInk(*shown, *badge, surface);
        const QColor muted = PluginPalette::color(Theme::light, SemanticToken::muted);
        const QColor danger = PluginPalette::color(Theme::light, SemanticToken::danger);
        const QColor other = token == SemanticToken::muted ? danger : muted;
        EXPECT_LT(cardColourDistance(ink, PluginPalette::color(Theme::light, token)), cardColourDistance(ink, other))
            << badge->text().toStdString() << " drawn in " << ink.name().toStdString();
    }

    // The card open in the panel takes the selected face; the other keeps its own.
    openPanel(*view, QStringLiteral("todo"), QStringLiteral("High"));
    // Both cards are looked up again, because opening the panel may have changed the views.
    high = card(*view, QStringLiteral("todo"), QStringLiteral("High"));
    low = card(*view, QStringLiteral("todo"), QStringLiteral("Low"));
    // The selected face differs only slightly from the plain one, so a small distance is enough
    // here.
    EXPECT_GT(cardColourDistance(cardFace(*high), surface), 3) << cardFace(*high).name().toStdString();
    EXPECT_LT(cardColourDistance(cardFace(*low), surface), 8);
}

TEST_F(KanbanPluginViewTest, QuickAddWritesTheCardNoteAndItShows)
{
    auto view = page();
    KanbanColumn* todo = column(*view, QStringLiteral("todo"));
    QTest::mouseClick(todo->findChild<QPushButton*>(QStringLiteral("kanbanAddCard")), Qt::LeftButton);
    auto* field = todo->findChild<QLineEdit*>(QStringLiteral("kanbanQuickAddField"));
    ASSERT_TRUE(field->isVisible());
    QTest::keyClicks(field, QStringLiteral("  Buy milk  "));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_TRUE(field->isVisible()) << "the form stays open";
    EXPECT_TRUE(field->text().isEmpty());
    const QStringList written = QDir(vault.root()).entryList({QStringLiteral("card-buy-milk-*.md")});
    ASSERT_EQ(written.size(), 1);
    // The last six digits are the time of day when the card was added, so the test can check their
    // form but not their value.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^card-buy-milk-\\d{6}\\.md$")).match(written.first()).hasMatch());
    // The spaces typed around the title reach neither the file's name nor its heading.
    EXPECT_EQ(bytesOf(written.first()),
              "---\npriority: 0\nstatus: todo\ntags: []\ntype: kanban-card\n---\n\n# Buy milk\n\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return titlesIn(*view, QStringLiteral("todo")) == QStringList{"Buy milk"}; }, 5000));

    QTest::keyClicks(field, QStringLiteral("   "));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_FALSE(field->isVisible()) << "a blank title closes the form";
    // Still the one note from before: the blank title wrote nothing.
    EXPECT_EQ(QDir(vault.root()).entryList({QStringLiteral("*.md")}).size(), 1);
    QTest::mouseClick(todo->findChild<QPushButton*>(QStringLiteral("kanbanAddCard")), Qt::LeftButton);
    QTest::keyClicks(field, QStringLiteral("dropped"));
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_FALSE(field->isVisible());
    // Escape empties the field as well as hiding it, so the dropped words are not there when the
    // form is opened again.
    EXPECT_TRUE(field->text().isEmpty());
}

TEST_F(KanbanPluginViewTest, ASameSecondDuplicateGetsAFreeNameAndBothShow)
{
    // Every name the next seconds could give is taken by a file that is no card.
    const QDateTime now = QDateTime::currentDateTime();
    QStringList blockers;
    // Ten names, for this second and the nine after it, so that both adds meet a taken name even
    // if the clock moves on during the test.
    for (int second = 0; second < 10; ++second) {
        blockers.append(QStringLiteral("card-plan-%1.md").arg(CardNoteText::stamp(now.addSecs(second))));
        writeNote(blockers.last(), "keep me\n");
    }
    auto view = page();
    KanbanColumn* doing = column(*view, QStringLiteral("doing"));
    QTest::mouseClick(doing->findChild<QPushButton*>(QStringLiteral("kanbanAddCard")), Qt::LeftButton);
    auto* field = doing->findChild<QLineEdit*>(QStringLiteral("kanbanQuickAddField"));
    for (int i = 0; i < 2; ++i) {
        QTest::keyClicks(field, QStringLiteral("Plan"));
        QTest::keyClick(field, Qt::Key_Return);
    }
    for (const QString& blocker : blockers)
        EXPECT_EQ(bytesOf(blocker), "keep me\n");
    // Within one second the two cards get the endings 2 and 3. If the second changes in between,
    // both end in 2 under different stamps, and the first pattern finds both.
    const QStringList cards = QDir(vault.root()).entryList({QStringLiteral("card-plan-* 2.md"), QStringLiteral("card-plan-* 3.md")});
    EXPECT_EQ(cards.size(), 2) << cards.join(u',').toStdString();
    // The two cards share a title but are separate files, so neither may hide the other in the
    // column.
    ASSERT_TRUE(QTest::qWaitFor([&] { return titlesIn(*view, QStringLiteral("doing")) == (QStringList{"Plan", "Plan"}); }, 5000));
    EXPECT_TRUE(appState.toastMessage().isEmpty());
}

TEST_F(KanbanPluginViewTest, AQuickAddTheFolderRefusesIsTold)
{
    // A scope outside the database's roots: nothing may be written there.
    QTemporaryDir outside;
    // The folder is given as the board's scope, and quick add aims at that folder, which this
    // database does not hold.
    auto view = page(outside.path());
    KanbanColumn* todo = column(*view, QStringLiteral("todo"));
    QTest::mouseClick(todo->findChild<QPushButton*>(QStringLiteral("kanbanAddCard")), Qt::LeftButton);
    auto* field = todo->findChild<QLineEdit*>(QStringLiteral("kanbanQuickAddField"));
    QTest::keyClicks(field, QStringLiteral("Lost"));
    QTest::keyClick(field, Qt::Key_Return);
    // The refusal must leave nothing behind, not even an empty file.
    EXPECT_TRUE(QDir(outside.path()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(appState.toastMessage().startsWith(QStringLiteral("The card \"Lost\" was not created")))
        << appState.toastMessage().toStdString();
}

TEST_F(KanbanPluginViewTest, OnlyTheDraggedCardsOwnDropIsTaken)
{
    writeNote(QStringLiteral("r.md"), kanbanTodoCard);
    auto view = page();
    KanbanCard* report = card(*view, QStringLiteral("todo"), QStringLiteral("Write report"));
    ASSERT_TRUE(report);
    const QString url = urlOf(QStringLiteral("r.md")).toString();
    KanbanColumn* doing = column(*view, QStringLiteral("doing"));

    // Text from another program, while a card drag is recorded: refused.
    view->state().beginDrag(report->document());
    EXPECT_FALSE(dropText(doing, QStringLiteral("status: done")));
    // One character more than the card's URL is refused as well, so the text has to match as a
    // whole and not just at its start.
    EXPECT_FALSE(dropText(doing, url + QStringLiteral("x")));
    EXPECT_EQ(bytesOf(QStringLiteral("r.md")), kanbanTodoCard);
    // The card's own URL: taken, and only the status line changes, keeping
    // an edit made on disk since the card was indexed.
    SaveTest::writeAsOtherProgram(vault.path(QStringLiteral("r.md")), kanbanTodoCard + "Outside.\n");
    EXPECT_TRUE(dropText(doing, url));
    view->state().endDrag();
    QByteArray moved = kanbanTodoCard + "Outside.\n";
    moved.replace("status: todo", "status: doing");
    EXPECT_EQ(bytesOf(QStringLiteral("r.md")), moved);
    ASSERT_TRUE(QTest::qWaitFor([&] { return titlesIn(*view, QStringLiteral("doing")) == QStringList{"Write report"}; }, 5000));
    EXPECT_FALSE(view->state().draggedDoc());

    // A drag that ended elsewhere leaves nothing for a later drop to move.
    view->state().beginDrag(card(*view, QStringLiteral("doing"), QStringLiteral("Write report"))->document());
    view->state().endDrag();
    EXPECT_FALSE(dropText(column(*view, QStringLiteral("done")), url));
    EXPECT_EQ(bytesOf(QStringLiteral("r.md")), moved);
}

TEST_F(KanbanPluginViewTest, MoveToChangesOnlyTheStatusLineAndKeepsAnOutsideEdit)
{
    writeNote(QStringLiteral("r.md"), kanbanTodoCard);
    auto view = page();
    // Edited on disk after it was indexed.
    SaveTest::writeAsOtherProgram(vault.path(QStringLiteral("r.md")), kanbanTodoCard + "Added outside.\n");
    choose(card(*view, QStringLiteral("todo"), QStringLiteral("Write report")), QStringLiteral("Move to Done"));
    // The expected bytes start from the outside version, with only the status line changed, so
    // they hold both changes.
    QByteArray expected = kanbanTodoCard + "Added outside.\n";
    expected.replace("status: todo", "status: done");
    EXPECT_EQ(bytesOf(QStringLiteral("r.md")), expected);
    ASSERT_TRUE(QTest::qWaitFor([&] { return titlesIn(*view, QStringLiteral("done")) == QStringList{"Write report"}; }, 5000));
    EXPECT_TRUE(appState.toastMessage().isEmpty());
}

TEST_F(KanbanPluginViewTest, TheCardMenuOpensTheNoteInATabOrInThePanel)
{
    writeNote(QStringLiteral("r.md"), kanbanTodoCard);
    auto view = page();
    choose(card(*view, QStringLiteral("todo"), QStringLiteral("Write report")), QStringLiteral("Open in Tab"));
    // Opening in a tab is seen in the store's selection and leaves the panel closed; the panel
    // entry below is seen in the view's own state.
    EXPECT_EQ(store->selectedURL(), urlOf(QStringLiteral("r.md")));
    EXPECT_FALSE(view->detailPanel()->isVisible());
    choose(card(*view, QStringLiteral("todo"), QStringLiteral("Write report")), QStringLiteral("Open in Detail Panel"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->detailPanel()->isVisible(); }, 5000));
    EXPECT_EQ(view->state().detailURL(), urlOf(QStringLiteral("r.md")));
    EXPECT_EQ(bytesOf(QStringLiteral("r.md")), kanbanTodoCard);
}

TEST_F(KanbanPluginViewTest, ATitleEditChangesOnlyTheHeadingLine)
{
    // The comment line, the double space after "type:" and the short tag list would not survive if
    // the front matter were written anew. The comment also starts with "# ", and the title in the
    // body comes after an intro line, so the edit has to find the heading below the front matter.
    const QByteArray commented = "---\n# owner: me\ntype:  kanban-card\nstatus: todo\ntags: [a]\n---\n\nIntro\n# Old\nText\n";
    writeNote(QStringLiteral("t.md"), commented);
    auto view = page();
    SaveTest::writeAsOtherProgram(vault.path(QStringLiteral("t.md")), commented + "Outside.\n");
    KanbanCard* old = card(*view, QStringLiteral("todo"), QStringLiteral("Old"));
    ASSERT_TRUE(old);
    QTest::mouseDClick(old, Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
    auto* field = old->findChild<QLineEdit*>(QStringLiteral("kanbanCardTitleField"));
    ASSERT_TRUE(field->isVisible());
    EXPECT_EQ(field->text(), QStringLiteral("Old"));
    // The field opens with the old title; selecting it lets the typing replace it.
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("  New  "));
    QTest::keyClick(field, Qt::Key_Return);
    // The file has the new title without its spaces, and the line added outside since the index
    // was made.
    EXPECT_EQ(bytesOf(QStringLiteral("t.md")),
              "---\n# owner: me\ntype:  kanban-card\nstatus: todo\ntags: [a]\n---\n\nIntro\n# New\nText\nOutside.\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return titlesIn(*view, QStringLiteral("todo")) == QStringList{"New"}; }, 5000));

    // Escape writes nothing.
    KanbanCard* renamed = card(*view, QStringLiteral("todo"), QStringLiteral("New"));
    QTest::mouseDClick(renamed, Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
    field = renamed->findChild<QLineEdit*>(QStringLiteral("kanbanCardTitleField"));
    QTest::keyClicks(field, QStringLiteral("X"));
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_FALSE(field->isVisible());
    EXPECT_TRUE(bytesOf(QStringLiteral("t.md")).contains("# New\n"));
}

TEST_F(KanbanPluginViewTest, DeleteMovesTheCardToTheTestHomesTrash)
{
    writeNote(QStringLiteral("gone.md"), kanbanTodoCard);
    auto view = page();
    choose(card(*view, QStringLiteral("todo"), QStringLiteral("Write report")), QStringLiteral("Delete"));
    EXPECT_FALSE(QFileInfo::exists(vault.path(QStringLiteral("gone.md"))));
    // The freedesktop trash keeps deleted files under "files", so the note is found there with its
    // bytes unchanged.
    EXPECT_EQ(NotesTest::readFile(Trash::homeTrashPath() + QStringLiteral("/files/gone.md")), kanbanTodoCard);
    ASSERT_TRUE(QTest::qWaitFor([&] { return titlesIn(*view, QStringLiteral("todo")).isEmpty(); }, 5000));
}

TEST_F(KanbanPluginViewTest, ADeleteTheTrashRefusesKeepsTheCardAndSaysWhy)
{
    writeNote(QStringLiteral("kept.md"), kanbanTodoCard);
    auto view = page();
    // A file where the trash folder should be: the trash takes nothing.
    const QString trash = Trash::homeTrashPath();
    ASSERT_TRUE(QDir(trash).removeRecursively());
    NotesTest::writeFile(trash, "not a folder");
    choose(card(*view, QStringLiteral("todo"), QStringLiteral("Write report")), QStringLiteral("Delete"));
    // The blocking file is taken away again as soon as the delete has been tried, so that the path
    // is free for a trash folder once more.
    QFile::remove(trash);
    EXPECT_EQ(bytesOf(QStringLiteral("kept.md")), kanbanTodoCard);
    EXPECT_TRUE(appState.toastMessage().startsWith(QStringLiteral("The card \"Write report\" was not deleted: ")))
        << appState.toastMessage().toStdString();
    // The card stays on the board as well as on disk: it must not vanish before its file does.
    EXPECT_EQ(titlesIn(*view, QStringLiteral("todo")), QStringList{"Write report"});
}

TEST_F(KanbanPluginViewTest, TheDetailPanelSavesOnceAfterTypingPauses)
{
    writeNote(QStringLiteral("r.md"), kanbanTodoCard);
    auto view = page();
    KanbanDetailPanel* panel = openPanel(*view, QStringLiteral("todo"), QStringLiteral("Write report"));
    ASSERT_TRUE(panel->editor());
    EXPECT_EQ(panel->editor()->text(), QString::fromUtf8(kanbanTodoCard)) << "the whole file, front matter first";
    // Attached only after the panel is open, so it counts just the changes that follow from the
    // typing.
    QSignalSpy writes(db.get(), &MarkdownDB::documentChanged);
    typeAtEnd(panel, QStringLiteral("More."));
    EXPECT_TRUE(panel->editorState().hasPendingSave());
    EXPECT_EQ(bytesOf(QStringLiteral("r.md")), kanbanTodoCard) << "nothing written while typing";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !panel->editorState().hasPendingSave(); }, 5000));
    // The file ends with what was typed; the save adds no closing newline of its own.
    EXPECT_EQ(bytesOf(QStringLiteral("r.md")), kanbanTodoCard + "More.");
    // Five keys lead to a single change, as each key puts the save off and does not start one of
    // its own.
    EXPECT_EQ(writes.size(), 1);
    view->grab().save(MirelTest::screenshotPath(QStringLiteral("kanban-board-detail-panel")));
}

TEST_F(KanbanPluginViewTest, AChipClickIsNotUndoneByTheNextSave)
{
    writeNote(QStringLiteral("r.md"), kanbanTodoCard);
    auto view = page();
    KanbanDetailPanel* panel = openPanel(*view, QStringLiteral("todo"), QStringLiteral("Write report"));
    // Leaves a save waiting, so the click on the chip meets text that is not yet in the file.
    typeAtEnd(panel, QStringLiteral("A"));
    QTest::mouseClick(chip(panel, "kanbanStatusChip", QStringLiteral("Doing")), Qt::LeftButton);
    QByteArray expected = kanbanTodoCard + "A";
    expected.replace("status: todo", "status: doing");
    EXPECT_EQ(bytesOf(QStringLiteral("r.md")), expected) << "the typing is written first, then the status";
    ASSERT_TRUE(QTest::qWaitFor([&] { return titlesIn(*view, QStringLiteral("doing")) == QStringList{"Write report"}; }, 5000));
    QTest::mouseClick(chip(panel, "kanbanPriorityChip", QStringLiteral("3")), Qt::LeftButton);
    expected.replace("priority: 0", "priority: 3");
    EXPECT_EQ(bytesOf(QStringLiteral("r.md")), expected);
    // The editor must have taken over the status and priority the chips wrote. With the old front
    // matter still in its text, this save would put both back.
    typeAtEnd(panel, QStringLiteral("B"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !panel->editorState().hasPendingSave(); }, 5000));
    EXPECT_EQ(bytesOf(QStringLiteral("r.md")), expected + "B");
    // The chip's mark follows the note through the index, so it is waited for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return chip(panel, "kanbanStatusChip", QStringLiteral("Doing"))->property("current").toBool(); }, 5000));
}

TEST_F(KanbanPluginViewTest, ClosingAndSwitchingWriteThePendingSaveToItsOwnFile)
{
    writeNote(QStringLiteral("r.md"), kanbanTodoCard);
    QByteArray other = kanbanTodoCard;
    other.replace("Write report", "Other");
    writeNote(QStringLiteral("o.md"), other);
    auto view = page();
    KanbanDetailPanel* panel = openPanel(*view, QStringLiteral("todo"), QStringLiteral("Write report"));
    // This text is still unsaved when the panel changes to the other card.
    typeAtEnd(panel, QStringLiteral("one"));
    openPanel(*view, QStringLiteral("todo"), QStringLiteral("Other"));
    // Read without waiting: the switch itself writes the pending text, to the file it was typed
    // for. The next check makes sure that none of it went into the card now shown.
    EXPECT_EQ(bytesOf(QStringLiteral("r.md")), kanbanTodoCard + "one");
    EXPECT_EQ(bytesOf(QStringLiteral("o.md")), other);
    EXPECT_EQ(panel->editor()->text(), QString::fromUtf8(other));
    typeAtEnd(panel, QStringLiteral("two"));
    QTest::mouseClick(panel->findChild<QToolButton*>(QStringLiteral("kanbanDetailClose")), Qt::LeftButton);
    QCoreApplication::processEvents();
    // The close button must do the same as the switch, writing at once and to the file that was
    // open.
    EXPECT_EQ(bytesOf(QStringLiteral("o.md")), other + "two");
    EXPECT_EQ(bytesOf(QStringLiteral("r.md")), kanbanTodoCard + "one");
    EXPECT_FALSE(panel->isVisible());
}

TEST_F(KanbanPluginViewTest, AnOutsideEditDuringTypingIsMergedOrRefused)
{
    writeNote(QStringLiteral("r.md"), kanbanTodoCard);
    auto view = page();
    KanbanDetailPanel* panel = openPanel(*view, QStringLiteral("todo"), QStringLiteral("Write report"));
    // The typing leaves an empty line and then "Mine." at the very end, far from the front matter
    // line changed outside, so the two changes can be merged.
    typeAtEnd(panel, QStringLiteral("\nMine."));
    QByteArray outside = kanbanTodoCard;
    outside.replace("status: todo", "status: todo\nowner: ann");
    SaveTest::writeAsOtherProgram(vault.path(QStringLiteral("r.md")), outside);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !panel->editorState().hasPendingSave(); }, 5000));
    EXPECT_EQ(bytesOf(QStringLiteral("r.md")), outside + "\nMine.") << "merged";
    // The editor shows the merged text too; if it kept its old front matter, the next save would
    // take the owner line out again.
    EXPECT_EQ(panel->editor()->text(), QString::fromUtf8(outside + "\nMine."));

    // The same line changed on both sides: refused, the file keeps the other version.
    typeAtEnd(panel, QStringLiteral(" Again"));
    // The last line is now "Mine. Again" in the editor and "Theirs." in the file, two versions of
    // one line that cannot both be kept.
    QByteArray rival = outside + "\nTheirs.";
    SaveTest::writeAsOtherProgram(vault.path(QStringLiteral("r.md")), rival);
    // The pending save also ends when it is refused, so the file, the stopped state and the
    // message are what tell the two outcomes apart.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !panel->editorState().hasPendingSave(); }, 5000));
    EXPECT_EQ(bytesOf(QStringLiteral("r.md")), rival);
    EXPECT_TRUE(panel->editorState().isStopped());
    // The refused words stay in the editor, as they are nowhere else.
    EXPECT_TRUE(panel->editor()->text().endsWith(QStringLiteral("Mine. Again")));
    auto* problem = panel->findChild<QLabel*>(QStringLiteral("kanbanDetailProblem"));
    EXPECT_TRUE(problem->isVisible());
    EXPECT_TRUE(problem->text().startsWith(QStringLiteral("Not saved")));
    view->grab().save(MirelTest::screenshotPath(QStringLiteral("kanban-board-save-refused")));
}

// The card also open in a shade tab: the panel is one more view of the tab's
// document. A conflict with the words typed in the panel is settled there
// (the other program's text shown, the typed words in a conflict copy, the
// panel says where), and the panel's later keys still reach the file.
TEST_F(KanbanPluginViewTest, TheCardAlsoInATabSharesItsSessionThroughAConflict)
{
    writeNote(QStringLiteral("r.md"), kanbanTodoCard);
    // The tab is opened before the panel, so the panel joins a document that is already open
    // instead of being its only view.
    store->tabs().openTab(urlOf(QStringLiteral("r.md")));
    auto view = page();
    KanbanDetailPanel* panel = openPanel(*view, QStringLiteral("todo"), QStringLiteral("Write report"));
    typeAtEnd(panel, QStringLiteral("Mine."));
    QByteArray theirs = kanbanTodoCard;
    // The other program fills the same empty last line that the panel typed "Mine." into, which
    // makes it a conflict and not a merge.
    theirs.replace("First draft.\n", "First draft.\nTheirs.");
    SaveTest::writeAsOtherProgram(vault.path(QStringLiteral("r.md")), theirs);

    const auto copies = [this] {
        // The pattern matches the copy's name without its date and time, which depend on when the
        // test runs.
        return QDir(vault.path(QString())).entryList({QStringLiteral("r (conflict *")}, QDir::Files);
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return copies().size() == 1; }, 5000)) << "the typed words are kept nowhere";
    // The copy holds the whole note as the panel had it, not just the words in conflict.
    EXPECT_EQ(bytesOf(copies().first()), kanbanTodoCard + "Mine.");
    EXPECT_EQ(bytesOf(QStringLiteral("r.md")), theirs);
    EXPECT_EQ(panel->editor()->text(), QString::fromUtf8(theirs));
    auto* problem = panel->findChild<QLabel*>(QStringLiteral("kanbanDetailProblem"));
    EXPECT_TRUE(problem->isVisible());
    EXPECT_TRUE(problem->text().endsWith(copies().first())) << problem->text().toStdString();
    // Unlike the refused save of a card open only in the panel, this conflict is settled, so
    // saving goes on.
    EXPECT_FALSE(panel->editorState().isStopped());

    typeAtEnd(panel, QStringLiteral(" Later."));
    EXPECT_TRUE(QTest::qWaitFor([&] { return bytesOf(QStringLiteral("r.md")) == theirs + " Later."; }, 5000))
        << "a key after the conflict never reached the file: " << bytesOf(QStringLiteral("r.md")).toStdString();
    // The tab's text has the words typed in the panel, as both show one document.
    EXPECT_EQ(store->editingContent(), QString::fromUtf8(theirs + " Later."));
    view->grab().save(MirelTest::screenshotPath(QStringLiteral("kanban-board-shared-conflict")));
}

TEST_F(KanbanPluginViewTest, AnUnreadableCardIsNeverWritten)
{
    writeNote(QStringLiteral("r.md"), kanbanTodoCard);
    db->setRescanDelay(std::chrono::hours(1)); // the index keeps its record of the readable card
    auto view = page();
    // The bytes FF and FE do not occur in valid UTF-8, so the file cannot be read as text although
    // its front matter is intact.
    const QByteArray broken = "---\ntype: kanban-card\nstatus: todo\n---\n\n# Write report\n\xff\xfe bad bytes\n";
    SaveTest::writeAsOtherProgram(vault.path(QStringLiteral("r.md")), broken);
    KanbanDetailPanel* panel = openPanel(*view, QStringLiteral("todo"), QStringLiteral("Write report"));
    EXPECT_FALSE(panel->editorState().isLoaded());
    EXPECT_TRUE(panel->editor()->textView()->isReadOnly());
    EXPECT_TRUE(panel->findChild<QLabel*>(QStringLiteral("kanbanDetailProblem"))->isVisible());
    typeAtEnd(panel, QStringLiteral("x"));
    // Goes past the read-only editor and sets the text directly: the state behind it must refuse
    // as well, or the replacement would be saved over the bytes that could not be read.
    panel->editorState().setContent(QStringLiteral("replacement"));
    EXPECT_FALSE(panel->editorState().hasPendingSave());
    // Closing normally writes what is pending, so the file is compared only afterwards.
    QTest::mouseClick(panel->findChild<QToolButton*>(QStringLiteral("kanbanDetailClose")), Qt::LeftButton);
    EXPECT_EQ(bytesOf(QStringLiteral("r.md")), broken);
}

TEST_F(KanbanPluginViewTest, ExtractionNeverOverwritesAndCarriesTheLastTyping)
{
    writeNote(QStringLiteral("p/card.md"),
              "---\ntype: kanban-card\nstatus: todo\n---\n\n# Plan\n\nLine 1\n# Old heading\n## Sub\n");
    // The title "Plan" gives the stem "plan", which this note already has, so the extraction must
    // find another name.
    writeNote(QStringLiteral("p/plan.md"), "an older note\n");
    auto view = page();
    KanbanDetailPanel* panel = openPanel(*view, QStringLiteral("todo"), QStringLiteral("Plan"));
    typeAtEnd(panel, QStringLiteral("Typed")); // on the empty last line
    ASSERT_TRUE(panel->editorState().hasPendingSave());
    // Called with the last word still unsaved, so it has to work from the text in the editor and
    // not from the file.
    panel->extractToFile();
    EXPECT_EQ(bytesOf(QStringLiteral("p/plan.md")), "an older note\n");
    EXPECT_EQ(bytesOf(QStringLiteral("p/plan 2.md")), "# Plan\n\nLine 1\n# Old heading\n## Sub\nTyped\n");
    // The front matter and the heading stay and the rest becomes a link. It names "plan 2", the
    // name really given, as a link to "plan" would lead to the older note.
    EXPECT_EQ(bytesOf(QStringLiteral("p/card.md")), "---\ntype: kanban-card\nstatus: todo\n---\n\n# Plan\n\nSee [[plan 2]]\n");
    EXPECT_EQ(panel->editor()->text(), QString::fromUtf8(bytesOf(QStringLiteral("p/card.md"))));
    EXPECT_FALSE(panel->editorState().hasPendingSave()) << "the reload schedules no save";
    EXPECT_EQ(store->selectedURL(), urlOf(QStringLiteral("p/plan 2.md")));
    EXPECT_TRUE(panel->isVisible());
}

TEST_F(KanbanPluginViewTest, ExtractionKeepsTheCardWhenTheNoteCannotBeWritten)
{
    const QByteArray text = "---\ntype: kanban-card\nstatus: todo\n---\n\n# Plan\n\nLine 1\n";
    writeNote(QStringLiteral("locked/card.md"), text);
    auto view = page();
    KanbanDetailPanel* panel = openPanel(*view, QStringLiteral("todo"), QStringLiteral("Plan"));
    SaveTest::ReadOnlyFolder locked(vault.path(QStringLiteral("locked")));
    // Some users, such as root, may write in spite of the folder's permissions; the failure cannot
    // be brought about then, so the test is skipped.
    if (!locked.applied())
        GTEST_SKIP() << "the folder cannot be made read-only here";
    panel->extractToFile();
    // The folder is made writable again before the checks, so it is not left locked when one of
    // them fails.
    locked.release();
    // The card must keep its text until the new note exists; a link put in first would leave the
    // words in neither file.
    EXPECT_EQ(bytesOf(QStringLiteral("locked/card.md")), text);
    EXPECT_FALSE(QFileInfo::exists(vault.path(QStringLiteral("locked/plan.md"))));
    EXPECT_TRUE(appState.toastMessage().startsWith(QStringLiteral("The content of \"Plan\" was not extracted")))
        << appState.toastMessage().toStdString();
    EXPECT_FALSE(store->selectedURL() == urlOf(QStringLiteral("locked/plan.md")));
}

// Before the vault's first index is published the board claims nothing: a
// spinner stands in place of empty columns counting 0 cards, and the cards
// come with the index.
TEST_F(KanbanPluginViewTest, WhileTheFirstIndexIsBuiltASpinnerStandsInPlaceOfEmptyColumns)
{
    writeNote(QStringLiteral("a.md"), kanbanTodoCard);
    // A database of its own, beside the fixture's, whose first index is built in the background so
    // that the view can be made before it is published.
    MarkdownDB building({vault.url(QString())}, openDocuments, MarkdownDB::FirstIndex::inBackground);
    // Were the index already done, the spinner would rightly be absent and the checks below would
    // say nothing about the waiting state.
    ASSERT_TRUE(building.isIndexing());
    KanbanPluginView view(building, std::nullopt, Theme::light, BuiltinPageFactory::standardCardBoard(),
                          PageServices{*store, appState, {*prefs, imageLoader}});
    QWidget* columns = view.findChild<QWidget*>(QStringLiteral("kanbanColumns"));
    // isVisibleTo() asks whether the part would be seen if the view were shown. isVisible() would
    // be false for both parts here, as the view is shown only later.
    EXPECT_FALSE(columns->isVisibleTo(&view)) << "no empty columns while nothing is read";
    QWidget* waiting = view.findChild<QWidget*>(QStringLiteral("kanbanIndexingState"));
    ASSERT_TRUE(waiting);
    EXPECT_TRUE(waiting->isVisibleTo(&view));
    view.resize(1300, 640);
    view.show();
    // The view is not made again or told to reload; the spinner gives way to the columns when the
    // index is published.
    ASSERT_TRUE(QTest::qWaitFor([&] { return titlesIn(view, QStringLiteral("todo")) == QStringList{"Write report"}; }, 20000))
        << "the card comes with the index";
    EXPECT_EQ(view.findChild<QLabel*>(QStringLiteral("kanbanTotal"))->text(), QStringLiteral("1 cards"));
    EXPECT_TRUE(columns->isVisible());
    EXPECT_FALSE(waiting->isVisible());
}

// A card note's conflict copy (its holders keep text that could not go into
// the file beside it) copies the heading too: on the board it is marked as
// the copy it is, in the card and in the detail panel, never a second card
// passing for the first.
TEST_F(KanbanPluginViewTest, ACardsConflictCopyIsMarkedAsOne)
{
    writeNote(QStringLiteral("report.md"), kanbanTodoCard);
    // The name comes from the function that names real copies, so the test follows that form
    // instead of repeating it.
    const QString copyPath = NoteNaming::conflictCopyPath(vault.path(QStringLiteral("report.md")),
                                                          QDateTime(QDate(2026, 12, 17), QTime(10, 5)));
    // Both files have the same bytes, so only the file's name can tell the copy from the card.
    writeNote(QFileInfo(copyPath).fileName(), kanbanTodoCard);
    auto view = page();
    const QString copyTitle = QStringLiteral("Write report (conflict 2026-12-17 10.05)");
    QStringList titles = titlesIn(*view, QStringLiteral("todo"));
    // The two are equal in priority and heading, so their order on the board is not part of this
    // test.
    titles.sort();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Write report"), copyTitle}));
    // The URL is set directly, because a lookup by title would find two cards called "Write
    // report".
    view->state().setDetailURL(QUrl::fromLocalFile(copyPath));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->detailPanel()->isVisible(); }, 5000));
    // The panel's title is cut to its width, the mark's start in sight.
    const QString shown = view->detailPanel()->findChild<QLabel*>(QStringLiteral("kanbanDetailTitle"))->text();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Write report (conflict"))) << shown.toStdString();
}

} // namespace
