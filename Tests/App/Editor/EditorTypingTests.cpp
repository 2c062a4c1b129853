// Typing as a user types, key by key, into a real editor bound to a note:
// whatever the editor's rules add on the way (list continuation, paired
// backticks, closing fences, table alignment), the keys land where they were
// typed and the note holds the text the editor shows.
#include "EditorTestFixture.h"
#include "TypingScript.h"

#include "MirelNotesCore/Editing/TableText.h"
#include "MirelNotesCore/Rendering/StyleStore.h"
#include "MirelNotesCore/Rendering/TableInfo.h"
#include "Support/Settle.h"
#include "Support/TestEnvironment.h"

#include <QKeySequence>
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
// in the last cell: after the closing pipe it would start a column the header
// lacks.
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
         QStringLiteral("Stock\n\n| name  | qty |\n| ----- | --- |\n| apple | 3   |\n| kiwi  | 12XYZ  |")},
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

// The grid the editor draws for the note's table, none while it shows the
// table's source (the caret in it).
std::shared_ptr<const TableInfo> drawnTable(const EditorTextView& view)
{
    for (const StyleStore::Run& run : view.styles().enumerate(AttributeKey::tableRendered, {0, view.text().size()})) {
        if (run.value)
            return std::get<std::shared_ptr<const TableInfo>>(*run.value);
    }
    return nullptr;
}

// The rows of the table that follows "Stock" with more cells than the
// header's two: a key outside a row's outer pipes starts a third.
QStringList raggedRows(const QString& text)
{
    QStringList ragged;
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 2; i < lines.size() && !lines.at(i).trimmed().isEmpty(); ++i) {
        if (TableEditing::cells(lines.at(i)).size() > 2)
            ragged.append(lines.at(i));
    }
    return ragged;
}

// Keys as a user presses them, named as QKeySequence names them ("Ctrl+End").
void pressKeys(EditorTextView& view, const QString& keys)
{
    for (const QString& name : keys.split(u' ', Qt::SkipEmptyParts)) {
        const QKeyCombination key = QKeySequence(name)[0];
        TypingScript::sendKey(view, int(key.key()), key.keyboardModifiers());
    }
}

// A click on the blank below the note's last line, at x.
void clickBelowTheText(EditorTextView& view, int x)
{
    const QRectF last = view.geometry().lineRect(view.text().size());
    const QPoint below(x, int(last.bottom()) + 30);
    ASSERT_LT(below.y(), view.viewport()->height());
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, below);
}

// A click below a table brings the caret into the table when the table ends
// the note, and the table is aligned around it, its last row closed by a
// pipe. Whatever move comes next, a key typed then goes into a cell of the
// table or outside it, never outside a row's outer pipes: there it would
// start a column the header lacks, drawn as a third column of the grid.
TEST_F(EditorTypingTest, AKeyTypedAfterAnyMoveFromAClickBelowATableKeepsItsColumns)
{
    const QString rows = QStringLiteral("Stock\n\n| aaa | b |\n|-|-|\n| ccccccc | d");
    const QStringList anywhere{QStringLiteral("Ctrl+End"), QStringLiteral("End"), QStringLiteral("Home"), QStringLiteral("Down"),
                               QStringLiteral("PgDown"), QStringLiteral("Ctrl+Right"),
                               QStringLiteral("Ctrl+Right Ctrl+Right"), QStringLiteral("Right"),
                               QStringLiteral("Right Right"), QStringLiteral("Right Right Right"),
                               QStringLiteral("Right Right Right Right"), QStringLiteral("Right Right Right Right Right"),
                               QStringLiteral("Right Right Right Right Right Right")};
    const struct {
        const char* label;
        QString note;
        QStringList moves; // besides those that suit every note
    } notes[] = {
        {"a last row without its pipe or a line break", rows, {QString()}},
        {"a last row closed by its pipe", rows + QStringLiteral(" |"), {QString()}},
        {"a final line break", rows + u'\n', {QStringLiteral("Up"), QStringLiteral("Up End"), QStringLiteral("Up Right")}},
        {"text below the table", rows + QStringLiteral("\n\nafter"),
         {QStringLiteral("Up Up"), QStringLiteral("Up Up End"), QStringLiteral("Up Up Right Right")}},
    };
    const struct {
        const char* label;
        double across; // of the view's width
    } clicks[] = {{"left", 0.02}, {"middle", 0.5}, {"right", 0.98}};
    int note = 0;
    for (const auto& n : notes) {
        for (const auto& click : clicks) {
            for (const QString& move : n.moves + anywhere) {
                SCOPED_TRACE(std::string(n.label) + ", click " + click.label + ", then '" + move.toStdString() + "'");
                openNote(QStringLiteral("below-%1.md").arg(++note), n.note.toUtf8());
                EditorTextView& view = *storeEditor().textView();
                ASSERT_NO_FATAL_FAILURE(clickBelowTheText(view, int(click.across * view.viewport()->width())));
                pressKeys(view, move);
                const QString moved = view.text();
                TypingScript::sendKey(view, Qt::Key_Q, {}, QStringLiteral("Q"));
                const QString typed = view.text();
                EXPECT_EQ(QString(typed).remove(u'Q'), moved) << "the key adds itself and nothing else";
                EXPECT_EQ(raggedRows(typed), QStringList()) << typed.toStdString();
                EXPECT_EQ(store->editingContent(), typed);
                TypingScript::sendKey(view, Qt::Key_Home, Qt::ControlModifier); // out of the table: the grid
                const std::shared_ptr<const TableInfo> grid = drawnTable(view);
                ASSERT_TRUE(grid);
                EXPECT_EQ(grid->columnCount, 2);
                editors.clear();
            }
        }
    }
}

// The note of the report: whichever way the caret comes to the end of the
// closed last row, the key joins the last cell's text.
TEST_F(EditorTypingTest, AKeyAtTheEndOfTheRowAClickBelowClosedJoinsItsLastCell)
{
    const QString expected = QStringLiteral("| aaa     | b   |\n| ------- | --- |\n| ccccccc | dQ   |");
    int note = 0;
    for (const QString& move : {QStringLiteral("Ctrl+End"), QStringLiteral("End"), QStringLiteral("Down"),
                                QStringLiteral("Right Right Right Right")}) {
        SCOPED_TRACE(move.toStdString());
        openNote(QStringLiteral("closed-%1.md").arg(++note), "| aaa | b |\n|-|-|\n| ccccccc | d");
        EditorTextView& view = *storeEditor().textView();
        ASSERT_NO_FATAL_FAILURE(clickBelowTheText(view, view.viewport()->width() / 2));
        ASSERT_EQ(view.text(), QStringLiteral("| aaa     | b   |\n| ------- | --- |\n| ccccccc | d   |"));
        pressKeys(view, move);
        TypingScript::sendKey(view, Qt::Key_Q, {}, QStringLiteral("Q"));
        EXPECT_EQ(view.text(), expected) << view.text().toStdString();
        EXPECT_EQ(store->editingContent(), expected);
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
