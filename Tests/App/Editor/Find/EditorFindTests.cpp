/*
 * Exercises find and replace in an editor pane from the query to the screen. A query is put into
 * the shared app state and a notification is posted; the pane's editor then searches, writes the
 * match count and the one-based current index back to the state, selects the current match and
 * tints the visible ones. Replacing goes through the undo history and reports by toast. The cases
 * read the results from the state, the view's extra selections and, for tables drawn as grids, the
 * items of the last painted frame.
 */
#include "../EditorPaneTestFixture.h"

#include "MirelNotes/Drawing/TableGrid.h"
#include "MirelNotes/Editor/BackgroundStyler.h"
#include "MirelNotes/Editor/Find/EditorFindController.h"
#include "MirelNotes/Editor/Find/FindBarButton.h"
#include "MirelNotes/Editor/Find/FindReplaceBar.h"
#include "MirelNotes/Editor/Find/FindSearchField.h"
#include "MirelNotes/Ui/Notifications.h"
#include "MirelNotesCore/Notes/DocumentRegistry.h"
#include "MirelNotesCore/Rendering/StyleStore.h"
#include "MirelNotesCore/Rendering/TableInfo.h"
#include "Support/TestEnvironment.h"

#include <QScrollBar>
#include <QTextFrame>

#include <cmath>
#include <map>

namespace {

// The find bar drives the pane's editor only through notifications, as here.
class EditorFindTest : public EditorPaneFixture {
protected:
    // The state is filled before the post because the notification carries no query: whoever
    // handles it has to read the query from the state.
    void find(const QString& query)
    {
        appState->setShowFindBar(true);
        appState->setFindQuery(query);
        post(Notifications::findQueryChanged);
    }

    static void post(QLatin1String name) { NotificationCenter::defaultCenter().post(name); }

    // The find tints among the view's extra selections: (range, alpha in tenths).
    QList<std::pair<TextRange, int>> tints() const
    {
        QList<std::pair<TextRange, int>> found;
        for (const QTextEdit::ExtraSelection& selection : view().extraSelections()) {
            // Extra selections without a background cannot be tints and would only disturb the
            // counts.
            if (selection.format.background().style() == Qt::NoBrush)
                continue;
            // Rounding matters because a colour stores its alpha with limited precision: 0.3 may
            // come back slightly lower, and plain truncation would then give 2 instead of 3.
            found.append({TextRange{selection.cursor.selectionStart(), selection.cursor.selectionEnd()},
                          int(std::lround(selection.format.background().color().alphaF() * 10))});
        }
        return found;
    }
};

TEST_F(EditorFindTest, MatchesAreTintedOnTheDocumentAndTheCurrentOneSelected)
{
    openNotes({{QStringLiteral("a.md"), "Alpha beta alpha ALPHA aaa"}});
    // The caret stands inside the first "Alpha", whose start at 0 lies before it, so the search
    // goes on to the match at 11.
    caret(view(), 3);
    find(QStringLiteral("alpha"));
    EXPECT_EQ(appState->findMatchCount(), 3);
    EXPECT_EQ(appState->findCurrentIndex(), 2); // the first at or after the caret
    EXPECT_EQ(view().selection(), (TextSelection{11, 5}));
    // Tints are start and end, unlike the selection's start and length: {11, 5} above is {11, 16}
    // here. The current match has the stronger tint, 7 against 3, and case is ignored.
    EXPECT_EQ(tints(), (QList<std::pair<TextRange, int>>{{{0, 5}, 3}, {{11, 16}, 7}, {{17, 22}, 3}}));

    // Matches do not overlap: the first takes 23 to 25 of "aaa", and the single "a" left over is
    // too short.
    find(QStringLiteral("aa")); // one match in a run of three
    EXPECT_EQ(appState->findMatchCount(), 1);
    // An empty query matches nothing, and it also removes the tints of the query before it.
    find(QString());
    EXPECT_EQ(appState->findMatchCount(), 0);
    EXPECT_TRUE(tints().isEmpty());
}

TEST_F(EditorFindTest, SteppingWrapsAndCtrlGStepsFromTheEditor)
{
    openNotes({{QStringLiteral("a.md"), "one x two x three x"}});
    // The matches stand at 4, 10 and 18, and 19 is the end of the text, so none lies at or after
    // the caret.
    caret(view(), 19);
    find(QStringLiteral("x"));
    EXPECT_EQ(appState->findCurrentIndex(), 1); // past the last: the first
    post(Notifications::findPrevious);
    EXPECT_EQ(appState->findCurrentIndex(), 3);
    EXPECT_EQ(view().selection(), (TextSelection{18, 1}));
    post(Notifications::findNext);
    EXPECT_EQ(appState->findCurrentIndex(), 1);
    QTest::keyClick(&view(), Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(appState->findCurrentIndex(), 2);
    EXPECT_EQ(view().selection(), (TextSelection{10, 1}));
    // The strong tint moves along with the current match, here the second in text order.
    EXPECT_EQ(tints().at(1).second, 7);
    QTest::keyClick(&view(), Qt::Key_G, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(appState->findCurrentIndex(), 1);
}

TEST_F(EditorFindTest, CtrlFPrefillsTheQueryFromTheSelectionAndFocusesTheField)
{
    openNotes({{QStringLiteral("a.md"), "word and word"}});
    // Keyboard focus is given only in an active window, and the focus check below relies on it.
    pane->activateWindow();
    view().setFocus();
    // This is the second "word", 9 characters in, so the prefill comes from the selection and not
    // from the start of the text.
    view().setSelection({9, 4});
    QTest::keyClick(&view(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(appState->showFindBar());
    EXPECT_EQ(appState->findQuery(), QStringLiteral("word"));
    EXPECT_EQ(appState->findMatchCount(), 2);
    ASSERT_NE(pane->findBar(), nullptr);
    // The bar is there at once, but the focus may reach its field only after further events, hence
    // the wait.
    EXPECT_TRUE(QTest::qWaitFor([this] { return QApplication::focusWidget() == pane->findBar()->findField(); }));
    EXPECT_EQ(pane->findBar()->findField()->text(), QStringLiteral("word"));
}

TEST_F(EditorFindTest, EditingWithTheBarOpenRecountsWithoutMovingTheCaret)
{
    openNotes({{QStringLiteral("a.md"), "cat and cat\n"}});
    find(QStringLiteral("cat"));
    // The new "cat " goes in at 4 and ends at 8. A search that also selected would jump to the
    // match at 12, and the next key would overwrite it.
    caret(view(), 4);
    type(view(), QStringLiteral("cat "));
    EXPECT_EQ(view().text(), QStringLiteral("cat cat and cat\n"));
    EXPECT_EQ(appState->findMatchCount(), 3);
    EXPECT_EQ(view().selection(), TextSelection::caret(8)); // typing goes on where it was
    EXPECT_EQ(tints().size(), 3);
}

TEST_F(EditorFindTest, ReplaceOneAndReplaceAllAreSingleUndoSteps)
{
    openNotes({{QStringLiteral("a.md"), "a b a b a"}});
    find(QStringLiteral("a"));
    appState->setReplaceQuery(QStringLiteral("aa"));
    post(Notifications::replaceOne);
    EXPECT_EQ(view().text(), QStringLiteral("aa b a b a"));
    // The text now matches at 0, 1, 5 and 9. The first two lie inside the replacement, so the
    // third, at 5, becomes current. Stopping at 0 or 1 would make repeated replacing grow the same
    // word forever.
    EXPECT_EQ(appState->findCurrentIndex(), 3); // past the replacement, which holds the query
    EXPECT_EQ(view().selection(), (TextSelection{5, 1}));
    view().undo();
    EXPECT_EQ(view().text(), QStringLiteral("a b a b a"));

    find(QStringLiteral("a"));
    // A message already showing must give way to the result of the replacement.
    appState->toast(QStringLiteral("before"), 3);
    post(Notifications::replaceAll);
    // Occurrences are taken from the text as it was, so the new "aa" is not searched during the
    // same pass. Three matches become three pairs, which the search afterwards counts as 6.
    EXPECT_EQ(view().text(), QStringLiteral("aa b aa b aa")); // each occurrence once
    EXPECT_EQ(store->editingContent(), view().text());
    EXPECT_EQ(appState->toastMessage(), QStringLiteral("Made 3 replacements"));
    EXPECT_EQ(appState->findMatchCount(), 6); // the re-search finds the new text
    view().undo();
    EXPECT_EQ(view().text(), QStringLiteral("a b a b a"));
}

TEST_F(EditorFindTest, AReadOnlyEditorReplacesNothingAndShowsNoToast)
{
    openNotes({{QStringLiteral("a.md"), "a b a"}});
    // Searching still works in a read-only editor; the two replace notifications below must have
    // no effect.
    appState->setReadOnly(true);
    find(QStringLiteral("a"));
    appState->setReplaceQuery(QStringLiteral("z"));
    post(Notifications::replaceOne);
    post(Notifications::replaceAll);
    EXPECT_EQ(view().text(), QStringLiteral("a b a"));
    EXPECT_FALSE(appState->showToast());
    // The file itself is compared too, since an unwanted save would not show in the view.
    EXPECT_EQ(readFile(QStringLiteral("a.md")), QByteArray("a b a"));
}

TEST_F(EditorFindTest, OnlyThePanesEditorSearchesAndReplaces)
{
    openNotes({{QStringLiteral("a.md"), "x one x"}});
    // A sticky note on the same file (its shared document) and an editor of another text.
    const std::shared_ptr<SharedDocument> document = documents.document(vault.url(QStringLiteral("a.md")));
    ASSERT_TRUE(document);
    // This editor shows the same shared text as the pane, so it must follow the replacement
    // without performing one itself.
    MarkdownEditorView& sticky = documentEditor(document);
    MarkdownEditorView& other =
        show(std::make_unique<MarkdownEditorView>(*appState, textViews(), QStringLiteral("x other x"), EditorOptions{}));
    find(QStringLiteral("x"));
    appState->setReplaceQuery(QStringLiteral("xx"));
    post(Notifications::replaceAll);
    // If the sticky also reacted to the notification, each "x" would be doubled twice and end as
    // "xxxx".
    EXPECT_EQ(view().text(), QStringLiteral("xx one xx")); // once, not once per editor
    EXPECT_EQ(sticky.text(), QStringLiteral("xx one xx"));
    EXPECT_EQ(other.text(), QStringLiteral("x other x"));
    EXPECT_EQ(appState->toastMessage(), QStringLiteral("Made 2 replacements"));
    // Ctrl+G in the other editors steps nothing of theirs.
    const TextSelection before = other.textView()->selection();
    QTest::keyClick(other.textView(), Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(other.textView()->selection(), before);
}

TEST_F(EditorFindTest, OnlyMatchesOnScreenAreTintedWhileAllAreCounted)
{
    QByteArray text;
    for (int line = 0; line < 3000; ++line)
        text += "a match on line " + QByteArray::number(line) + "\n";
    openNotes({{QStringLiteral("long.md"), text}});
    find(QStringLiteral("match"));
    EXPECT_EQ(appState->findMatchCount(), 3000);
    const qsizetype shownAtTop = tints().size();
    // The exact number depends on the height of the view and the font, so only loose bounds are
    // checked: some tints, but far fewer than the 3000 matches.
    EXPECT_GT(shownAtTop, 0);
    EXPECT_LT(shownAtTop, 200);
    // The scroll range follows the idle-time layout a moment late: the
    // bottom is known once that is over.
    BackgroundStyler& styler = view().backgroundStyler();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !styler.isPending() && !styler.isLayoutPending(); }, 10'000));
    view().verticalScrollBar()->setValue(view().verticalScrollBar()->maximum());
    // Scrolling alone has to refresh the tints; no search notification is posted in between.
    const QList<std::pair<TextRange, int>> atBottom = tints();
    ASSERT_FALSE(atBottom.isEmpty());
    const qsizetype lastMatch = view().text().lastIndexOf(QStringLiteral("match"));
    EXPECT_EQ(atBottom.last().first, (TextRange{lastMatch, lastMatch + 5}));
    post(Notifications::findPrevious); // from the first match to the last, with the view following
    // The current index counts through the whole text, not through the matches on screen.
    EXPECT_EQ(appState->findCurrentIndex(), 3000);
    EXPECT_EQ(tints().last(), (std::pair<TextRange, int>{{lastMatch, lastMatch + 5}, 7}));
}

TEST_F(EditorFindTest, ClosingTheBarReturnsTheKeyboardAndClearsTheTints)
{
    openNotes({{QStringLiteral("a.md"), "tea and tea"}});
    pane->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(pane.get()));
    appState->setFindShowReplace(true);
    find(QStringLiteral("tea"));
    ASSERT_NE(pane->findBar(), nullptr);
    appState->toast(QStringLiteral("Made 2 replacements"), 30);
    // With the replace row already open, the bar gives the focus to the replace field, so closing
    // it really has to move the keyboard back to the text.
    ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::focusWidget() == pane->findBar()->replaceField(); }));
    EXPECT_EQ(tints().size(), 2);
    const QRect bar = pane->findBar()->geometry();
    // QRect's right() is the last column inside the rectangle. In a pane 800 wide that column is
    // 799, and a margin of 16 leaves 783.
    EXPECT_EQ(bar.right(), 800 - 1 - 16);
    EXPECT_EQ(bar.top(), 8);
    settle();
    EXPECT_TRUE(pane->grab().save(MirelTest::screenshotPath(QStringLiteral("editor-pane-find-bar-and-toast"))));

    QTest::mouseClick(pane->findBar()->button(QStringLiteral("xmark")), Qt::LeftButton);
    settle();
    // The pane drops the bar altogether instead of hiding it, so a pointer to the bar must not be
    // used after closing.
    EXPECT_EQ(pane->findBar(), nullptr);
    EXPECT_TRUE(tints().isEmpty());
    EXPECT_EQ(appState->findMatchCount(), 0);
    EXPECT_EQ(QApplication::focusWidget(), &view());
    type(view(), QStringLiteral("x"));
    EXPECT_TRUE(tints().isEmpty()); // editing afterwards tints nothing
}

// The table drawn as a grid at the text's start, none when there is none.
std::shared_ptr<const TableInfo> gridOf(const EditorTextView& view)
{
    // Runs cover the whole text, and one may carry no value, so the first run with a value
    // supplies the table.
    for (const StyleStore::Run& run : view.styles().enumerate(AttributeKey::tableRendered, {0, view.text().size()})) {
        if (run.value)
            return std::get<std::shared_ptr<const TableInfo>>(*run.value);
    }
    return nullptr;
}

// A match inside a table drawn as a grid is tinted on the cell text the grid
// draws, not on the clear text under the grid, which stands elsewhere: over
// the matched characters, in their row and column, and never among the
// text's own tints. An escaped pipe is the cell's text, as the grid shows it.
TEST_F(EditorFindTest, AMatchInADrawnTableIsTintedOnTheCellTheGridDraws)
{
    // The doubled backslash is one in the note, so the first header cell reads "a1 \| q1" in the
    // text and "a1 | q1" in the grid.
    const QString note = QStringLiteral("Intro\n\n| a1 \\| q1 | b1 |\n| --- | --- |\n| zz | q1 |\n\nq1 after\n");
    openNotes({{QStringLiteral("t.md"), note.toUtf8()}});
    // The match in this last paragraph becomes the current one, being the first at or after the
    // caret, so the selection stays out of the table.
    caret(view(), note.indexOf(QStringLiteral("q1 after")));
    find(QStringLiteral("q1"));
    ASSERT_EQ(appState->findMatchCount(), 3);
    const std::shared_ptr<const TableInfo> grid = gridOf(view());
    ASSERT_TRUE(grid);
    EXPECT_EQ(tints().size(), 1) << "only the match outside the table is tinted on the text";

    // Grabbing the viewport paints it, so the frame read below was drawn with the tints of this
    // search.
    QPixmap picture = view().viewport()->grab();
    EXPECT_TRUE(picture.save(MirelTest::screenshotPath(QStringLiteral("editor-find-match-in-table-grid"))));
    std::vector<QRectF> drawnTints;
    std::map<QString, QRectF> cellBoxes; // the drawn cell texts' boxes
    // In the table pass, fills are the tinted boxes and layouts are the cell texts. Keying the
    // boxes by text works because the four cells all differ; equal texts would overwrite each
    // other.
    for (const DrawItem* item : view().drawing().lastFrame().of(DrawPass::tables)) {
        if (item->kind == DrawItem::Kind::fill)
            drawnTints.push_back(item->path.boundingRect());
        if (item->kind == DrawItem::Kind::layout)
            cellBoxes[item->text] = item->rect;
    }
    ASSERT_EQ(drawnTints.size(), 2u) << "two rows: no stripes, one tint a match";
    ASSERT_EQ(cellBoxes.count(QStringLiteral("a1 | q1")), 1u) << "the escaped pipe drawn as a pipe, in one cell";
    ASSERT_EQ(cellBoxes.count(QStringLiteral("q1")), 1u);

    const double left = view().document()->rootFrame()->frameFormat().leftMargin();
    // The widths come from the grid itself, so the expected positions hold for whatever font the
    // cells are measured in.
    const std::vector<double> widths = grid->columnWidths(TableGrid::availableWidth(view().viewport()->width(), left));
    ASSERT_EQ(widths.size(), 2u);
    const QRectF headerCell = cellBoxes[QStringLiteral("a1 | q1")];
    const QRectF rowCell = cellBoxes[QStringLiteral("q1")];
    // Cell text starts 8 inside its column. The second column is further shifted by the full width
    // of the first.
    EXPECT_NEAR(headerCell.left(), left + 8, 0.5) << "the first column";
    EXPECT_NEAR(rowCell.left(), left + widths[0] + 8, 0.5) << "the second column";
    // Tints are expected in row order: the header's match first, then the one in the body row.
    const QRectF& inHeader = drawnTints[0];
    const QRectF& inRow = drawnTints[1];
    EXPECT_TRUE(headerCell.contains(inHeader)) << "on the drawn \"a1 | q1\"";
    // Five characters, "a1 | ", stand before a match of two, so the gap must be wider than the
    // tint. A tint at the start of the cell would fail here.
    EXPECT_GT(inHeader.left() - headerCell.left(), inHeader.width()) << "after the drawn \"a1 | \"";
    EXPECT_NEAR(inHeader.top(), headerCell.top(), 0.5);
    EXPECT_TRUE(rowCell.contains(inRow)) << "on the drawn \"q1\"";
    EXPECT_NEAR(inRow.left(), rowCell.left(), 0.5) << "the cell's text starts with the match";
    EXPECT_NEAR(inRow.top(), rowCell.top(), 0.5);
}

} // namespace
