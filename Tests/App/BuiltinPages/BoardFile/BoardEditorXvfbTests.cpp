/*
 * Drives the board file editor with real keys, wheel and pointer, and checks both the document and
 * the bytes of the file behind it. The fixture builds the view on a database and a note store that
 * share one document registry. Body tests open a card's editor through its title field, type, and
 * then look for the indented text in the file. Drag tests sample the placeholder from a timer
 * while xdotool runs in its own process. Cards are found by title at each use, because ids and
 * card widgets can change when the board is read again.
 */
#include "App/PluginHost/PluginHostTestWorld.h"

#include "MirelNotes/BuiltinPages/BoardFile/BoardFileCard.h"
#include "MirelNotes/BuiltinPages/BoardFile/BoardFileColumn.h"
#include "MirelNotes/BuiltinPages/BoardFile/BoardFileView.h"
#include "MirelNotes/Editor/EditorTextView.h"
#include "MirelNotes/Editor/MarkdownEditorView.h"
#include "MirelNotes/Renderer/ImageLoader.h"

#include "MirelNotesCore/Database/BoardDocument.h"
#include "MirelNotesCore/Notes/DocumentRegistry.h"

#include "Support/Settle.h"
#include "Support/TestEnvironment.h"
#include "Support/XvfbApp.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>
#include <QTimer>

namespace {

const QByteArray xvfbBoardFixture = "---\n\nkanban-plugin: board\n\n---\n\n## Todo\n\n- [ ] One\n- [ ] Two\n- [ ] Three\n"
                                    "- [ ] Four\n\n\n## Done\n\n- [x] Five\n\n\n\n"
                                    "%% kanban:settings\n```\n{\"kanban-plugin\":\"board\"}\n```\n%%";

// The board editor in a window of its own on a real X server, dragged with the real pointer.
class BoardEditorOnX11 : public XvfbAppTest {
protected:
    void SetUp() override
    {
        XvfbAppTest::SetUp();
        // Without a server the members below stay null.
        if (!serverReady())
            return;
        QFile file(vault.path(QStringLiteral("Fixture.md")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(xvfbBoardFixture);
        file.close();
        // The database gets the same registry as the store further down, so both work on the same
        // open documents.
        db = std::make_unique<MarkdownDB>(QList<QUrl>{vault.url(QString())}, documents);
        // The fresh id, 32 hex digits without dashes, gives each test its own settings keys, so
        // that no preference carries over from another run.
        prefs = std::make_unique<AppPreferences>(MirelTest::settings(),
                                                 QStringLiteral("board.editor.") + QUuid::createUuid().toString(QUuid::Id128));
        // Built after the preferences, whose defaults and address it takes.
        store = std::make_unique<NoteStore>(MirelTest::settings(), prefs->defaults(), 0, prefs.get(), documents);
        view = std::make_unique<BoardFileView>(*db, vault.url(QStringLiteral("Fixture.md")), Theme::light,
                                                    PageServices{*store, appState, {*prefs, imageLoader}});
        // Fixed size and place, since the pointer is steered in screen coordinates; positions are
        // usable once the window is exposed and settled.
        view->resize(760, 460);
        view->move(0, 0);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        MirelTest::settle();
    }

    // Gives the first card with this title, or an empty id when there is none. Ids are not kept
    // between calls, since a board read anew can give a card another one.
    QString idOf(const QString& title) const
    {
        for (const BoardFile::Column& c : view->document().board()->columns) {
            for (const BoardFile::Card& card : c.cards) {
                if (card.title == title)
                    return card.id;
            }
        }
        return {};
    }
    QStringList titlesIn(int column) const
    {
        QStringList titles;
        for (const BoardFile::Card& card : view->document().board()->columns.at(column).cards)
            titles.append(card.title);
        return titles;
    }
    // Columns that do not hold the card give null and are passed over. For an unknown title the
    // test is marked as failed but runs on with the point (0, 0).
    QPoint centreOf(const QString& title) const
    {
        for (BoardFileColumn* c : view->columns()) {
            if (BoardFileCard* card = c->cardView(idOf(title)))
                return card->mapToGlobal(QPoint(card->width() / 2, card->height() / 2));
        }
        ADD_FAILURE() << "no card " << title.toStdString();
        return {};
    }
    // The aim for dropping a card at the end of a column: in the fixture's Done column it leads to
    // slot 1, below Five.
    QPoint endStripOf(int column) const
    {
        QWidget* strip = view->columns().at(column)->findChild<QWidget*>(QStringLiteral("columnEndStrip"));
        return strip->mapToGlobal(strip->rect().center());
    }

    // Drags with the real pointer while the event loop runs, noting the slot
    // each column's placeholder showed and taking one screenshot mid-drag.
    std::optional<qsizetype> drag(const QPoint& from, const QPoint& to, int targetColumn, const QString& screenshot)
    {
        // Each stage is a move plus a pause of 0.15 s, all joined into the arguments of one
        // xdotool process.
        const auto at = [](const QPoint& p) { return QStringList{QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y()), QStringLiteral("sleep"), QStringLiteral("0.15")}; };
        QStringList steps = at(from);
        steps += {QStringLiteral("mousedown"), QStringLiteral("1"), QStringLiteral("sleep"), QStringLiteral("0.2")};
        // Small first step, midpoint, just above the target, target: the view gets several moves
        // with the button held, as from a hand.
        steps += at(from + QPoint(0, 12));
        steps += at((from + to) / 2);
        steps += at(to - QPoint(0, 2));
        steps += at(to);
        // The pointer rests before the release, so that the timer can note the slot at the final
        // place.
        steps += {QStringLiteral("sleep"), QStringLiteral("0.3"), QStringLiteral("mouseup"), QStringLiteral("1")};
        std::optional<qsizetype> shown;
        bool shot = false;
        QTimer watch;
        watch.setInterval(20);
        // The lambda writes to locals by reference. The timer is declared after them and so is
        // destroyed, with its connection, before they are.
        QObject::connect(&watch, &QTimer::timeout, [&] {
            // Guards the at() below while the board has too few columns.
            if (view->columns().size() <= targetColumn)
                return;
            if (const std::optional<qsizetype> slot = view->columns().at(targetColumn)->placeholderSlot()) {
                // Overwritten at each tick that sees a slot, so the last one before the drop is
                // returned; it stays empty if no placeholder showed.
                shown = slot;
                if (!shot && !screenshot.isEmpty()) {
                    view->grab().save(MirelTest::screenshotPath(screenshot));
                    shot = true;
                }
            }
        });
        watch.start();
        QProcess xdotool;
        xdotool.start(QStringLiteral("xdotool"), steps);
        // Polled, not blocked on, because the drag is handled by this same thread's event loop.
        EXPECT_TRUE(waitUntil([&] { return xdotool.state() == QProcess::NotRunning; }, 15000));
        // The release may still be queued when xdotool ends, so the drop is awaited on its own.
        EXPECT_TRUE(waitUntil([&] { return !view->shared().drag.draggedCardID; }, 5000));
        MirelTest::settle();
        return shown;
    }

    // An unreadable file gives no bytes, so a poll that looks for text in it simply tries again.
    QByteArray fileBytes() const
    {
        QFile file(vault.path(QStringLiteral("Fixture.md")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Null for an unknown title, and also for a card whose widget has not been made because it is
    // out of sight.
    BoardFileCard* cardNamed(const QString& title) const
    {
        for (BoardFileColumn* c : view->columns()) {
            if (BoardFileCard* card = c->cardView(idOf(title)))
                return card;
        }
        return nullptr;
    }
    // The names are X key names such as "Return" or "Escape". They go to whichever window has the
    // focus, so the view must be active first.
    bool keys(const QStringList& names) const
    {
        const bool sent = server().xdotool(QStringList{QStringLiteral("key")} + names);
        MirelTest::settle();
        return sent;
    }
    bool type(const QString& text) const
    {
        const bool sent = server().xdotool({QStringLiteral("type"), text});
        MirelTest::settle();
        return sent;
    }

    // The window active, Return in a card's title field: its body editor
    // opens (on one open task for a card without a body) and takes the keys.
    MarkdownEditorView* openBodyEditor(const QString& title)
    {
        // xdotool sends keys to the focused window; without activation Return would go elsewhere.
        view->activateWindow();
        if (!waitUntil([this] { return QApplication::activeWindow() == view.get(); }))
            return nullptr;
        BoardFileCard* card = cardNamed(title);
        if (!card)
            return nullptr;
        card->startTitleEditing();
        MirelTest::settle();
        if (!keys({QStringLiteral("Return")}))
            return nullptr;
        // Looks the card up again on each poll instead of keeping the pointer from above, so a
        // card made anew in the meantime is still found.
        const auto editor = [this, title]() -> MarkdownEditorView* {
            BoardFileCard* now = cardNamed(title);
            return now && now->isEditingBody() ? now->bodyEditor() : nullptr;
        };
        // An open editor is not enough: until its text view has the focus, typed characters could
        // land in another widget.
        if (!waitUntil([&] { return editor() && QApplication::focusWidget() == editor()->textView(); }))
            return nullptr;
        return editor();
    }

    // The order of these members matters when they are destroyed, from last to first: the view
    // goes before the database and the store, and these go before the registry and the preferences
    // they were given.
    TempVault vault;
    AppState appState;
    ImageLoader imageLoader;
    std::unique_ptr<AppPreferences> prefs;
    DocumentRegistry documents;
    std::unique_ptr<NoteStore> store;
    std::unique_ptr<MarkdownDB> db;
    std::unique_ptr<BoardFileView> view;
};

// Cut off at the column's bottom, the editor of the last card hid its "Save"
// row, and no scrolling brought it into sight.
TEST_F(BoardEditorOnX11, ACardsBodyEditorIsInSightWithItsSaveRow)
{
    MarkdownEditorView* editor = openBodyEditor(QStringLiteral("Four"));
    ASSERT_NE(editor, nullptr);
    BoardFileCard* card = cardNamed(QStringLiteral("Four"));
    auto* save = card->findChild<QPushButton*>(QStringLiteral("cardSaveBody"));
    ASSERT_NE(save, nullptr);
    // visibleRegion() leaves out what parent widgets clip. It spans the button's whole rectangle
    // only if no edge is cut off.
    const bool inSight = waitUntil([&] { return save->visibleRegion().boundingRect() == save->rect(); });
    // Saved before the check, so that a failure leaves its picture behind.
    view->grab().save(MirelTest::screenshotPath(QStringLiteral("board-card-body-editor")));
    ASSERT_TRUE(inSight) << "the Save row shows " << save->visibleRegion().boundingRect().height() << " of "
                         << save->height() << " rows; visible " << save->isVisible();
    EXPECT_EQ(editor->visibleRegion().boundingRect(), editor->rect()) << "the whole editor is in sight";
    ASSERT_TRUE(type(QStringLiteral("milk")));
    // The position is mapped after typing, since the text can change the layout.
    ASSERT_TRUE(server().xdotool({QStringLiteral("mousemove"), QString::number(save->mapToGlobal(save->rect().center()).x()),
                                  QString::number(save->mapToGlobal(save->rect().center()).y()), QStringLiteral("click"),
                                  QStringLiteral("1")}));
    // The new body started as an open task, so "milk" completes that line, which is stored
    // indented by four spaces below its card.
    ASSERT_TRUE(waitUntil([this] { return fileBytes().contains("- [ ] Four\n    - [ ] milk\n"); }))
        << fileBytes().toStdString();
}

// However the editor is left, the typed body reaches the file: each way on
// a card of its own, whose new body starts as one open task.
TEST_F(BoardEditorOnX11, LeavingABodyEditorAnyWaySavesWhatWasTyped)
{
    // The order counts. Closing the board leaves no view, and the next round builds one; hiding it
    // leaves a view that is not shown again, so that way comes last.
    const std::vector<std::tuple<const char*, QString, std::function<void()>>> ways{
        {"Escape", QStringLiteral("One"), [this] { ASSERT_TRUE(keys({QStringLiteral("Escape")})); }},
        {"focus to another card's title", QStringLiteral("Two"), [this] {
             // Editing Five's title takes the focus from the open body without a key or a click on
             // the board.
             cardNamed(QStringLiteral("Five"))->startTitleEditing();
             MirelTest::settle();
         }},
        {"the board closed", QStringLiteral("Three"), [this] {
             view.reset();
             MirelTest::settle();
         }},
        {"the board hidden (another tab)", QStringLiteral("Four"), [this] {
             view->hide();
             MirelTest::settle();
         }},
    };
    for (const auto& [name, title, leave] : ways) {
        SCOPED_TRACE(name);
        // Follows the closed board: the new view reads the same file through the same database and
        // store.
        if (!view) {
            view = std::make_unique<BoardFileView>(*db, vault.url(QStringLiteral("Fixture.md")), Theme::light,
                                                        PageServices{*store, appState, {*prefs, imageLoader}});
            view->resize(760, 460);
            view->show();
        }
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        const QString word = QStringLiteral("typed ") + title;
        ASSERT_NE(openBodyEditor(title), nullptr);
        ASSERT_TRUE(type(word));
        leave();
        // For One this is "- [ ] One", then a line with four spaces and "- [ ] typed One". Having
        // the title in the text shows that a body was saved under its own card.
        const QByteArray saved = ("- [ ] " + title + "\n    - [ ] " + word + "\n").toUtf8();
        EXPECT_TRUE(waitUntil([&] { return fileBytes().contains(saved); })) << fileBytes().toStdString();
        // A closed board has no shared state left to ask; otherwise no body may still be noted as
        // being edited.
        if (view) {
            EXPECT_TRUE(view->shared().editingBodies.isEmpty());
        }
    }
}

// Another program adds a card above the one being edited, so every id read
// anew moves on: the open text follows its card, and a save merges both.
TEST_F(BoardEditorOnX11, ABoardChangedOutsideWhileABodyIsOpenLosesNeitherSide)
{
    ASSERT_NE(openBodyEditor(QStringLiteral("Three")), nullptr);
    ASSERT_TRUE(type(QStringLiteral("eggs")));
    QByteArray outside = fileBytes();
    // Zero goes in right below the heading, which moves Three from position 2 to 3 while its
    // editor is open.
    outside.replace("## Todo\n\n", "## Todo\n\n- [ ] Zero\n");
    QFile file(vault.path(QStringLiteral("Fixture.md")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(outside);
    file.close();
    // A change of another card saves the board: the outside line is merged in.
    cardNamed(QStringLiteral("Five"))->findChild<QToolButton*>(QStringLiteral("cardCheckbox"))->click();
    MirelTest::settle();
    ASSERT_TRUE(fileBytes().contains("- [ ] Zero\n")) << fileBytes().toStdString();
    // Fetched again after the merge, as the widget from before may have been replaced.
    BoardFileCard* three = cardNamed(QStringLiteral("Three"));
    ASSERT_NE(three, nullptr);
    ASSERT_TRUE(three->isEditingBody()) << "the editor stays open on its card";
    // The editor holds the body without the card's indentation, which is added when it is written:
    // compare the four spaces looked for in the file below.
    EXPECT_EQ(three->bodyEditor()->text(), QStringLiteral("- [ ] eggs"));
    three->commitBody();
    MirelTest::settle();
    EXPECT_TRUE(fileBytes().contains("- [ ] Zero\n")) << fileBytes().toStdString();
    EXPECT_TRUE(fileBytes().contains("- [ ] Three\n    - [ ] eggs\n")) << fileBytes().toStdString();
    // The merge must go through without a message to the user.
    EXPECT_TRUE(view->lastMessage().isEmpty()) << view->lastMessage().toStdString();
}

TEST_F(BoardEditorOnX11, ADragWithinAColumnLandsWhereThePlaceholderShowed)
{
    const std::optional<qsizetype> shown =
        drag(centreOf(QStringLiteral("One")), centreOf(QStringLiteral("Four")), 0, QStringLiteral("board-editor-x11-mid-drag"));
    // One still counts while it is dragged, so slot 3 is the gap above Four; after it is taken out
    // of slot 0, it lands at index 2.
    ASSERT_EQ(shown, 3) << "the placeholder stood above Four";
    EXPECT_EQ(titlesIn(0), (QStringList{QStringLiteral("Two"), QStringLiteral("Three"), QStringLiteral("One"), QStringLiteral("Four")}));
    QFile file(vault.path(QStringLiteral("Fixture.md")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Compares the saved bytes with the document, so a drop that changed only the memory would
    // fail.
    EXPECT_EQ(file.readAll(), view->document().board()->serialize().toUtf8());
}

TEST_F(BoardEditorOnX11, ADragBetweenColumnsLandsWhereThePlaceholderShowed)
{
    const std::optional<qsizetype> shown = drag(centreOf(QStringLiteral("Two")), endStripOf(1), 1, QString());
    // Done holds Five at slot 0, so the end is slot 1. Nothing is taken out of this column, so the
    // card's index is 1 too.
    ASSERT_EQ(shown, 1) << "the placeholder stood below Five";
    EXPECT_EQ(titlesIn(1), (QStringList{QStringLiteral("Five"), QStringLiteral("Two")}));
    EXPECT_EQ(titlesIn(0), (QStringList{QStringLiteral("One"), QStringLiteral("Three"), QStringLiteral("Four")}));
    // Nothing stays folded or armed after the drop.
    for (BoardFileColumn* c : view->columns())
        EXPECT_FALSE(c->placeholderSlot());
}

// A long column makes its cards as they scroll into sight: one made late,
// reached with the wheel, drags to the other column like any other.
TEST_F(BoardEditorOnX11, ACardScrolledIntoSightLateDragsWithTheRealPointer)
{
    // Cards 0 to 149, far more than fit into a window 460 pixels high, so Card 120 starts well out
    // of sight.
    QByteArray bytes = "## Todo\n\n";
    for (int at = 0; at < 150; ++at)
        bytes += "- [ ] Card " + QByteArray::number(at) + "\n";
    bytes += "\n\n## Done\n\n- [x] Five\n";
    QFile file(vault.path(QStringLiteral("Fixture.md")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    // The view already shows the fixture's board; the button makes it read the longer file.
    view->findChild<QToolButton*>(QStringLiteral("boardReloadButton"))->click();
    MirelTest::settle();
    BoardFileColumn* todo = view->columns().at(0);
    // A precondition of the test: if the card existed already, the late making of cards would not
    // be covered.
    ASSERT_EQ(cardNamed(QStringLiteral("Card 120")), nullptr) << "not made while out of sight";
    QWidget* viewport = todo->findChild<QScrollArea*>()->viewport();
    // Wheel turns go to what lies under the pointer, so it is held over the middle of the column's
    // scroll area.
    const QPoint over = viewport->mapToGlobal(viewport->rect().center());
    const auto inSight = [&] {
        BoardFileCard* card = cardNamed(QStringLiteral("Card 120"));
        // The whole card must lie inside the viewport, measured in the viewport's coordinates;
        // with just a strip showing, its centre could be out of the pointer's reach.
        return card && viewport->rect().contains(QRect(card->mapTo(viewport, QPoint(0, 0)), card->size()));
    };
    // Button 5 is one wheel notch down on X11. Scrolling stops at the first notch that shows the
    // card, and the limit of 200 ends the loop if it does not come up. Settling each time lets new
    // cards be made before the next look.
    for (int notch = 0; notch < 200 && !inSight(); ++notch) {
        ASSERT_TRUE(server().xdotool({QStringLiteral("mousemove"), QString::number(over.x()), QString::number(over.y()),
                                      QStringLiteral("click"), QStringLiteral("5")}));
        MirelTest::settle();
    }
    ASSERT_TRUE(inSight());
    drag(centreOf(QStringLiteral("Card 120")), endStripOf(1), 1, QString());
    EXPECT_EQ(titlesIn(1), (QStringList{QStringLiteral("Five"), QStringLiteral("Card 120")}));
    // 150 cards less the one moved away.
    EXPECT_EQ(titlesIn(0).size(), 149);
    EXPECT_FALSE(titlesIn(0).contains(QStringLiteral("Card 120")));
    EXPECT_EQ(fileBytes(), view->document().board()->serialize().toUtf8());
}

} // namespace
