/*
 * Drives the card board in the running shade with pointer and key events sent by xdotool, then
 * checks the widgets and the notes' bytes on disk. The base fixture writes two notes, makes the
 * shade over them and waits for the first index; the derived one replaces only the desktop, adding
 * a window manager by overriding startDesktop(). The tests open the board's tab and wait until the
 * cards are visible before taking screen positions, since a position taken earlier could point
 * elsewhere once the layout settles. A gesture is sent as one xdotool run, so its steps and pauses
 * keep their order.
 */
#include "MirelNotes/BuiltinPages/CardBoard/CardBoardState.h"
#include "MirelNotes/BuiltinPages/CardBoard/KanbanCard.h"
#include "MirelNotes/BuiltinPages/CardBoard/KanbanColumn.h"
#include "MirelNotes/BuiltinPages/CardBoard/KanbanDetailPanel.h"
#include "MirelNotes/BuiltinPages/CardBoard/KanbanPluginView.h"
#include "MirelNotes/Ui/AppState.h"

#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Settings/AppPreferences.h"

#include "Support/App/OpenboxSession.h"
#include "Support/App/ShadeRig.h"
#include "Support/App/X11TestClient.h"
#include "Support/Settle.h"
#include "Support/TempVault.h"
#include "Support/TestEnvironment.h"
#include "Support/XvfbApp.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <chrono>

using namespace std::chrono_literals;

namespace {

const QByteArray cardBoardTodoNote = "---\npriority: 1\nstatus: todo\ntags: [work]\ntype: kanban-card\n---\n\n# Ship the release\n\nNotes for the release.\n";

// The running shade over a vault of card notes, on a real X server.
class CardBoardOnX11 : public XvfbAppTest, protected ShadeRig<TempVault> {
protected:
    void SetUp() override
    {
        // The server is asked about only after the base set-up; when it is not ready, no vault
        // note and no shade is made.
        XvfbAppTest::SetUp();
        if (!serverReady())
            return;
        makePrefs(QStringLiteral("card.board.x11."));
        vault.write(QStringLiteral("ship.md"), cardBoardTodoNote);
        vault.write(QStringLiteral("later.md"), "---\nstatus: backlog\ntype: kanban-card\n---\n\n# Someday\n");
        const ShadeOptions options = startDesktop();
        makeShade(options);
        // A failed wait ends the set-up here, before the shade is expanded over an index that did
        // not come.
        ASSERT_NO_FATAL_FAILURE(waitForFirstIndex());
        // A session's shade slides open and takes the keyboard as it does on a desktop.
        controller->expandShade(options.session != PlatformSession::Kind::none);
        MirelTest::settle();
    }

    // The desktop the shade runs on, started before the shade is made, and
    // the shade's options for it: none, by default, so the shade opens and
    // closes without a window manager's help.
    virtual ShadeOptions startDesktop() { return quietOptions(); }

    // Opens the built-in card board's tab, as the sidebar's plug-ins tab does.
    KanbanPluginView* openBoardTab()
    {
        return openPluginTab<KanbanPluginView>(QStringLiteral("builtin.kanban"), QStringLiteral("Kanban Board"));
    }

    // Gives null for a status without a column, so a caller has to check the result unless the
    // status is one of the board's own.
    static KanbanColumn* columnOf(KanbanPluginView* page, const QString& status)
    {
        for (KanbanColumn* column : page->columns())
            if (column->column() == status)
                return column;
        return nullptr;
    }

    // xdotool runs beside the event loop: the drag loop has to see each step.
    static bool pointer(const QStringList& steps)
    {
        return XvfbApp::server()->xdotoolAlongside(steps);
    }

    static QStringList moveTo(QPoint at, const char* pause)
    {
        // Returns xdotool arguments, a move followed by a pause in seconds, so that calls can be
        // joined with + into one command line.
        return {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()), QStringLiteral("sleep"),
                QString::fromLatin1(pause)};
    }
};

TEST_F(CardBoardOnX11, ACardDraggedFromTodoToDoingChangesOnlyItsStatusLine)
{
    KanbanPluginView* page = openBoardTab();
    ASSERT_NE(page, nullptr) << "the card board is installed in the plug-in host";
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page->window()));
    KanbanColumn* todo = columnOf(page, QStringLiteral("todo"));
    KanbanColumn* doing = columnOf(page, QStringLiteral("doing"));
    ASSERT_TRUE(todo && doing);
    // The cards come after the page itself, so the list is awaited before first() is called on it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return todo->cards().size() == qsizetype(1); }, 5000));
    KanbanCard* card = todo->cards().first();
    ASSERT_TRUE(QTest::qWaitFor([&] { return card->isVisible() && doing->isVisible(); }, 5000));

    // Screen positions, taken only now that the card and the target column are both visible.
    const QPoint from = card->mapToGlobal(card->rect().center());
    const QPoint to = doing->mapToGlobal(doing->rect().center());
    QStringList steps = moveTo(from, "0.3");
    steps += {QStringLiteral("mousedown"), QStringLiteral("1"), QStringLiteral("sleep"), QStringLiteral("0.2")};
    // A short move with the button down comes first. Qt's default distance for starting a drag is
    // 10 pixels, and 15 is past it, so the drag can begin while the pointer is still over its own
    // card.
    steps += moveTo(from + QPoint(0, 15), "0.3");
    // A stop halfway gives the drag a move between the columns instead of one jump from card to
    // target.
    steps += moveTo((from + to) / 2, "0.4");
    steps += moveTo(to, "0.5");
    steps += {QStringLiteral("mouseup"), QStringLiteral("1"), QStringLiteral("sleep"), QStringLiteral("0.3")};
    ASSERT_TRUE(pointer(steps));
    QByteArray moved = cardBoardTodoNote;
    moved.replace("status: todo", "status: doing");
    // The file is awaited before the column, so a failure tells whether the write or the board's
    // update is what did not happen.
    ASSERT_TRUE(QTest::qWaitFor([&] { return vault.read(QStringLiteral("ship.md")) == moved; }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return doing->cards().size() == qsizetype(1); }, 5000));
    EXPECT_TRUE(todo->cards().isEmpty());
    EXPECT_FALSE(page->state().draggedDoc()) << "nothing stays recorded after the drop";

    // The detail panel, opened with the hover button of the card in full view.
    KanbanCard* someday = columnOf(page, QStringLiteral("backlog"))->cards().first();
    // The point is 14 pixels in from the top right corner, where the detail button appears.
    const QPoint corner = someday->mapToGlobal(QPoint(someday->width() - 14, 14));
    // The pointer enters the card at its centre and then goes to the corner. The click further
    // down is sent without a move, so it lands where this leaves the pointer.
    ASSERT_TRUE(pointer(moveTo(someday->mapToGlobal(someday->rect().center()), "0.3") + moveTo(corner, "0.3")));
    auto* detailButton = someday->findChild<QToolButton*>(QStringLiteral("kanbanCardDetailButton"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return detailButton->isVisible(); }, 5000)) << "shown on hover";
    controller->window().grab().save(MirelTest::screenshotPath(QStringLiteral("card-board-x11-hover")));
    ASSERT_TRUE(pointer({QStringLiteral("click"), QStringLiteral("1"), QStringLiteral("sleep"), QStringLiteral("0.3")}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->detailPanel()->isVisible(); }, 5000));
    MirelTest::settle();
    controller->window().grab().save(MirelTest::screenshotPath(QStringLiteral("card-board-x11-detail-panel")));
    EXPECT_EQ(vault.read(QStringLiteral("ship.md")), moved) << "opening the panel writes nothing";
}

TEST_F(CardBoardOnX11, ADragGivenUpOutsideTheColumnsLeavesNothingRecorded)
{
    KanbanPluginView* page = openBoardTab();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page->window()));
    KanbanColumn* backlog = columnOf(page, QStringLiteral("backlog"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return backlog->cards().size() == qsizetype(1); }, 5000));
    KanbanCard* card = backlog->cards().first();
    ASSERT_TRUE(QTest::qWaitFor([&] { return card->isVisible(); }, 5000));
    const QPoint from = card->mapToGlobal(card->rect().center());
    // Eight pixels below the page's top edge and halfway across, in the header above the columns,
    // where no column can take the drop.
    const QPoint header = page->mapToGlobal(QPoint(page->width() / 2, 8));
    QStringList steps = moveTo(from, "0.3");
    steps += {QStringLiteral("mousedown"), QStringLiteral("1"), QStringLiteral("sleep"), QStringLiteral("0.2")};
    steps += moveTo(from + QPoint(0, 15), "0.3");
    steps += moveTo(header, "0.5");
    steps += {QStringLiteral("mouseup"), QStringLiteral("1"), QStringLiteral("sleep"), QStringLiteral("0.3")};
    ASSERT_TRUE(pointer(steps));
    // The drag's end is awaited before draggedDoc() is read; read sooner, it could still name the
    // card in hand.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->state().isDragging(); }, 5000));
    EXPECT_FALSE(page->state().draggedDoc());
    EXPECT_EQ(vault.read(QStringLiteral("later.md")), "---\nstatus: backlog\ntype: kanban-card\n---\n\n# Someday\n");
}

// The running shade as a desktop has it: openbox gives the focus and the
// shade opens and closes on its own session's terms, so Escape rolls it up.
class CardBoardUnderAWindowManager : public CardBoardOnX11 {
protected:
    ShadeOptions startDesktop() override
    {
        // EXPECT and not ASSERT, because this function returns a value and a fatal assertion can
        // only be used where the return type is void.
        EXPECT_TRUE(startManagedDesktop(server().displayName(), client, openbox));
        ShadeOptions options;
        options.slideDuration = 60ms;
        // The session's real kind, not none, is also what makes the base set-up pass true to
        // expandShade().
        options.session = PlatformSession::kind();
        return options;
    }

    // The shade is closed while the test client and the window manager still exist; both are
    // members and go only with the fixture.
    void TearDown() override { closeShade(); }

    // Four conditions together, because a shade that is rolling up can still be visible: the app's
    // state, the controller, no slide under way, and the window itself.
    bool shadeIsDown() const
    {
        return appState.isShadeOpen() && controller->isOpen() && !controller->isAnimating()
               && controller->window().isVisible();
    }

    // Both are empty until startDesktop() hands them to startManagedDesktop(); the Escape check
    // below calls through the client.
    std::unique_ptr<X11TestClient> client;
    std::unique_ptr<OpenboxSession> openbox;
};

// Ten double-clicks in a row on a card, each followed by a key and Escape:
// the key lands in the title field every time, and Escape ends the edit
// without rolling the shade up. The hand varies: the key follows the
// double-click at once or a while after, and Escape the key likewise.
TEST_F(CardBoardUnderAWindowManager, EveryDoubleClickGivesTheTitleFieldTheKeys)
{
    // xdotool's keys go to whichever window has the keyboard, so the shade must be fully down and
    // active before the first round.
    ASSERT_TRUE(waitUntil([&] { return shadeIsDown() && controller->window().isActiveWindow(); }, 10000));
    KanbanPluginView* page = openBoardTab();
    ASSERT_NE(page, nullptr);
    KanbanColumn* todo = columnOf(page, QStringLiteral("todo"));
    ASSERT_NE(todo, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return todo->cards().size() == qsizetype(1); }, 5000));
    KanbanCard* card = todo->cards().first();
    ASSERT_TRUE(QTest::qWaitFor([&] { return card->isVisible(); }, 5000));
    auto* field = card->findChild<QLineEdit*>(QStringLiteral("kanbanCardTitleField"));
    ASSERT_NE(field, nullptr);
    const QPoint at = card->mapToGlobal(card->rect().center());
    ASSERT_TRUE(pointer(moveTo(at, "0.2")));
    // Round r waits pauses[r % 3] seconds before the key and the next entry before Escape: round 0
    // uses 0.02 and 0.3, round 1 uses 0.3 and 0.1, round 2 uses 0.1 and 0.02.
    const QStringList pauses{QStringLiteral("0.02"), QStringLiteral("0.3"), QStringLiteral("0.1")};
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        // The rounds type A to J, a new letter each, so text left from the round before cannot
        // pass for this one's.
        const QString key = QString(QChar(u'A' + round));
        const QString& pause = pauses[round % pauses.size()];
        // Two clicks 80 ms apart, well inside Qt's default double-click time of 400 ms. The key is
        // typed by the same run, so nothing but the chosen pause stands between them.
        ASSERT_TRUE(pointer({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
                             QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1"),
                             QStringLiteral("sleep"), pause, QStringLiteral("type"), key}));
        // The key must land behind the full title: the cursor is at its end, nothing is selected,
        // and the letter that Escape dropped last round is gone.
        ASSERT_TRUE(waitUntil([&] { return field->text() == QStringLiteral("Ship the release") + key; }))
            << "the field reads \"" << field->text().toStdString() << "\"; the keyboard was at "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing");
        if (round == 0)
            controller->window().grab().save(MirelTest::screenshotPath(QStringLiteral("card-board-x11-title-typed")));
        ASSERT_TRUE(pointer({QStringLiteral("sleep"), pauses[(round + 1) % pauses.size()], QStringLiteral("key"),
                             QStringLiteral("Escape")}));
        ASSERT_TRUE(waitUntil([&] { return !card->isEditingTitle(); })) << "Escape ended the edit";
        ASSERT_TRUE(client->caughtUp(xcb_window_t(controller->window().winId())));
        // The shade gets time to react before it is asked about; asked at once, a roll-up that had
        // not yet begun would go unseen.
        MirelTest::settle();
        ASSERT_TRUE(shadeIsDown()) << "Escape rolled the shade up";
    }
    EXPECT_EQ(vault.read(QStringLiteral("ship.md")), cardBoardTodoNote) << "Escape writes nothing";
}

} // namespace
