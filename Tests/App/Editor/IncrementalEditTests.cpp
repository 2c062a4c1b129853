// The editor keeps its text, its change records and its layout formats up to
// date from the document's reports of each edit, reading only the changed
// characters: each is checked here against a full read-back.
#include "EditorTestFixture.h"

#include "MirelNotes/Editor/EditorChangeTracker.h"
#include "MirelNotes/Editor/TextEditRecord.h"
#include "MirelNotes/Renderer/QtStyleConversion.h"
#include "MirelNotesCore/Rendering/StyleStore.h"
#include "MirelNotesCore/Rendering/TableInfo.h"

#include <QInputMethodEvent>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>

#include <functional>

namespace {

// The document's whole text, as the editor reads a text it loads.
QString fullReadBack(const QTextDocument& document)
{
    QString text = document.toRawText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    return text;
}

struct DocumentEdit {
    const char* name;
    std::function<void(QTextCursor&)> apply;
};

// Positions are offsets into the starting text below.
const QString startText = QStringLiteral("# Title\n\nFirst paragraph with **bold** text.\n"
                                         "Second\u00a0line\u2028with a line separator.\n\n"
                                         "- item one\n- item \U0001F600 two\n\nLast line");

QTextCursor& select(QTextCursor& cursor, int from, int to)
{
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    return cursor;
}

const std::vector<DocumentEdit>& documentEdits()
{
    static const std::vector<DocumentEdit> edits{
        {"type one character", [](QTextCursor& c) { select(c, 12, 12).insertText(QStringLiteral("x")); }},
        {"type at the very start", [](QTextCursor& c) { select(c, 0, 0).insertText(QStringLiteral("a")); }},
        {"type at the very end", [](QTextCursor& c) { c.movePosition(QTextCursor::End); c.insertText(QStringLiteral("!")); }},
        {"delete one character", [](QTextCursor& c) { select(c, 12, 13).removeSelectedText(); }},
        {"delete a block break", [](QTextCursor& c) { select(c, 7, 8).removeSelectedText(); }},
        {"split a paragraph", [](QTextCursor& c) { select(c, 20, 20).insertText(QStringLiteral("\n")); }},
        {"paste lines over a selection across blocks",
         [](QTextCursor& c) { select(c, 5, 60).insertText(QStringLiteral("one\ntwo\n\nthree")); }},
        {"replace a character with the same one", [](QTextCursor& c) { select(c, 12, 13).insertText(QStringLiteral("r")); }},
        {"insert a surrogate pair", [](QTextCursor& c) { select(c, 30, 30).insertText(QStringLiteral("\U0001F680")); }},
        {"insert a no-break space and a line separator",
         [](QTextCursor& c) { select(c, 40, 40).insertText(QStringLiteral("\u00a0\u2028")); }},
        {"delete everything", [](QTextCursor& c) { c.select(QTextCursor::Document); c.removeSelectedText(); }},
        {"several edits in one edit block",
         [](QTextCursor& c) {
             c.beginEditBlock();
             select(c, 2, 2).insertText(QStringLiteral("A"));
             select(c, 40, 45).removeSelectedText();
             c.endEditBlock();
         }},
    };
    return edits;
}

// The target's text and the tracker's shadow follow each edit from the
// report alone; the record is the smallest replacement between the full
// texts before and after.
TEST(IncrementalReadBackTest, EachEditMatchesAFullReadBack)
{
    for (const DocumentEdit& edit : documentEdits()) {
        SCOPED_TRACE(edit.name);
        QTextEdit view;
        QTextEditRenderTarget target(&view);
        target.setText(startText);
        EditorChangeTracker tracker(target);
        std::vector<TextEditRecord> records;
        tracker.onChange = [&records](const TextEditRecord& record) { records.push_back(record); };
        const QString before = fullReadBack(*view.document());
        ASSERT_EQ(before, startText);

        QTextCursor cursor(view.document());
        edit.apply(cursor);

        const QString after = fullReadBack(*view.document());
        EXPECT_EQ(target.text(), after);
        EXPECT_EQ(tracker.shadow(), after);
        // A deleted break between two equal breaks may be told as either:
        // the record must turn the old text into the new one, as small as
        // the smallest replacement a full comparison finds.
        const std::optional<TextEditRecord> expected = TextEditRecords::smallestChange(before, after, 0, 0);
        ASSERT_EQ(records.size(), expected ? 1u : 0u);
        if (!expected)
            continue;
        const TextEditRecord& record = records.front();
        QString replayed = before;
        replayed.replace(record.from, record.removed.size(), record.inserted);
        EXPECT_EQ(replayed, after);
        EXPECT_EQ(record.removed.size(), expected->removed.size());
        EXPECT_EQ(record.inserted.size(), expected->inserted.size());
    }
}

// Edits inside one batch come out as one record of the whole change.
TEST(IncrementalReadBackTest, ABatchOfEditsIsOneRecordOfTheWholeChange)
{
    QTextEdit view;
    QTextEditRenderTarget target(&view);
    target.setText(startText);
    EditorChangeTracker tracker(target);
    tracker.beginBatch();
    QTextCursor cursor(view.document());
    for (const DocumentEdit& edit : documentEdits()) {
        if (QString::fromLatin1(edit.name) != QStringLiteral("delete everything"))
            edit.apply(cursor);
    }
    const std::optional<TextEditRecord> record = tracker.endBatch();
    const QString after = fullReadBack(*view.document());
    ASSERT_TRUE(record);
    EXPECT_EQ(target.text(), after);
    EXPECT_EQ(tracker.shadow(), after);
    QString replayed = startText;
    replayed.replace(record->from, record->removed.size(), record->inserted);
    EXPECT_EQ(replayed, after);
}

class IncrementalStylingTest : public EditorFixture {
protected:
    // Where the view's styling differs from that of an editor just opened on
    // its text with the caret at `caret`; empty when they read the same.
    std::string differenceFromAFreshEditor(EditorTextView& view, qsizetype caret);
};

// Every block's layout carries the store's runs and paragraph style: the
// push skipped no block it had to reach.
QString firstBlockOutOfStep(EditorTextView& view)
{
    const StyleStore& store = view.styles();
    const double width = view.renderTarget().columnWidth();
    for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next()) {
        const int start = block.position();
        const int end = start + block.length() - 1;
        QList<QTextLayout::FormatRange> wanted;
        for (const auto& [range, attrs] : store.runs({start, end}))
            wanted.append({int(range.start - start), int(range.length()), QtStyleConversion::toCharFormat(*attrs)});
        if (block.layout()->formats() != wanted)
            return QStringLiteral("runs of the block at %1: %2").arg(start).arg(block.text());
        QTextBlockFormat paragraph = QtStyleConversion::toBlockFormat(store.paragraphStyleAt(start), width);
        paragraph.setLayoutDirection(block.text().isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
        if (block.blockFormat() != paragraph)
            return QStringLiteral("paragraph style of the block at %1: %2").arg(start).arg(block.text());
    }
    return {};
}

// Text the input method commits (the test library types ASCII only).
void commit(EditorTextView& view, const QString& text)
{
    QInputMethodEvent event;
    event.setCommitString(text);
    QCoreApplication::sendEvent(&view, &event);
}

QString note()
{
    QString text;
    for (int n = 0; n < 60; ++n)
        text += QStringLiteral("## Section %1\n\nSome **bold** and `code %1` words.\n\n- item %1\n\n").arg(n);
    return text;
}

TEST_F(IncrementalStylingTest, TypingAndCaretMovesKeepEveryLayoutInStepWithTheStore)
{
    openNote(QStringLiteral("a.md"), note().toUtf8());
    MarkdownEditorView& editor = storeEditor();
    EditorTextView& view = *editor.textView();
    ASSERT_EQ(firstBlockOutOfStep(view), QString());
    const qsizetype middle = view.text().indexOf(QStringLiteral("Section 30"));
    struct Step {
        const char* name;
        std::function<void()> run;
    };
    const std::vector<Step> steps{
        {"type inside a paragraph", [&] { caret(view, middle + 3); type(view, QStringLiteral("ab")); }},
        {"make a heading marker bold", [&] { caret(view, middle - 3); type(view, QStringLiteral("**")); }},
        {"start a heading at a line start", [&] {
             caret(view, view.text().indexOf(QStringLiteral("Some"), middle));
             type(view, QStringLiteral("# "));
         }},
        {"split with Return", [&] { QTest::keyClick(&view, Qt::Key_Return); }},
        {"start a paragraph with a right-to-left word", [&] { commit(view, QStringLiteral("\u05e9\u05dc\u05d5\u05dd ")); }},
        {"delete back over the break", [&] { QTest::keyClick(&view, Qt::Key_Backspace); }},
        {"open a code fence", [&] {
             caret(view, view.text().indexOf(QStringLiteral("- item 31")));
             type(view, QStringLiteral("```"));
             QTest::keyClick(&view, Qt::Key_Return);
         }},
        {"move the caret far away", [&] { caret(view, 5); }},
        {"move the caret within its paragraph", [&] { caret(view, 8); }},
        {"type at the end", [&] { caret(view, view.text().size()); type(view, QStringLiteral("*end*")); }},
        {"undo", [&] { view.undo(); }},
    };
    for (const Step& step : steps) {
        step.run();
        EXPECT_EQ(firstBlockOutOfStep(view), QString()) << step.name;
        EXPECT_EQ(view.text(), fullReadBack(*view.document())) << step.name;
    }
}

// Where two stylings of one text differ, if they do: the first run whose
// range or attributes differ. A table's grid is made anew by every styling of
// it, so it is compared by what it holds, not by which object holds it.
QString firstDifference(const StyleStore& mine, const StyleStore& theirs)
{
    const TextRange all{0, std::max(mine.length(), theirs.length())};
    const auto a = mine.runs(all);
    const auto b = theirs.runs(all);
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        const auto& [range, attrs] = a[i];
        const auto& entries = attrs->entries();
        const auto& others = b[i].second->entries();
        const QString where = QStringLiteral("run %1 at %2..%3").arg(i).arg(range.start).arg(range.end);
        if (range != b[i].first || entries.size() != others.size())
            return where + QStringLiteral(": other range or keys");
        for (size_t e = 0; e < entries.size(); ++e) {
            const auto* grid = std::get_if<std::shared_ptr<const TableInfo>>(&entries[e].second);
            const auto* otherGrid = std::get_if<std::shared_ptr<const TableInfo>>(&others[e].second);
            const bool same = entries[e].first == others[e].first
                && (grid && otherGrid ? *grid && *otherGrid && (*grid)->sameTable(**otherGrid)
                                      : entries[e].second == others[e].second);
            if (!same)
                return where + u' ' + attributeKeyName(entries[e].first);
        }
    }
    return a.size() == b.size() ? QString() : QStringLiteral("%1 runs against %2").arg(a.size()).arg(b.size());
}

// How many tables the styling draws as a grid.
qsizetype grids(const StyleStore& styles)
{
    const std::vector<StyleStore::Run> runs = styles.enumerate(AttributeKey::tableRendered, {0, styles.length()});
    return std::count_if(runs.begin(), runs.end(), [](const StyleStore::Run& run) { return run.value.has_value(); });
}

std::string IncrementalStylingTest::differenceFromAFreshEditor(EditorTextView& view, qsizetype caretAt)
{
    auto fresh = std::make_unique<MarkdownEditorView>(*appState, textViews(), view.text(), EditorOptions{}, EditorCreation{});
    fresh->resize(editors.back()->size());
    fresh->show();
    caret(*fresh->textView(), caretAt);
    QCoreApplication::processEvents();
    return firstDifference(view.styles(), fresh->textView()->styles()).toStdString();
}

// A caret move restyles what the caret shows or hides (its paragraph alone
// when it stays in one, else the visible range): the styles then match those
// of an editor opened on the same text with its caret there, tables included
// (the source form while the caret is in one, the grid otherwise).
TEST_F(IncrementalStylingTest, CaretMovesStyleAsAFreshEditorDoes)
{
    const QString text = QStringLiteral("# Title\n\nSome **bold** text with *emphasis*, a [link](https://example.org) "
                                        "and `code` in it.\n\n- [ ] a task with ~~struck~~ words\n\n"
                                        "| Name | Value |\n| --- | ---: |\n| one | **1** |\n| two | `2` |\n\n"
                                        "```swift\nlet x = 1\nlet y = 2\n```\n\n> A quote with *text*.\n");
    openNote(QStringLiteral("a.md"), text.toUtf8());
    EditorTextView& view = *storeEditor().textView();
    const auto at = [&](const char* needle, qsizetype offset) { return text.indexOf(QLatin1String(needle)) + offset; };
    const std::vector<std::pair<qsizetype, qsizetype>> moves{
        {at("Some", 0), at("**bold", 4)},     {at("**bold", 4), at("[link", 3)}, {at("[link", 3), at("`code", 2)},
        {at("`code", 2), at("in it", 0)},     {at("- [ ]", 0), at("~~struck", 3)},
        {at("in it", 0), at("| one", 3)},     {at("| one", 3), at("| one", 9)},  {at("| one", 9), at("| two", 2)},
        {at("| two", 2), at("let x", 0)},     {at("| Name", 0), at("> A", 2)},
        {at("let x", 0), at("let x", 5)},     {at("> A", 0), at("*text", 2)},
    };
    for (const auto& [from, to] : moves) {
        SCOPED_TRACE(QStringLiteral("from %1 to %2").arg(from).arg(to).toStdString());
        caret(view, from);
        caret(view, to);
        EXPECT_EQ(differenceFromAFreshEditor(view, to), "");
        EXPECT_EQ(firstBlockOutOfStep(view), QString());
        const bool inTable = to >= at("| Name", 0) && to < at("```swift", 0);
        EXPECT_EQ(grids(view.styles()), inTable ? 0 : 1) << "the grid shows while the caret is outside the table";
    }
}

// Typing in a table changes what its grid measures (a wider cell); once the
// caret leaves, the grid is measured from the new text, as a
// freshly opened editor measures it.
TEST_F(IncrementalStylingTest, EditsInATableThenAMoveOutMeasureTheGridAnew)
{
    const QString text = QStringLiteral("Intro line.\n\n| Name | Value |\n| --- | --- |\n| one | 1 |\n\nAfter.\n");
    openNote(QStringLiteral("a.md"), text.toUtf8());
    EditorTextView& view = *storeEditor().textView();
    const auto gridWidths = [&view] {
        for (const StyleStore::Run& run : view.styles().enumerate(AttributeKey::tableRendered, {0, view.text().size()})) {
            if (run.value)
                return std::get<std::shared_ptr<const TableInfo>>(*run.value)->idealColumnWidths;
        }
        return std::vector<double>();
    };
    const std::vector<double> before = gridWidths();
    ASSERT_EQ(before.size(), 2u);
    // The editor may align the table's source as the caret enters it: each
    // place is looked up in the text as it is then.
    caret(view, view.text().indexOf(QStringLiteral("one")));
    caret(view, view.text().indexOf(QStringLiteral("1 ")) + 1);
    type(view, QStringLiteral(" 234567890 more words"));
    const qsizetype after = view.text().indexOf(QStringLiteral("After")) + 2;
    caret(view, after);
    EXPECT_EQ(differenceFromAFreshEditor(view, after), "");
    const std::vector<double> widths = gridWidths();
    ASSERT_EQ(widths.size(), 2u);
    EXPECT_EQ(widths[0], before[0]);
    EXPECT_GT(widths[1], before[1]) << "the wider cell widened its column";
    EXPECT_EQ(firstBlockOutOfStep(view), QString());
}

} // namespace
