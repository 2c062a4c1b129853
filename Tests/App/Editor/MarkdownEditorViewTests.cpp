#include "EditorTestFixture.h"

#include "MirelNotesCore/History/ThreeWayMerge.h"
#include "MirelNotesCore/Notes/DocumentRegistry.h"
#include "MirelNotesCore/Notes/SharedDocument.h"

#include <QScrollBar>

namespace {

using EditorBindingTest = EditorFixture;

TEST_F(EditorBindingTest, TypingReachesTheDocumentTheBindingAndTheStoreWithOneRenderEach)
{
    openNote(QStringLiteral("a.md"), "# Title\n\nbody");
    MarkdownEditorView& editor = storeEditor();
    EditorTextView& view = *editor.textView();
    caret(view, 14);
    QSignalSpy edited(&editor, &MarkdownEditorView::textEdited);
    QSignalSpy renders(&view, &EditorTextView::rendered);
    type(view, QStringLiteral(" text"));
    EXPECT_EQ(view.text(), QStringLiteral("# Title\n\nbody text"));
    EXPECT_EQ(view.document()->toRawText(), QStringLiteral("# Title\u2029\u2029body text"));
    EXPECT_EQ(store->editingContent(), view.text());
    ASSERT_EQ(edited.size(), 5);
    EXPECT_EQ(edited.last().at(0).toString(), view.text());
    EXPECT_EQ(renders.size(), 5);
}

TEST_F(EditorBindingTest, ReturnContinuesAListAsOneChange)
{
    openNote(QStringLiteral("a.md"), "- one");
    MarkdownEditorView& editor = storeEditor();
    EditorTextView& view = *editor.textView();
    caret(view, 5);
    QSignalSpy edited(&editor, &MarkdownEditorView::textEdited);
    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_EQ(store->editingContent(), QStringLiteral("- one\n- "));
    EXPECT_EQ(view.selection(), TextSelection::caret(8));
    EXPECT_EQ(edited.size(), 1);
    // Shift-Return outside a table takes the same path: no line separator.
    QTest::keyClick(&view, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(store->editingContent(), QStringLiteral("- one\n"));
    EXPECT_FALSE(view.text().contains(QChar::LineSeparator));
}

TEST_F(EditorBindingTest, ShellKeysOfLinesAndBackticks)
{
    struct Case {
        const char* label;
        QString text;
        TextSelection selection;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QString expected;
        TextSelection expectedSelection;
    };
    const QList<Case> cases{
        {"tab indents a list item", QStringLiteral("- a"), TextSelection::caret(3), Qt::Key_Tab, {},
         QStringLiteral("  - a"), TextSelection::caret(5)},
        {"shift-tab outdents", QStringLiteral("  - a"), TextSelection::caret(5), Qt::Key_Backtab, Qt::ShiftModifier,
         QStringLiteral("- a"), TextSelection::caret(3)},
        {"keypad enter continues a quote", QStringLiteral("> q"), TextSelection::caret(3), Qt::Key_Enter,
         Qt::KeypadModifier, QStringLiteral("> q\n> "), TextSelection::caret(6)},
        {"a backtick pairs", QStringLiteral("ab"), TextSelection::caret(1), Qt::Key_QuoteLeft, {},
         QStringLiteral("a``b"), TextSelection::caret(2)},
        {"a backtick wraps a selection", QStringLiteral("word"), TextSelection{0, 4}, Qt::Key_QuoteLeft, {},
         QStringLiteral("`word`"), TextSelection::caret(6)},
    };
    for (const Case& test : cases) {
        openNote(QStringLiteral("a.md"), test.text.toUtf8());
        MarkdownEditorView& editor = storeEditor();
        EditorTextView& view = *editor.textView();
        view.setSelection(test.selection);
        QTest::keyClick(&view, test.key, test.modifiers);
        EXPECT_EQ(view.text(), test.expected) << test.label;
        EXPECT_EQ(store->editingContent(), test.expected) << test.label;
        EXPECT_EQ(view.selection(), test.expectedSelection) << test.label;
        // Saved before the next case writes the note anew: a save still
        // waiting would be merged with that text, as any outside change is.
        EXPECT_EQ(store->flushSave(), FlushResult::clean) << test.label;
        editors.clear();
    }
}

TEST_F(EditorBindingTest, AnOutsideChangeAboveTheCaretKeepsTheCaretOnItsTextAndTheScroll)
{
    QString text;
    for (int line = 0; line < 200; ++line)
        text += QStringLiteral("line number %1 of the note\n").arg(line);
    openNote(QStringLiteral("a.md"), text.toUtf8());
    MarkdownEditorView& editor = storeEditor();
    EditorTextView& view = *editor.textView();
    const qsizetype target = text.indexOf(QStringLiteral("line number 150")) + 5;
    caret(view, target);
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum() / 2);
    const int scroll = view.verticalScrollBar()->value();
    QSignalSpy edited(&editor, &MarkdownEditorView::textEdited);

    const QString inserted = QStringLiteral("a new first line\n");
    store->setEditingContent(inserted + text);
    EXPECT_EQ(view.text(), inserted + text);
    EXPECT_EQ(view.selection(), TextSelection::caret(target + inserted.size()));
    EXPECT_EQ(view.verticalScrollBar()->value(), scroll);
    EXPECT_EQ(edited.size(), 0); // an outside change is not written back
}

// A sticky note's editor given another holder's text: a caret outside the
// changed text keeps its place on the text it was on, also inside a run of
// one character (a held key), where the sixty characters before the caret
// are found earlier in the run, and when the change also ends the note with a
// line break, or when the line written above begins as the caret's word does,
// or when one outside text writes a line at the top and one at the end (the
// smallest change then spans the caret); a caret in text the change took away
// goes after what replaced it, unless the other version keeps the start of
// the caret's last line and ends the note with a line break: the caret then
// stays on that line.
TEST_F(EditorBindingTest, AnOutsideChangeKeepsACaretOutsideItOnItsOwnText)
{
    const QString run(70, u'x');
    const QString words = QStringLiteral("the words typed here are the user's, long enough to hold the caret");
    struct Case {
        const char* name;
        QString before;
        qsizetype caret;
        QString after;
        qsizetype expected;
    };
    const QList<Case> cases{
        {"a line above a run", QStringLiteral("# K\n\n") + run, 5 + 70, QStringLiteral("# K\n\nmilk\n") + run, 10 + 70},
        {"a line below the caret in a run", QStringLiteral("# K\n\n") + run, 5 + 65,
         QStringLiteral("# K\n\n") + run + QStringLiteral("\nmilk"), 5 + 65},
        {"a line taken out above", QStringLiteral("# K\n\nmilk\n") + run, 10 + 70, QStringLiteral("# K\n\n") + run, 5 + 70},
        {"the caret's line replaced", QStringLiteral("# K\n\ntea\n"), 8, QStringLiteral("# K\n\ncoffee\n"), 11},
        {"a line above and a final line break", QStringLiteral("# K\n\n") + run, 5 + 70,
         QStringLiteral("# K\n\nmilk\n") + run + QStringLiteral("\n"), 10 + 70},
        {"a final line break after the caret's word", QStringLiteral("# K\n\ntea"), 8,
         QStringLiteral("# K\n\nmilk\ntea\n"), 13},
        {"the caret's last line kept without its last word, and a final line break",
         QStringLiteral("# K\n\ntea cake"), 13, QStringLiteral("# K\n\nmilk\ntea\n"), 13},
        {"the caret's last line replaced, and a final line break", QStringLiteral("# K\n\ntea\ncake"), 13,
         QStringLiteral("# K\n\ntea\nbiscuits\n"), 18},
        {"a line above that starts with the caret's word", QStringLiteral("# K\n\ntea"), 8,
         QStringLiteral("# K\n\nteal\ntea"), 13},
        {"a line below that starts with the caret's word", QStringLiteral("# K\n\ntea"), 8,
         QStringLiteral("# K\n\ntea\ntea cup"), 8},
        {"a line at the top and one at the end", QStringLiteral("# K\nP16 writer line\n\n") + words
         + QStringLiteral("\nP17 writer line\n"), 21 + words.size(),
         QStringLiteral("# K\nP18 writer line\nP16 writer line\n\n") + words
         + QStringLiteral("\nP17 writer line\nP19 writer line\n"), 37 + words.size()},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const auto document = std::make_shared<SharedDocument>(vault.url(QStringLiteral("k.md")), row.before);
        EditorTextView& view = *documentEditor(document).textView();
        caret(view, row.caret);
        document->setText(row.after);
        ASSERT_EQ(view.text(), row.after);
        EXPECT_EQ(view.selection(), TextSelection::caret(row.expected));
    }
}

// Another program rewrites its lines around the line the user is typing (its
// steady writes in place, merged into the editor between two keys): the
// caret stays in the user's line, so the keys that follow finish it, in the
// shade's editor and in a sticky note's. Taken as one change, the edits
// above and below the caret swallowed the caret's line, and the caret went to
// the end of the other program's last line, where the rest of the word
// landed.
TEST_F(EditorBindingTest, KeysAroundAMergeStayInTheLineTheUserTypesIn)
{
    struct Case {
        const char* name;
        QString before; // the file and the editor, the caret before "body"
        QString theirs; // the other program's version of `before`
    };
    const QList<Case> cases{
        {"its lines right above and below rewritten", QStringLiteral("# K\nW1\nbody\nW2\n"),
         QStringLiteral("# K\nW1r2\nbody\nW2r3\n")},
        {"a line added at the top and one rewritten below", QStringLiteral("# K\nW1\nbody\nW2\n"),
         QStringLiteral("# K\nW0\nW1\nbody\nW2r3\n")},
        {"its line above taken out, one added at the end", QStringLiteral("# K\nW1\nbody\nW2\n"),
         QStringLiteral("# K\nbody\nW2\nW3\n")},
    };
    const QString typedFirst = QStringLiteral("L051s t");
    const QString typedThen = QStringLiteral("yped words here");
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const qsizetype body = row.before.indexOf(QStringLiteral("body"));
        QString expected = row.theirs;
        expected.insert(expected.indexOf(QStringLiteral("body")), typedFirst + typedThen + u'\n');

        const auto document = std::make_shared<SharedDocument>(vault.url(QStringLiteral("k.md")), row.before);
        EditorTextView& sticky = *documentEditor(document).textView();
        caret(sticky, body);
        type(sticky, typedFirst);
        const MergeResult stickyMerge = ThreeWayMerge::merge(row.before, document->text(), row.theirs);
        ASSERT_TRUE(stickyMerge.isClean());
        document->setText(stickyMerge.text());
        type(sticky, typedThen);
        QTest::keyClick(&sticky, Qt::Key_Return);
        EXPECT_EQ(document->text().toStdString(), expected.toStdString()) << "in a sticky note";

        openNote(QStringLiteral("a.md"), row.before.toUtf8());
        EditorTextView& shade = *storeEditor().textView();
        caret(shade, body);
        type(shade, typedFirst);
        const MergeResult shadeMerge = ThreeWayMerge::merge(row.before, store->editingContent(), row.theirs);
        ASSERT_TRUE(shadeMerge.isClean());
        store->setEditingContent(shadeMerge.text());
        type(shade, typedThen);
        QTest::keyClick(&shade, Qt::Key_Return);
        EXPECT_EQ(store->editingContent().toStdString(), expected.toStdString()) << "in the shade";
        EXPECT_EQ(store->flushSave(), FlushResult::clean);
        editors.clear();
    }
}

TEST_F(EditorBindingTest, NoBreakSpacesAndLineSeparatorsSurviveByteForByte)
{
    const QByteArray bytes = QStringLiteral("a\u00a0b\u2028c\u202fd\nend").toUtf8();
    openNote(QStringLiteral("a.md"), bytes);
    MarkdownEditorView& editor = storeEditor();
    EditorTextView& view = *editor.textView();
    EXPECT_EQ(view.text(), QString::fromUtf8(bytes));
    caret(view, view.text().size());
    type(view, QStringLiteral("!"));
    EXPECT_EQ(store->flushSave(), FlushResult::clean);
    EXPECT_EQ(readFile(QStringLiteral("a.md")), bytes + "!");
}

TEST_F(EditorBindingTest, AMixedEndingNoteOpensReadOnlyLoopsNeverAndStaysByteIdentical)
{
    const QByteArray bytes = "one\r\ntwo\nthree\rfour";
    openNote(QStringLiteral("a.md"), bytes);
    MarkdownEditorView& editor = storeEditor();
    EditorTextView& view = *editor.textView();
    EXPECT_TRUE(editor.isForcedReadOnly());
    EXPECT_TRUE(view.isReadOnly());
    EXPECT_TRUE(appState->showToast());
    EXPECT_TRUE(appState->toastMessage().contains(QStringLiteral("read-only")));

    QSignalSpy edited(&editor, &MarkdownEditorView::textEdited);
    QSignalSpy renders(&view, &EditorTextView::rendered);
    store->setEditingContent(store->editingContent()); // the store announces an equal value
    caret(view, 2);
    type(view, QStringLiteral("xyz"));
    QTest::keyClick(&view, Qt::Key_Backspace);
    EXPECT_EQ(edited.size(), 0);
    EXPECT_EQ(renders.size(), 0);
    EXPECT_EQ(store->editingContent(), QString::fromUtf8(bytes));
    EXPECT_EQ(store->flushSave(), FlushResult::clean);
    EXPECT_EQ(readFile(QStringLiteral("a.md")), bytes);
}

TEST_F(EditorBindingTest, ResizeBurstsGiveOneRender)
{
    openNote(QStringLiteral("a.md"), "| a | b |\n|---|---|\n| 1 | 2 |\n");
    MarkdownEditorView& editor = storeEditor();
    EditorTextView& view = *editor.textView();
    view.setResizeRenderDelay(0);
    QCoreApplication::processEvents();
    QSignalSpy renders(&view, &EditorTextView::rendered);
    for (int width = 500; width < 600; width += 10) {
        editor.resize(width, 480);
        QCoreApplication::sendPostedEvents();
    }
    EXPECT_EQ(renders.size(), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return renders.size() >= 1; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(renders.size(), 1);
}

TEST_F(EditorBindingTest, LeavingTheFirstLineIsToldOncePerLeave)
{
    openNote(QStringLiteral("a.md"), "# Title\nsecond\nthird");
    MarkdownEditorView& editor = storeEditor();
    EditorTextView& view = *editor.textView();
    QList<qsizetype> leaves;
    editor.onLeaveLine1 = [&leaves](qsizetype at) { leaves.append(at); };
    caret(view, 3);
    caret(view, 5); // within line 1
    caret(view, 17); // line 3
    caret(view, 10); // line 2
    caret(view, 2);
    caret(view, 12);
    EXPECT_EQ(leaves, QList<qsizetype>({17, 12}));
    EXPECT_FALSE(view.isOnLine1());
}

TEST_F(EditorBindingTest, SelectHeadingAndRestoredCaret)
{
    openNote(QStringLiteral("a.md"), "# New note\nbody");
    EditorCreation heading;
    heading.selectHeading = true;
    MarkdownEditorView& first = storeEditor({}, std::move(heading));
    EXPECT_EQ(first.textView()->selection(), (TextSelection{2, 8}));
    EXPECT_TRUE(first.textView()->isOnLine1());
    EditorCreation restore;
    restore.restoreCursor = 999;
    MarkdownEditorView& second = storeEditor({}, std::move(restore));
    EXPECT_EQ(second.textView()->selection(), TextSelection::caret(15));
    EXPECT_FALSE(second.textView()->isOnLine1());
}

TEST_F(EditorBindingTest, TheTableIsRealignedOncePerEntryAsOneUndoStep)
{
    const QByteArray table = "intro\n\n| Name | Qty |\n|-|:-:|\n| apple | 3 |\n\nafter";
    openNote(QStringLiteral("a.md"), table);
    MarkdownEditorView& editor = storeEditor();
    EditorTextView& view = *editor.textView();
    caret(view, 2);
    QSignalSpy edited(&editor, &MarkdownEditorView::textEdited);
    caret(view, 11); // into the table
    const QString aligned = QStringLiteral("intro\n\n| Name  | Qty |\n| ----- | :-: |\n| apple | 3   |\n\nafter");
    EXPECT_EQ(view.text(), aligned);
    EXPECT_EQ(edited.size(), 1);
    caret(view, 31); // another row of the same table: nothing more
    EXPECT_EQ(edited.size(), 1);
    caret(view, view.text().size()); // out of the table
    view.undo(); // the caret goes back into the table, which stays as it was
    EXPECT_EQ(view.text(), QString::fromUtf8(table));
    EXPECT_EQ(store->editingContent(), QString::fromUtf8(table));
    caret(view, 31);
    EXPECT_EQ(view.text(), QString::fromUtf8(table));
    caret(view, view.text().size());
    caret(view, 11); // back in: re-aligned once more
    EXPECT_EQ(view.text(), aligned);
    EXPECT_EQ(store->editingContent(), aligned);
}

TEST_F(EditorBindingTest, AOneCharacterEditInALongNotePushesOnlyTheChangedBlocks)
{
    QString text;
    while (text.size() < 100 * 1024)
        text += QStringLiteral("A paragraph with **bold** and `code` in it, number %1.\n\n").arg(text.size());
    openNote(QStringLiteral("a.md"), text.toUtf8());
    MarkdownEditorView& editor = storeEditor();
    EditorTextView& view = *editor.textView();
    caret(view, text.size() / 2);
    QCoreApplication::processEvents();
    type(view, QStringLiteral("x"));
    EXPECT_GE(view.renderTarget().adapter().lastPushedBlocks(), 1);
    EXPECT_LE(view.renderTarget().adapter().lastPushedBlocks(), 8);
    EXPECT_GT(view.document()->blockCount(), 2000);
}

} // namespace
