/*
 * Checks the two ways to edit a board's text beside its cards: the detail panel for one card's
 * body and the source editor for the whole file. Each test writes a note, opens it in a board
 * view, types into an editor and compares the bytes on disk. The panel gathers keystrokes and
 * hands them over after a delay, on a switch of cards or on closing, whereas the source editor's
 * text is expected in the file right after the keys. Both paths must leave the rest of the file as
 * it was, and a file changed elsewhere or not readable as text must not be overwritten.
 */
#include "App/PluginHost/PluginHostTestWorld.h"

#include "MirelNotes/BuiltinPages/BoardFile/BoardSourceEditor.h"
#include "MirelNotes/BuiltinPages/BoardFile/BoardFileCard.h"
#include "MirelNotes/BuiltinPages/BoardFile/BoardFileColumn.h"
#include "MirelNotes/BuiltinPages/BoardFile/BoardFileDetailPanel.h"
#include "MirelNotes/BuiltinPages/BoardFile/BoardFileView.h"
#include "MirelNotes/Editor/EditorTextView.h"
#include "MirelNotes/Editor/MarkdownEditorView.h"

#include "MirelNotesCore/Database/BoardDocument.h"

#include "Core/Notes/SaveTestSupport.h"

#include "Support/TestEnvironment.h"

#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

// The column titles serve the move buttons: one is too long for a label and one holds an
// ampersand. The text ends without a newline, so pressing Return at its end adds exactly one.
const QByteArray panelBoardFixture = "---\n\nkanban-plugin: board\n\n---\n\n## Todo\n\n- [ ] Alpha\n    alpha body\n"
                                     "- [ ] Beta\n    beta body\n\n\n## A rather long column\n\n\n## R&D\n\n\n\n"
                                     "%% kanban:settings\n```\n{\"kanban-plugin\":\"board\"}\n```\n%%";

// The board editor with its detail panel and source editor.
class BoardPanelAndSourceTest : public PluginHostTestWorld {
protected:
    // Writes the note before the view is built, because the view reads the file through the
    // database. Calling it again in one test replaces the earlier content of b.md.
    std::unique_ptr<BoardFileView> editor(const QByteArray& bytes = panelBoardFixture)
    {
        writeNote(QStringLiteral("b.md"), bytes);
        auto view = std::make_unique<BoardFileView>(
            *db, vault.url(QStringLiteral("b.md")), Theme::light,
            PageServices{*store, appState, {*prefs, imageLoader}});
        view->resize(1000, 520);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        return view;
    }
    QByteArray bytesOf(const QString& relative = QStringLiteral("b.md")) const
    {
        QFile file(vault.path(relative));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Card ids come from the parsed board, so tests look them up by title. The first match wins,
    // and an unknown title gives an empty id.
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
    // Opens the panel as a user would, through the card's own button. The columns that do not hold
    // the card return null from cardView() and are passed over.
    static BoardFileDetailPanel* select(BoardFileView& view, const QString& title)
    {
        const QString id = idOf(view, title);
        for (BoardFileColumn* column : view.columns()) {
            if (BoardFileCard* card = column->cardView(id))
                card->findChild<QToolButton*>(QStringLiteral("cardDetailButton"))->click();
        }
        return static_cast<BoardFileDetailPanel*>(view.detailPanel());
    }
    // Typing goes to the end of the text, so expected results are the old text plus the typed
    // characters. This holds for panel and source editor alike, as both wrap the same view.
    static void type(MarkdownEditorView* editor, const QString& text)
    {
        editor->textView()->setFocus();
        editor->textView()->moveCursor(QTextCursor::End);
        QTest::keyClicks(editor->textView(), text);
    }
    // Tests wait for this before typing into a panel: until loading is done, a change of text is
    // not yet taken as the user's edit. It returns void because ASSERT_TRUE needs a function
    // without a return value.
    static void loaded(BoardFileDetailPanel* panel) { ASSERT_TRUE(QTest::qWaitFor([&] { return panel->didLoad(); }, 2000)); }
};

TEST_F(BoardPanelAndSourceTest, OpeningWritesNothingAndAKeystrokeAfterTheGuardSaves)
{
    auto view = editor();
    BoardFileDetailPanel* panel = select(*view, QStringLiteral("Alpha"));
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->editor()->text(), QStringLiteral("alpha body"));
    loaded(panel);
    // Loading the body into the editor changes its text too. The file must still match byte for
    // byte, so that change may not count as an edit.
    EXPECT_EQ(bytesOf(), panelBoardFixture);
    type(panel->editor(), QStringLiteral("!"));
    // Keystrokes are handed back together, a moment after the last one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bytesOf().contains("    alpha body!\n"); }, 2000));
    // Once the text is in the file nothing may stay pending, or closing the view later would write
    // it a second time.
    EXPECT_FALSE(panel->hasPendingEdit());
    view->grab().save(MirelTest::screenshotPath(QStringLiteral("board-editor-panel")));
}

TEST_F(BoardPanelAndSourceTest, SwitchingCardsHandsTheWaitingEditToItsOwnCardOnly)
{
    auto view = editor();
    BoardFileDetailPanel* panel = select(*view, QStringLiteral("Alpha"));
    loaded(panel);
    type(panel->editor(), QStringLiteral("?"));
    // Makes sure the edit is still waiting when the card is switched. Had the delay already run
    // out, the test would not show that the switch itself hands it over.
    ASSERT_TRUE(panel->hasPendingEdit());
    MarkdownEditorView* first = panel->editor();
    BoardFileDetailPanel* same = select(*view, QStringLiteral("Beta"));
    EXPECT_EQ(same, panel);
    // Read at once, without a wait, so the switch has to write the waiting text before it returns.
    const QByteArray afterSwitch = bytesOf();
    EXPECT_TRUE(afterSwitch.contains("    alpha body?\n")) << afterSwitch.constData();
    EXPECT_TRUE(afterSwitch.contains("    beta body\n")) << afterSwitch.constData();
    // The panel stays the same object but gets a fresh editor for the new card. The old pointer is
    // only compared here, not followed, since its editor may be gone.
    EXPECT_NE(panel->editor(), first);
    EXPECT_EQ(panel->editor()->text(), view->document().board()->card(idOf(*view, QStringLiteral("Beta")))->body);
    loaded(panel);
    QTest::qWait(2 * BoardFileDetailPanel::flushDelayMs); // past the delay a waiting edit would be handed on
    // Loading Beta's text must not arm the delay again. Otherwise a mere visit to a card would
    // rewrite the board.
    EXPECT_EQ(bytesOf(), afterSwitch); // the new card's text is not handed back
}

TEST_F(BoardPanelAndSourceTest, ClosingTheEditorWritesWhatThePanelStillHolds)
{
    auto view = editor();
    BoardFileDetailPanel* panel = select(*view, QStringLiteral("Beta"));
    loaded(panel);
    type(panel->editor(), QStringLiteral("#"));
    ASSERT_TRUE(panel->hasPendingEdit());
    // Destroying the view is the last chance to save: no event loop turn follows that could run
    // the delayed hand-over.
    view.reset(); // the browser's back button, another board, or quitting
    // Typed at the end of the body: the blank lines after a card in the file
    // part it from the next column and were never part of its body.
    EXPECT_TRUE(bytesOf().contains("- [ ] Beta\n    beta body#\n")) << bytesOf().constData();
}

TEST_F(BoardPanelAndSourceTest, AfterExtractionTheEditorShowsTheLinkAndKeepsIt)
{
    auto view = editor();
    BoardFileDetailPanel* panel = select(*view, QStringLiteral("Alpha"));
    loaded(panel);
    // The menu's order matters to these tests: the first action extracts the card and the second
    // opens the board's source.
    QAction* extract = panel->findChild<QToolButton*>(QStringLiteral("panelMenu"))->menu()->actions().at(0);
    EXPECT_EQ(extract->text(), QStringLiteral("Extract to File"));
    extract->trigger();
    // The title becomes the new note's heading and the file name, in lower case. The body moves
    // there, and a link takes its place in the card.
    EXPECT_EQ(bytesOf(QStringLiteral("alpha.md")), "# Alpha\n\nalpha body\n");
    EXPECT_TRUE(store->openTabs().contains(vault.url(QStringLiteral("alpha.md"))));
    EXPECT_EQ(panel->editor()->text(), QStringLiteral("[[alpha]]"));
    loaded(panel);
    type(panel->editor(), QStringLiteral(" more"));
    // Typing after the extraction must build on the link. An editor still holding "alpha body"
    // would write the old text back over it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bytesOf().contains("    [[alpha]] more\n"); }, 2000));
}

TEST_F(BoardPanelAndSourceTest, MoveButtonsCutTitlesAndSendTheFullOne)
{
    auto view = editor();
    BoardFileDetailPanel* panel = select(*view, QStringLiteral("Beta"));
    QStringList labels;
    for (QPushButton* button : panel->findChildren<QPushButton*>(QStringLiteral("panelMoveButton")))
        labels.append(button->text());
    // Labels are cut to 12 characters, so "A rather long column" ends after "lon". The ampersand
    // is doubled because a button would read a single one as the mark of a shortcut key and not
    // draw it.
    EXPECT_EQ(labels, (QStringList{QStringLiteral("Todo"), QStringLiteral("A rather lon"), QStringLiteral("R&&D")}));
    // The cut counts characters as they are seen: twelve letters, each with its combining accent,
    // make 24 UTF-16 units. Counting units instead would keep six letters.
    EXPECT_EQ(BoardFileDetailPanel::moveLabel(QStringLiteral("e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301")).size(), 24);
    // The card's own column moves it to the top.
    panel->findChildren<QPushButton*>(QStringLiteral("panelMoveButton")).at(0)->click();
    EXPECT_EQ(view->document().board()->columns.at(0).cards.at(0).title, QStringLiteral("Beta"));
    // The panel is asked for again, since the move changed the board. Button 1 belongs to the
    // second column, where the card must arrive at the top, under its full title.
    static_cast<BoardFileDetailPanel*>(view->detailPanel())
        ->findChildren<QPushButton*>(QStringLiteral("panelMoveButton")).at(1)->click();
    EXPECT_EQ(view->document().board()->columns.at(1).cards.at(0).title, QStringLiteral("Beta"));
    // The written file must be exactly what the board in memory serializes to, so neither holds a
    // change the other lacks.
    EXPECT_EQ(bytesOf(), view->document().board()->serialize().toUtf8());
}

TEST_F(BoardPanelAndSourceTest, OpenBoardSourceOpensATabAndLeavesThePanel)
{
    auto view = editor();
    BoardFileDetailPanel* panel = select(*view, QStringLiteral("Alpha"));
    // The second menu action opens the file as an ordinary tab. The board view keeps its panel
    // open beside it, on the same object.
    panel->findChild<QToolButton*>(QStringLiteral("panelMenu"))->menu()->actions().at(1)->trigger();
    EXPECT_TRUE(store->openTabs().contains(vault.url(QStringLiteral("b.md"))));
    EXPECT_EQ(view->detailPanel(), panel);
    EXPECT_TRUE(panel->isVisible());
}

TEST_F(BoardPanelAndSourceTest, SourceEditsReachTheFileAndSurviveTheNextBoardChange)
{
    // Runs the same steps for both line endings, as an editor that normalizes them on load must
    // put the file's own kind back when it saves.
    for (const bool crlf : {false, true}) {
        SCOPED_TRACE(crlf ? "crlf" : "lf");
        QByteArray bytes = panelBoardFixture;
        if (crlf)
            bytes.replace("\n", "\r\n");
        auto view = editor(bytes);
        view->findChild<QToolButton*>(QStringLiteral("boardModeButton"))->click();
        auto* source = view->findChild<BoardSourceEditor*>();
        ASSERT_TRUE(source);
        // The editor shows plain line feeds in both passes, so the CRLF pass compares with the
        // unconverted fixture as well.
        EXPECT_EQ(source->editor()->text(), QString::fromUtf8(panelBoardFixture));
        source->editor()->textView()->setFocus();
        source->editor()->textView()->moveCursor(QTextCursor::End);
        QTest::keyClick(source->editor()->textView(), Qt::Key_Return);
        QTest::keyClicks(source->editor()->textView(), QStringLiteral("added"));
        // The Return key supplies the newline and the keys supply the word. In the CRLF pass the
        // new line break must be converted along with the old ones.
        QByteArray expected = panelBoardFixture + "\nadded";
        if (crlf)
            expected.replace("\n", "\r\n");
        EXPECT_EQ(bytesOf(), expected);
        if (!crlf) {
            view->grab().save(MirelTest::screenshotPath(QStringLiteral("board-editor-source")));
            // Leaving with the mode button reads the file again.
            view->findChild<QToolButton*>(QStringLiteral("boardModeButton"))->click();
        } else {
            view->findChild<QPushButton*>(QStringLiteral("boardSourceDone"))->click();
        }
        EXPECT_FALSE(view->isSourceMode());
        // The board was read again: the typed line is one it would drop, so
        // the next board change waits for the user instead of writing over it.
        EXPECT_TRUE(view->document().droppedLines().contains(QStringLiteral("added")));
        // The file stays as it is because the dropped line has not been accepted. The same call
        // after acceptance ends at "[x]", so the refused one left no hidden tick behind; otherwise
        // the second would have cleared it.
        view->document().toggleCard(idOf(*view, QStringLiteral("Alpha")));
        EXPECT_EQ(bytesOf(), expected);
        view->document().acceptDroppedLines();
        view->document().toggleCard(idOf(*view, QStringLiteral("Alpha")));
        EXPECT_TRUE(bytesOf().contains(crlf ? "- [x] Alpha\r\n" : "- [x] Alpha\n"));
    }
}

TEST_F(BoardPanelAndSourceTest, AnOutsideChangeIsMergedOrStopsTheWriting)
{
    auto view = editor();
    view->setSourceMode(true);
    auto* source = view->findChild<BoardSourceEditor*>();
    QByteArray outside = panelBoardFixture;
    // Changes a line far from the first one, where the test types, so the two edits do not overlap
    // and can be merged.
    outside.replace("beta body", "beta body from outside");
    SaveTest::writeAsOtherProgram(vault.path(QStringLiteral("b.md")), outside);
    source->editor()->textView()->setFocus();
    source->editor()->textView()->moveCursor(QTextCursor::Start);
    QTest::keyClicks(source->editor()->textView(), QStringLiteral("x"));
    // The keystroke's save finds the changed file and keeps both edits. The editor must then show
    // the merged text too, or its next save would undo the outside change.
    EXPECT_EQ(bytesOf(), "x" + outside);
    EXPECT_EQ(source->editor()->text(), QString::fromUtf8("x" + outside));
    // The same line changed on both sides: refused and no more writes.
    SaveTest::writeAsOtherProgram(vault.path(QStringLiteral("b.md")), "y" + outside);
    // The first line now differs on both sides: the file begins "yx---" and the editor "xz---". No
    // merge can keep both, so the outside version stays on disk and the editor stops taking edits.
    QTest::keyClicks(source->editor()->textView(), QStringLiteral("z"));
    EXPECT_EQ(bytesOf(), "y" + outside);
    EXPECT_FALSE(source->isWritable());
    EXPECT_FALSE(source->message().isEmpty());
}

TEST_F(BoardPanelAndSourceTest, AnUnreadableFileOpensReadOnlyAndKeepsItsBytes)
{
    // The byte 0xE9 followed by a newline is not valid UTF-8. Saving any decoded form of it would
    // change the file.
    const QByteArray latin1 = "## Todo\n\n- [ ] caf\xe9\n";
    writeNote(QStringLiteral("b.md"), latin1);
    bool doneCalled = false;
    // Builds the source editor without a board view around it, so the callback simply records the
    // call. Leaving has to work even when the editor is read-only.
    BoardSourceEditor source(*db, appState, {*prefs, imageLoader}, vault.url(QStringLiteral("b.md")), Theme::light,
                             [&] { doneCalled = true; });
    source.show();
    EXPECT_FALSE(source.isWritable());
    EXPECT_FALSE(source.message().isEmpty());
    QTest::keyClicks(source.editor()->textView(), QStringLiteral("typed"));
    source.findChild<QPushButton*>(QStringLiteral("boardSourceDone"))->click();
    EXPECT_TRUE(doneCalled);
    // Neither the typed keys nor the Done button may write, so the original byte survives.
    EXPECT_EQ(bytesOf(), latin1);
}

} // namespace
