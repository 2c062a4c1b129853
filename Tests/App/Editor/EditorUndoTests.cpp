/*
 * Checks the editor's undo history through simulated key presses and direct view calls: how edits
 * group into steps, what text and selection a step brings back, and whose edits it covers. The
 * history belongs to the note's text rather than to one view, so a store editor and a document
 * editor of the same file undo each other's steps, and it survives the editors. Text arriving from
 * disk, by reload, merge or conflict choice, enters the same history. A note has to be opened
 * before an editor is built on it.
 */
#include "EditorTestFixture.h"

#include "MirelNotesCore/Editing/TableCommands.h"
#include "MirelNotesCore/Notes/DocumentRegistry.h"

namespace {

using EditorUndoTest = EditorFixture;

TEST_F(EditorUndoTest, TypingRunsAreOneStepUntilTheCaretMoves)
{
    openNote(QStringLiteral("a.md"), "start");
    EditorTextView& view = *storeEditor().textView();
    caret(view, 5);
    type(view, QStringLiteral(" abc"));
    // Moving the caret ends the run " abc", so "de" starts a new step although nothing else
    // happened in between.
    caret(view, 0);
    type(view, QStringLiteral("de"));
    // Deleting is not part of the typing run before it: the first undo below brings back only the
    // "e".
    QTest::keyClick(&view, Qt::Key_Backspace);
    EXPECT_EQ(view.text(), QStringLiteral("dstart abc"));

    QTest::keyClick(&view, Qt::Key_Z, Qt::ControlModifier); // the Backspace
    EXPECT_EQ(view.text(), QStringLiteral("destart abc"));
    view.undo(); // "de"
    EXPECT_EQ(view.text(), QStringLiteral("start abc"));
    EXPECT_EQ(view.selection(), TextSelection::caret(0));
    view.undo(); // " abc"
    EXPECT_EQ(view.text(), QStringLiteral("start"));
    EXPECT_EQ(view.selection(), TextSelection::caret(5));
    EXPECT_EQ(store->editingContent(), QStringLiteral("start"));
    QTest::keyClick(&view, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(view.text(), QStringLiteral("start abc"));
    // Redo puts the caret behind the restored text: 5 plus the four characters of " abc" is 9.
    EXPECT_EQ(view.selection(), TextSelection::caret(9));
}

TEST_F(EditorUndoTest, ACommandIsOneStepWithItsSelectionsRestored)
{
    openNote(QStringLiteral("a.md"), "a word here");
    EditorTextView& view = *storeEditor().textView();
    view.setSelection({2, 4});
    QTest::keyClick(&view, Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(view.text(), QStringLiteral("a **word** here"));
    // A selection is a start and a length. The word's 4 characters plus two markers of 2 make 8,
    // so the markers are selected too.
    EXPECT_EQ(view.selection(), (TextSelection{2, 8}));
    view.undo();
    EXPECT_EQ(view.text(), QStringLiteral("a word here"));
    EXPECT_EQ(view.selection(), (TextSelection{2, 4}));
    view.redo();
    EXPECT_EQ(view.selection(), (TextSelection{2, 8}));
}

TEST_F(EditorUndoTest, AMultiReplacementStepUndoesAtOnce)
{
    openNote(QStringLiteral("a.md"), "intro\n\n| a | b |\n|---|---|\n| 1 | 2 |\n\nend");
    EditorTextView& view = *storeEditor().textView();
    // The table starts at 7, after "intro" and two line breaks, so 9 is the "a" in the first
    // header cell.
    caret(view, 9);
    const QString before = view.text();
    ASSERT_TRUE(view.tableFullRange());
    const std::optional<EditStep> step = TableEditing::tableAddColumnLeft(view.text(), 9, view.tableFullRange());
    ASSERT_TRUE(step);
    // Each of the three table lines needs a new cell, so the step holds several separate
    // replacements. With a single one the checks below would prove nothing about grouping.
    ASSERT_GT(step->replacements.size(), 2u);
    QSignalSpy changes(&view, &EditorTextView::textDidChange);
    EXPECT_TRUE(view.applyStep(step));
    // Listeners hear of the whole step once, not once per replacement.
    EXPECT_EQ(changes.size(), 1);
    EXPECT_NE(view.text(), before);
    view.undo();
    EXPECT_EQ(view.text(), before);
    // One undo is enough to bring the stack back to its start.
    EXPECT_EQ(view.undoHandle().stack().index(), 0);
}

TEST_F(EditorUndoTest, AStoreEditorAndADocumentEditorShareOneHistory)
{
    openNote(QStringLiteral("a.md"), "shared");
    MarkdownEditorView& shade = storeEditor();
    const std::shared_ptr<SharedDocument> document = documents.document(vault.url(QStringLiteral("a.md")));
    ASSERT_NE(document, nullptr);
    MarkdownEditorView& sticky = documentEditor(document);
    // Comparing addresses shows that both views hold the very same history, not two that happen to
    // agree.
    EXPECT_EQ(&shade.textView()->undoHandle(), &sticky.textView()->undoHandle());

    caret(*sticky.textView(), 6);
    type(*sticky.textView(), QStringLiteral(" text"));
    EXPECT_EQ(shade.text(), QStringLiteral("shared text"));
    EXPECT_EQ(store->editingContent(), QStringLiteral("shared text"));
    caret(*shade.textView(), 0);
    type(*shade.textView(), QStringLiteral("> "));
    EXPECT_EQ(sticky.text(), QStringLiteral("> shared text"));
    // One step from each view, both on the one stack.
    EXPECT_EQ(shade.textView()->undoHandle().stack().count(), 2);

    shade.textView()->undo(); // the shade's own step
    EXPECT_EQ(sticky.text(), QStringLiteral("shared text"));
    shade.textView()->undo(); // the sticky's step, undone from the shade
    EXPECT_EQ(sticky.text(), QStringLiteral("shared"));
    EXPECT_EQ(shade.text(), QStringLiteral("shared"));
    EXPECT_EQ(document->text(), QStringLiteral("shared"));
    // Redo works across views as well: the sticky brings back a step that was undone from the
    // shade.
    sticky.textView()->redo();
    EXPECT_EQ(shade.text(), QStringLiteral("shared text"));
}

// The history must keep addressing the text it changed after the text was
// replaced from outside; each outside text is one step of its own.
TEST_F(EditorUndoTest, UndoAfterAReloadAMergeAndKeepTheirsStaysOnTheSharedText)
{
    openNote(QStringLiteral("a.md"), "alpha\nbeta\ngamma\n");
    MarkdownEditorView& editor = storeEditor();
    EditorTextView& view = *editor.textView();
    caret(view, 5);
    type(view, QStringLiteral("1"));
    // Saving first leaves nothing local to merge, so the outside change below is taken as a plain
    // reload.
    ASSERT_EQ(store->flushSave(), FlushResult::clean);

    // A reload: the file changed, nothing local is unsaved.
    writeFile(QStringLiteral("a.md"), "alpha1\nbeta\ngamma changed far below\n");
    NoteStoreTestAccess::checkOpenFile(*store);
    ASSERT_EQ(view.text(), QStringLiteral("alpha1\nbeta\ngamma changed far below\n"));
    view.undo();
    EXPECT_EQ(view.text(), QStringLiteral("alpha1\nbeta\ngamma\n"));
    view.undo();
    EXPECT_EQ(view.text(), QStringLiteral("alpha\nbeta\ngamma\n"));
    // The two redos replay the typing and then the reload. The text then equals the file again,
    // which gives the merge below a common starting point.
    view.redo();
    view.redo();
    EXPECT_EQ(view.text(), QStringLiteral("alpha1\nbeta\ngamma changed far below\n"));
    ASSERT_EQ(store->flushSave(), FlushResult::clean);

    // A merge: a local edit on the first line, another program's on the last.
    caret(view, 0);
    type(view, QStringLiteral("# "));
    writeFile(QStringLiteral("a.md"), "alpha1\nbeta\ngamma changed far below, twice\n");
    NoteStoreTestAccess::checkOpenFile(*store);
    ASSERT_EQ(view.text(), QStringLiteral("# alpha1\nbeta\ngamma changed far below, twice\n"));
    // The merged-in text is the newest step, so the first undo removes ", twice" and keeps the
    // local "# ". The second removes the local edit.
    view.undo();
    EXPECT_EQ(view.text(), QStringLiteral("# alpha1\nbeta\ngamma changed far below\n"));
    view.undo();
    EXPECT_EQ(view.text(), QStringLiteral("alpha1\nbeta\ngamma changed far below\n"));
    EXPECT_EQ(store->editingContent(), view.text());
}

TEST_F(EditorUndoTest, UndoAfterKeepTheirsStaysOnTheSharedText)
{
    // Both sides change the same line below, and in this mode the conflict stays open until
    // resolveConflict is called.
    prefs->setConflictResolutionMode(ConflictResolutionMode::alwaysAsk);
    openNote(QStringLiteral("a.md"), "one line\n");
    EditorTextView& view = *storeEditor().textView();
    caret(view, 8);
    type(view, QStringLiteral(" mine"));
    writeFile(QStringLiteral("a.md"), "one line theirs\n");
    NoteStoreTestAccess::checkOpenFile(*store);
    ASSERT_TRUE(store->mergeConflict());
    // Passing false takes the file's version. The local text is replaced but stays reachable as
    // the step before.
    store->resolveConflict(false);
    ASSERT_EQ(view.text(), QStringLiteral("one line theirs\n"));
    view.undo();
    EXPECT_EQ(view.text(), QStringLiteral("one line mine\n"));
    view.undo();
    EXPECT_EQ(view.text(), QStringLiteral("one line\n"));
    EXPECT_FALSE(view.undoHandle().stack().canUndo());
}

TEST_F(EditorUndoTest, TheHistoryOutlivesATabSwitch)
{
    writeFile(QStringLiteral("b.md"), "other");
    openNote(QStringLiteral("a.md"), "note");
    store->tabs().openTab(vault.url(QStringLiteral("a.md")));
    store->tabs().openTab(vault.url(QStringLiteral("b.md")));
    store->select(vault.url(QStringLiteral("a.md")));
    caret(*storeEditor().textView(), 4);
    // storeEditor() has just added its editor to the list, so back() is the one whose caret was
    // set.
    type(*editors.back()->textView(), QStringLiteral(" kept"));
    // With the editors dropped before the tab switch, the undo further down can only work if the
    // history is kept outside the views.
    editors.clear();
    store->select(vault.url(QStringLiteral("b.md")));
    store->select(vault.url(QStringLiteral("a.md")));
    ASSERT_EQ(store->editingContent(), QStringLiteral("note kept"));
    EditorTextView& view = *storeEditor().textView();
    view.undo();
    EXPECT_EQ(view.text(), QStringLiteral("note"));
    EXPECT_EQ(store->editingContent(), QStringLiteral("note"));
}

TEST_F(EditorUndoTest, TheMenusUndoAndCutReachTheHistoryAndTheWidening)
{
    openNote(QStringLiteral("a.md"), "x **bold**\n\nnext");
    EditorTextView& view = *storeEditor().textView();
    // 16 is the end of the text: 2 for "x ", 8 for the bold word with its markers, 2 line breaks
    // and 4 for "next".
    caret(view, 16);
    type(view, QStringLiteral("!"));
    // Calling by name looks the slot up in the meta-object, as a menu connected by name does, so
    // the view's own undo has to be reachable that way too.
    ASSERT_TRUE(QMetaObject::invokeMethod(&view, "undo"));
    EXPECT_EQ(view.text(), QStringLiteral("x **bold**\n\nnext"));

    QTextCursor selection = view.textCursor();
    selection.setPosition(4);
    selection.setPosition(14, QTextCursor::KeepAnchor); // the caret in the last paragraph
    view.setTextCursor(selection);
    view.fullRender();
    // Position 3 is the second opening asterisk. It has to be hidden here, since the widening of
    // the cut depends on markers the user cannot see.
    ASSERT_TRUE(view.styles().isHidden(3));
    ASSERT_TRUE(QMetaObject::invokeMethod(&view, "cut"));
    // Cutting just 4 to 14 would leave "x **xt". The hidden opening markers at 2 and 3 go as well,
    // so no half of a bold pair stays behind.
    EXPECT_EQ(view.text(), QStringLiteral("x xt"));
    view.undo();
    EXPECT_EQ(view.text(), QStringLiteral("x **bold**\n\nnext"));
}

} // namespace
