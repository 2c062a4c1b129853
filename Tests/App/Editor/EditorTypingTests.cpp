// Typing as a user types, key by key, into a real editor bound to a note:
// whatever the editor's rules add on the way (list continuation, paired
// backticks, closing fences, table alignment), the keys land where they were
// typed and the note holds the text the editor shows.
#include "EditorTestFixture.h"
#include "TypingScript.h"

#include "Support/Settle.h"
#include "Support/TestEnvironment.h"

#include <QUuid>

#include <random>

namespace {

using EditorTypingTest = EditorFixture;

// Each line's characters, then Return, as a user types line by line.
std::optional<QString> typeLines(EditorTextView& view, const QStringList& lines)
{
    for (const QString& line : lines) {
        for (const QChar c : line) {
            if (std::optional<QString> problem = TypingScript::typeCharacter(view, c))
                return problem;
        }
        TypingScript::sendKey(view, Qt::Key_Return);
    }
    return std::nullopt;
}

TEST_F(EditorTypingTest, LinesTypedOneAfterAnotherLandAsTyped)
{
    const struct {
        const char* label;
        QStringList lines;
        QString expected;
    } cases[] = {
        {"a list continued by Return and ended on an empty item",
         {QStringLiteral("Tablecheck"), QStringLiteral("- milk"), QStringLiteral("bread"), QStringLiteral("[ ] call Bob"),
          QString(), QStringLiteral("This is **bold** text")},
         QStringLiteral("Tablecheck\n- milk\n- bread\n- [ ] call Bob\nThis is **bold** text\n")},
        {"a table typed row by row",
         {QStringLiteral("| a | b |"), QStringLiteral("| --- | --- |"), QStringLiteral("| 1 | 2 |"), QString(), QStringLiteral("after")},
         QStringLiteral("| a | b |\n| --- | --- |\n| 1 | 2 |\n\nafter\n")},
        {"a table under text, its separator typed in short dashes",
         {QStringLiteral("intro"), QString(), QStringLiteral("| name | qty |"), QStringLiteral("|-|-|"), QStringLiteral("| apple | 3 |")},
         QStringLiteral("intro\n\n| name | qty |\n|-|-|\n| apple | 3 |\n")},
        {"a fenced block typed as in any editor",
         {QStringLiteral("```"), QStringLiteral("echo hi"), QStringLiteral("```"), QStringLiteral("after")},
         QStringLiteral("```\necho hi\n```\nafter\n")},
        {"a fenced block with a language",
         {QStringLiteral("```sh"), QStringLiteral("ls"), QStringLiteral("```")},
         QStringLiteral("```sh\nls\n```\n")},
    };
    int note = 0;
    for (const auto& c : cases) {
        openNote(QStringLiteral("typed-%1.md").arg(++note), ""); // each its own file: the last store may still save
        MarkdownEditorView& editor = storeEditor();
        EditorTextView& view = *editor.textView();
        const std::optional<QString> problem = typeLines(view, c.lines);
        EXPECT_FALSE(problem) << c.label << ": " << problem.value_or(QString()).toStdString();
        EXPECT_EQ(view.text(), c.expected) << c.label;
        EXPECT_EQ(store->editingContent(), view.text()) << c.label;
        editors.clear();
    }
}

TEST_F(EditorTypingTest, ATypedTableIsAlignedWhenTheCaretComesBackIntoIt)
{
    openNote(QStringLiteral("typed.md"), "");
    MarkdownEditorView& editor = storeEditor();
    EditorTextView& view = *editor.textView();
    ASSERT_FALSE(typeLines(view, {QStringLiteral("| a | b |"), QStringLiteral("| --- | --- |"), QStringLiteral("| 1 | 2 |"), QString()}));
    ASSERT_EQ(view.text(), QStringLiteral("| a | b |\n| --- | --- |\n| 1 | 2 |\n\n"));
    TypingScript::sendKey(view, Qt::Key_Up); // the blank line under the table
    TypingScript::sendKey(view, Qt::Key_Up); // into its last row
    EXPECT_EQ(view.text(), QStringLiteral("| a   | b   |\n| --- | --- |\n| 1   | 2   |\n\n"));
    EXPECT_EQ(store->editingContent(), view.text());
}

// Ctrl+End brings the caret into the ragged table that ends the note: the
// table is aligned around the caret, and what is typed next lands at its end,
// in the last cell when the last row lacks its closing pipe.
QString raggedRowsWithoutPipes(int count)
{
    QString text = QStringLiteral("name | value\n-|-");
    for (int row = 0; row < count; ++row)
        text += QStringLiteral("\nitem %1 | %2").arg(row).arg(QString(row % 7 + 1, u'x'));
    return text;
}

QString alignedRowsWithoutPipes(int count, const QString& typed)
{
    QString text = QStringLiteral("| name     | value   |\n| -------- | ------- |");
    for (int row = 0; row < count; ++row) {
        const qsizetype width = row % 7 + 1;
        const QString value = QString(width, u'x') + (row + 1 == count ? typed : QString()) + QString(7 - width, u' ');
        text += QStringLiteral("\n| item %1 | %2 |").arg(row, -3).arg(value);
    }
    return text;
}

TEST_F(EditorTypingTest, KeysTypedAfterCtrlEndInANoteEndingWithARaggedTableLandAtTheCaret)
{
    const struct {
        const char* label;
        QString note;
        QString expected;
    } cases[] = {
        {"rows closed by a pipe", QStringLiteral("Stock\n\n| name | qty |\n|-|-|\n| apple | 3 |\n| kiwi | 12 |"),
         QStringLiteral("Stock\n\n| name  | qty |\n| ----- | --- |\n| apple | 3   |\n| kiwi  | 12  |XYZ")},
        {"a last row without its closing pipe", QStringLiteral("| aaa | b |\n|-|-|\n| ccccccc | d"),
         QStringLiteral("| aaa     | b   |\n| ------- | --- |\n| ccccccc | dXYZ   |")},
        {"500 ragged rows without pipes", raggedRowsWithoutPipes(500), alignedRowsWithoutPipes(500, QStringLiteral("XYZ"))},
    };
    int note = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        openNote(QStringLiteral("ragged-%1.md").arg(++note), c.note.toUtf8());
        EditorTextView& view = *storeEditor().textView();
        caret(view, 0);
        TypingScript::sendKey(view, Qt::Key_End, Qt::ControlModifier);
        for (const QChar typed : QStringLiteral("XYZ"))
            ASSERT_FALSE(TypingScript::typeCharacter(view, typed));
        EXPECT_EQ(view.text(), c.expected) << view.text().right(80).toStdString();
        EXPECT_EQ(store->editingContent(), c.expected);
        editors.clear();
    }
}

// Return at the end of a note longer than the view opens a line below the
// last one: the whole of that line is in sight, with the text's margin below
// it, as the end of the note shows when scrolled there. Before, the view
// stopped with the caret's foot on its bottom edge, where the shade's border
// and corners lie, and the new line was cut.
TEST_F(EditorTypingTest, ReturnAtTheEndOfALongNoteShowsTheWholeNewLine)
{
    const struct {
        const char* label;
        QString lastLine;
    } lastLines[] = {
        {"a paragraph", QStringLiteral("the last words")},
        {"a list item, continued", QStringLiteral("- the last item")},
        {"a heading", QStringLiteral("## The last heading")},
        {"a quote, continued", QStringLiteral("> the last quote")},
    };
    const struct {
        const char* label;
        int inset;
    } hosts[] = {{"the shade's editor", 24}, {"a sticky note's editor", 4}};
    // The settings' own fonts, which this machine does not have: the view
    // falls back to its fixed-pitch font, as a new user's does.
    const AppPreferences fresh(MirelTest::settings(),
                               QStringLiteral("typing.defaults.") + QUuid::createUuid().toString(QUuid::Id128));
    prefs->setBodyFontName(fresh.bodyFontName());
    prefs->setMonoFontName(fresh.monoFontName());
    prefs->setHeadingFontName(fresh.headingFontName());
    prefs->setTableFontName(fresh.tableFontName());
    int note = 0;
    for (const auto& host : hosts) {
        for (const auto& c : lastLines) {
            SCOPED_TRACE(std::string(host.label) + ", " + c.label);
            QString text;
            for (int line = 1; line <= 60; ++line)
                text += QStringLiteral("line %1\n").arg(line);
            text += c.lastLine;
            openNote(QStringLiteral("long-%1.md").arg(++note), text.toUtf8());
            EditorOptions options;
            options.editorVerticalInset = host.inset;
            EditorTextView& view = *storeEditor(options).textView();
            TypingScript::sendKey(view, Qt::Key_End, Qt::ControlModifier);
            TypingScript::sendKey(view, Qt::Key_Return);
            MirelTest::settle();
            ASSERT_EQ(view.textCursor().blockNumber(), 61);
            const QRectF line = view.geometry().lineRect(view.selection().position);
            EXPECT_GE(line.top(), 0);
            EXPECT_LE(line.bottom() + host.inset, view.viewport()->height())
                << "the new line spans " << line.top() << " to " << line.bottom();
            editors.clear();
        }
    }
}

TEST_F(EditorTypingTest, RandomTypingOverMarkdownLinesLosesAndMovesNoKey)
{
    std::mt19937 random(20261214); // fixed: a failure names its script
    for (int script = 0; script < 40; ++script) {
        std::vector<std::uint8_t> bytes(80);
        for (std::uint8_t& byte : bytes)
            byte = std::uint8_t(random());
        auto editor = std::make_unique<MarkdownEditorView>(*appState, textViews(), QString(), EditorOptions{}, EditorCreation{});
        MarkdownEditorView& shown = show(std::move(editor));
        const std::optional<QString> problem = TypingScript::run(*shown.textView(), TypingScript::decode(bytes.data(), bytes.size()));
        EXPECT_FALSE(problem) << "script " << script << ": " << problem.value_or(QString()).toStdString();
        editors.clear();
    }
}

} // namespace
