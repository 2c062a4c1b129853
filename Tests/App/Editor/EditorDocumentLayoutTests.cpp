// The editor's document layout lays out only the paragraphs an edit touched.
// Its answers are checked against Qt's own document layout given the same
// text, block formats, layout formats (hidden runs included) and page: every
// paragraph's rectangle and line positions, and hit tests over a grid of
// points, after each edit of a table of edits.
#include "EditorTestFixture.h"

#include "MirelNotes/Editor/BackgroundStyler.h"
#include "MirelNotes/Editor/EditorDocumentLayout.h"
#include "Support/App/ImageDifference.h"
#include "Support/TestEnvironment.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>

#include <functional>

// Rectangles in failure messages as numbers.
static void PrintTo(const QRectF& rect, std::ostream* out)
{
    *out << "(" << rect.x() << ", " << rect.y() << " " << rect.width() << "x" << rect.height() << ")";
}

static void PrintTo(const QSizeF& size, std::ostream* out)
{
    *out << size.width() << "x" << size.height();
}

namespace {

const QString fixtureNote = QStringLiteral(
    "# A heading\n\n"
    "Some **bold** text with *emphasis*, a [link](https://example.org) and `code`, long enough to wrap "
    "over more than one line in a narrow editor, with more words after it.\n\n"
    "## Second heading\n\n"
    "- [x] A finished task\n- [ ] An open task with a longer description that wraps over the line end\n"
    "1. first\n2. second\n\n"
    "> A quoted line with *text*.\n\n"
    "| Name | Value |\n|---|---|\n| a | **b** |\n\n"
    "```swift\nlet x = 1\nlet y = 2\n```\n\n"
    "\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd right to left\n\n"
    "Last line with a no\u00a0break space\u2028and a line separator.");

// The fixture note again and again: a note taller than a few screens.
QString repeatedFixture(int copies)
{
    QString text;
    for (int n = 0; n < copies; ++n)
        text += fixtureNote + QStringLiteral("\n\n");
    return text;
}

// Qt's layout over a copy of the editor's document: same text, formats,
// root frame and page, and the layout formats the renderer pushed.
std::unique_ptr<QTextDocument> qtLaidOutCopy(const QTextDocument& document)
{
    std::unique_ptr<QTextDocument> copy(document.clone());
    copy->setDocumentMargin(0);
    copy->rootFrame()->setFrameFormat(document.rootFrame()->frameFormat());
    copy->setDefaultFont(document.defaultFont());
    copy->setDefaultTextOption(document.defaultTextOption());
    copy->setPageSize(document.pageSize());
    QTextBlock target = copy->begin();
    for (QTextBlock source = document.begin(); source.isValid(); source = source.next(), target = target.next())
        target.layout()->setFormats(source.layout()->formats());
    copy->markContentsDirty(0, copy->characterCount());
    copy->documentLayout()->documentSize(); // finishes Qt's lazy layout
    return copy;
}

// Every paragraph's rectangle and each line's place and text range agree.
void expectSameLayout(const QTextDocument& ours, const QTextDocument& qt)
{
    ASSERT_EQ(ours.blockCount(), qt.blockCount());
    QTextBlock theirs = qt.begin();
    for (QTextBlock block = ours.begin(); block.isValid(); block = block.next(), theirs = theirs.next()) {
        SCOPED_TRACE(block.blockNumber());
        EXPECT_EQ(ours.documentLayout()->blockBoundingRect(block), qt.documentLayout()->blockBoundingRect(theirs));
        ASSERT_EQ(block.layout()->lineCount(), theirs.layout()->lineCount());
        for (int i = 0; i < block.layout()->lineCount(); ++i) {
            const QTextLine mine = block.layout()->lineAt(i);
            const QTextLine other = theirs.layout()->lineAt(i);
            EXPECT_EQ(mine.rect(), other.rect());
            EXPECT_EQ(mine.textStart(), other.textStart());
            EXPECT_EQ(mine.textLength(), other.textLength());
        }
    }
    EXPECT_EQ(ours.documentLayout()->documentSize(), qt.documentLayout()->documentSize());
}

void expectSameHits(const QTextDocument& ours, const QTextDocument& qt)
{
    const QSizeF size = qt.documentLayout()->documentSize();
    for (double y = -10; y < size.height() + 20; y += 3.5) {
        for (double x = -5; x < size.width() + 10; x += 37) {
            SCOPED_TRACE(QStringLiteral("at %1, %2").arg(x).arg(y).toStdString());
            for (const Qt::HitTestAccuracy accuracy : {Qt::FuzzyHit, Qt::ExactHit})
                EXPECT_EQ(ours.documentLayout()->hitTest({x, y}, accuracy),
                          qt.documentLayout()->hitTest({x, y}, accuracy));
        }
    }
}

struct LayoutEdit {
    const char* name;
    std::function<void(EditorTextView&)> apply;
};

void typeAt(EditorTextView& view, qsizetype position, const QString& text)
{
    view.setSelection(TextSelection::caret(position));
    QTest::keyClicks(&view, text);
}

const std::vector<LayoutEdit>& layoutEdits()
{
    static const std::vector<LayoutEdit> edits{
        {"nothing", [](EditorTextView&) {}},
        {"type a word in the wrapping paragraph", [](EditorTextView& v) { typeAt(v, 40, QStringLiteral("words ")); }},
        {"type until the paragraph wraps once more",
         [](EditorTextView& v) { typeAt(v, 60, QStringLiteral("one more line of text that makes it wrap again")); }},
        {"split a paragraph with Return",
         [](EditorTextView& v) {
             v.setSelection(TextSelection::caret(30));
             QTest::keyClick(&v, Qt::Key_Return);
         }},
        {"join two paragraphs with Backspace",
         [](EditorTextView& v) {
             v.setSelection(TextSelection::caret(v.text().indexOf(QStringLiteral("## Second"))));
             QTest::keyClick(&v, Qt::Key_Backspace);
         }},
        {"turn a paragraph into a heading",
         [](EditorTextView& v) { typeAt(v, v.text().indexOf(QStringLiteral("> A quoted")), QStringLiteral("# ")); }},
        {"move the caret into the table",
         [](EditorTextView& v) { v.setSelection(TextSelection::caret(v.text().indexOf(QStringLiteral("| a |")) + 2)); }},
        {"open a code fence",
         [](EditorTextView& v) {
             typeAt(v, 0, QStringLiteral("```"));
             QTest::keyClick(&v, Qt::Key_Return);
         }},
        {"delete everything",
         [](EditorTextView& v) {
             QTest::keyClick(&v, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClick(&v, Qt::Key_Delete);
         }},
    };
    return edits;
}

class EditorDocumentLayoutTest : public EditorFixture {
protected:
    EditorTextView& openFixture(int width = 420)
    {
        openNote(QStringLiteral("layout.md"), fixtureNote.toUtf8());
        MarkdownEditorView& editor = storeEditor();
        editor.resize(width, 600);
        QCoreApplication::processEvents();
        return *editor.textView();
    }

    // A small view over a note of several screens.
    EditorTextView& openScreensOfText()
    {
        openNote(QStringLiteral("screens.md"), repeatedFixture(6).toUtf8());
        MarkdownEditorView& editor = storeEditor();
        editor.resize(420, 300);
        return *editor.textView();
    }
};

TEST_F(EditorDocumentLayoutTest, TheEditorUsesItsOwnLayout)
{
    EditorTextView& view = openFixture();
    EXPECT_NE(qobject_cast<EditorDocumentLayout*>(view.document()->documentLayout()), nullptr);
}

TEST_F(EditorDocumentLayoutTest, AfterEachEditParagraphsAndLinesSitWhereQtPutsThem)
{
    for (const LayoutEdit& edit : layoutEdits()) {
        SCOPED_TRACE(edit.name);
        EditorTextView& view = openFixture();
        edit.apply(view);
        QCoreApplication::processEvents();
        const auto qt = qtLaidOutCopy(*view.document());
        expectSameLayout(*view.document(), *qt);
        editors.clear();
        store.reset();
    }
}

TEST_F(EditorDocumentLayoutTest, HitTestsAgreeWithQtsLayout)
{
    for (const int width : {420, 900}) {
        SCOPED_TRACE(width);
        EditorTextView& view = openFixture(width);
        typeAt(view, 40, QStringLiteral("typed "));
        QCoreApplication::processEvents();
        const auto qt = qtLaidOutCopy(*view.document());
        expectSameHits(*view.document(), *qt);
        editors.clear();
        store.reset();
    }
}

// Markers away from the caret are hidden runs: they take no width, so the
// bold word starts where its hidden opening marker does.
TEST_F(EditorDocumentLayoutTest, HiddenMarkersTakeNoWidth)
{
    EditorTextView& view = openFixture();
    view.setSelection(TextSelection::caret(0));
    QCoreApplication::processEvents();
    const qsizetype marker = view.text().indexOf(QStringLiteral("**bold"));
    const QRectF before = view.geometry().positionRect(marker);
    const QRectF word = view.geometry().positionRect(marker + 2);
    EXPECT_NEAR(before.left(), word.left(), 0.5);
    view.setSelection(TextSelection::caret(marker + 4));
    QCoreApplication::processEvents();
    EXPECT_GT(view.geometry().positionRect(marker + 2).left(), view.geometry().positionRect(marker).left() + 2);
}

// A keystroke lays out its own paragraph (and the neighbour whose margin
// follows it), not the paragraphs after it; paragraphs below move down by
// exactly the height the edited one grew.
TEST_F(EditorDocumentLayoutTest, AnEditLaysOutOnlyItsParagraphAndMovesTheRest)
{
    EditorTextView& view = openFixture();
    auto* layout = qobject_cast<EditorDocumentLayout*>(view.document()->documentLayout());
    ASSERT_NE(layout, nullptr);
    const QTextBlock last = view.document()->lastBlock();
    const double lastTop = layout->blockBoundingRect(last).top();
    const QTextBlock edited = view.document()->findBlock(40);
    const double editedHeight = layout->blockBoundingRect(edited).height();
    typeAt(view, 40, QStringLiteral("x"));
    EXPECT_LE(layout->lastLaidOutBlocks(), 2);
    typeAt(view, 41, QStringLiteral(" and enough words to need one more line in this paragraph, surely"));
    const double grown = layout->blockBoundingRect(view.document()->findBlock(40)).height() - editedHeight;
    EXPECT_GT(grown, 0);
    EXPECT_DOUBLE_EQ(layout->blockBoundingRect(view.document()->lastBlock()).top(), lastTop + grown);
}

// A long note is laid out lazily: most paragraphs start as estimates, one
// typed into far down is laid out where it is, and once the view's idle turns
// are over every paragraph sits where Qt's own layout puts it.
TEST_F(EditorDocumentLayoutTest, ALongNoteLaidOutLazilyEndsWhereQtPutsEveryParagraph)
{
    const QString text = repeatedFixture(150);
    openNote(QStringLiteral("long.md"), text.toUtf8());
    MarkdownEditorView& editor = storeEditor();
    EditorTextView& view = *editor.textView();
    auto* layout = qobject_cast<EditorDocumentLayout*>(view.document()->documentLayout());
    ASSERT_NE(layout, nullptr);
    ASSERT_GT(view.document()->blockCount(), 2000);
    EXPECT_GT(layout->estimatedBlocks(), view.document()->blockCount() / 2);

    typeAt(view, text.size() - 300, QStringLiteral("typed far down "));
    const QTextBlock typed = view.document()->findBlock(int(text.size() - 300));
    EXPECT_GT(typed.layout()->lineCount(), 0);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !view.backgroundStyler().isPending() && !view.backgroundStyler().isLayoutPending(); }, 120'000));
    EXPECT_EQ(layout->estimatedBlocks(), 0);
    const auto qt = qtLaidOutCopy(*view.document());
    expectSameLayout(*view.document(), *qt);
}

// The view's paragraphs keep their shaped glyphs between paints (typing
// repaints them), those scrolled out of it let them go: a paragraph wholly in
// view keeps them, one wholly out of it keeps none.
void expectOnlyTheShownKeepGlyphs(EditorTextView& view)
{
    const double top = view.verticalScrollBar()->value();
    const double bottom = top + view.viewport()->height();
    int kept = 0;
    for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next()) {
        const QRectF rect = view.document()->documentLayout()->blockBoundingRect(block);
        const bool keeps = block.layout()->cacheEnabled();
        kept += keeps ? 1 : 0;
        const bool outOfView = rect.bottom() < top || rect.top() > bottom;
        const bool inView = block.isVisible() && rect.top() >= top && rect.bottom() <= bottom;
        if (outOfView || inView) {
            EXPECT_EQ(keeps, inView) << "paragraph " << block.blockNumber();
        }
    }
    EXPECT_GT(kept, 2);
}

void scrollToTheEnd(EditorTextView& view)
{
    QScrollBar& bar = *view.verticalScrollBar();
    for (bar.setValue(0);; bar.setValue(bar.value() + bar.pageStep())) {
        view.viewport()->grab();
        if (bar.value() >= bar.maximum())
            return;
    }
}

struct GlyphScroll {
    const char* name;
    std::function<void(EditorTextView&)> then;
};

TEST_F(EditorDocumentLayoutTest, OnlyTheParagraphsInViewKeepTheirShapedGlyphs)
{
    const GlyphScroll scrolls[] = {
        {"page by page to the end", [](EditorTextView&) {}},
        {"a line repainted, as the caret blinks",
         [](EditorTextView& v) { v.viewport()->repaint(0, 40, v.viewport()->width(), 20); }},
        {"paragraphs added at the top, then back to the top",
         [](EditorTextView& v) {
             v.setSelection(TextSelection::caret(0));
             for (int n = 0; n < 3; ++n)
                 QTest::keyClick(&v, Qt::Key_Return);
             v.verticalScrollBar()->setValue(0);
             v.viewport()->grab();
         }},
        {"paragraphs removed at the top, then back to the top",
         [](EditorTextView& v) {
             v.setSelection(TextSelection{0, v.text().indexOf(QStringLiteral("## Second"))});
             QTest::keyClick(&v, Qt::Key_Delete);
             v.verticalScrollBar()->setValue(0);
             v.viewport()->grab();
         }},
    };
    for (const GlyphScroll& scroll : scrolls) {
        SCOPED_TRACE(scroll.name);
        EditorTextView& view = openScreensOfText();
        scrollToTheEnd(view);
        ASSERT_GT(view.verticalScrollBar()->maximum(), 3 * view.viewport()->height());
        scroll.then(view);
        expectOnlyTheShownKeepGlyphs(view);
        editors.clear();
        store.reset();
    }
}

// Glyphs let go and shaped again draw what the first paint drew.
TEST_F(EditorDocumentLayoutTest, APageShapedAgainDrawsTheSamePixels)
{
    EditorTextView& view = openScreensOfText();
    // The caret far below: neither it nor the pencil of line one shows.
    view.setSelection(TextSelection::caret(view.text().size()));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !view.backgroundStyler().isPending() && !view.backgroundStyler().isLayoutPending(); }));
    view.verticalScrollBar()->setValue(0);
    const QImage first = view.viewport()->grab().toImage();
    const QTextBlock top = view.document()->firstBlock();
    scrollToTheEnd(view);
    ASSERT_FALSE(top.layout()->cacheEnabled());
    view.verticalScrollBar()->setValue(0);
    EXPECT_EQ(MirelTest::largestDifference(view.viewport()->grab().toImage(), first), 0);
}

// A heading over a table of few rows and many columns: few paragraphs, each
// thousands of characters long.
QString wideTableNote(int columns, int rows)
{
    QString header = QStringLiteral("|");
    QString separator = QStringLiteral("|");
    for (int column = 0; column < columns; ++column) {
        header += QStringLiteral(" h%1 |").arg(column);
        separator += QStringLiteral("---|");
    }
    QString text = QStringLiteral("# Wide\n\n") + header + u'\n' + separator + u'\n';
    for (int row = 0; row < rows; ++row) {
        text += u'|';
        for (int column = 0; column < columns; ++column)
            text += QStringLiteral(" %1 |").arg(row * columns + column);
        text += u'\n';
    }
    return text;
}

void waitForIdleLayout(EditorTextView& view)
{
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !view.backgroundStyler().isPending() && !view.backgroundStyler().isLayoutPending(); }, 120'000));
}

// The cost of a text is its characters, not its paragraph count: a wide
// table of a few dozen rows is laid out lazily like a note of thousands of
// lines, and ends where Qt's layout puts every row.
TEST_F(EditorDocumentLayoutTest, AWideTableIsLaidOutLazilyAndEndsWhereQtPutsEveryRow)
{
    // Looked at as loaded, before idle turns lay the rest out.
    auto editor = std::make_unique<MarkdownEditorView>(*appState, textViews(), wideTableNote(500, 40), EditorOptions{});
    EditorTextView& view = *editor->textView();
    auto* layout = qobject_cast<EditorDocumentLayout*>(view.document()->documentLayout());
    ASSERT_NE(layout, nullptr);
    ASSERT_LT(view.document()->blockCount(), 50);
    EXPECT_GT(layout->estimatedBlocks(), view.document()->blockCount() / 2);
    EXPECT_GT(layout->blockBoundingRect(view.document()->firstBlock()).height(), 0);

    show(std::move(editor));
    waitForIdleLayout(view);
    EXPECT_EQ(layout->estimatedBlocks(), 0);
    const auto qt = qtLaidOutCopy(*view.document());
    expectSameLayout(*view.document(), *qt);
}

// Replacing the whole table and undoing it puts every character back, with
// the rows past the first screens estimated until idle turns lay them out
// where Qt's layout puts them.
TEST_F(EditorDocumentLayoutTest, UndoingAReplacedWideTableLaysOutPartOfItAtOnce)
{
    const QString text = wideTableNote(500, 40);
    openNote(QStringLiteral("wide.md"), text.toUtf8());
    EditorTextView& view = *storeEditor().textView();
    auto* layout = qobject_cast<EditorDocumentLayout*>(view.document()->documentLayout());
    ASSERT_NE(layout, nullptr);
    waitForIdleLayout(view);
    ASSERT_EQ(layout->estimatedBlocks(), 0);

    const qsizetype tableStart = text.indexOf(u'|');
    const TextSelection table{tableStart, text.size() - tableStart};
    view.setSelection(table);
    type(view, QStringLiteral("x"));
    ASSERT_EQ(view.text(), text.left(tableStart) + u'x');
    view.undo();
    EXPECT_EQ(view.text(), text);
    EXPECT_EQ(view.document()->toPlainText(), text);
    EXPECT_EQ(view.selection(), table);
    EXPECT_GT(layout->estimatedBlocks(), 0);

    waitForIdleLayout(view);
    EXPECT_EQ(layout->estimatedBlocks(), 0);
    const auto qt = qtLaidOutCopy(*view.document());
    expectSameLayout(*view.document(), *qt);
}

TEST_F(EditorDocumentLayoutTest, TheFixtureNoteAsTheUserSeesIt)
{
    EditorTextView& view = openFixture();
    typeAt(view, 40, QStringLiteral("typed "));
    QCoreApplication::processEvents();
    // The shot shows the typed word: it is in the text, and the caret after it
    // lies inside the visible part of the view.
    EXPECT_EQ(view.toPlainText().mid(40, 6), QStringLiteral("typed "));
    EXPECT_TRUE(view.viewport()->rect().contains(view.cursorRect())) << "caret at " << view.cursorRect().y();
    EXPECT_TRUE(view.window()->grab().save(MirelTest::screenshotPath(QStringLiteral("editor-own-layout"))));
}

} // namespace
