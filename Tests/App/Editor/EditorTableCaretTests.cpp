// The arrow keys in a table, as a user presses them in a real editor bound to
// a note, then a typed key: the key lands in a row the user reads (never in
// the separator row under the header, never in the padding between two
// cells' texts), the note keeps its table, and the table is drawn as a grid
// once the caret leaves it.
#include "EditorTestFixture.h"
#include "TypingScript.h"

#include "MirelNotesCore/Editing/TableText.h"
#include "MirelNotesCore/Rendering/StyleStore.h"
#include "MirelNotesCore/Rendering/TableInfo.h"

#include <QKeySequence>

namespace {

using EditorTableCaretTest = EditorFixture;

std::shared_ptr<const TableInfo> gridDrawnFor(const EditorTextView& view)
{
    for (const StyleStore::Run& run : view.styles().enumerate(AttributeKey::tableRendered, {0, view.text().size()})) {
        if (run.value)
            return std::get<std::shared_ptr<const TableInfo>>(*run.value);
    }
    return nullptr;
}

qsizetype startOfLine(const QString& text, int line)
{
    qsizetype start = 0;
    for (int i = 0; i < line; ++i)
        start = text.indexOf(u'\n', start) + 1;
    return start;
}

int lineIndexAt(const QString& text, qsizetype position)
{
    return int(text.left(position).count(u'\n'));
}

// The position of a cell text's start or end in a line of the text.
qsizetype cellTextEdge(const QString& text, int line, int cell, bool end)
{
    const qsizetype start = startOfLine(text, line);
    const QStringView row = QStringView(text).mid(start).split(u'\n').front();
    const TextRange range = TableEditing::cellRanges(row).at(size_t(cell));
    return start + (end ? range.end : range.start);
}

struct TableNote {
    const char* label;
    QString text;
    int header;  // the header's line
    int lastRow; // the table's last line
    int columns;      // as the grid splits its rows: at every pipe, escaped or not
    bool wraps = false; // rows longer than the view: Up and Down move by the lines shown
};

QString wideTableRows(int columns)
{
    QStringList header, separator, row;
    for (int c = 0; c < columns; ++c) {
        header << QStringLiteral("h%1").arg(c);
        separator << QStringLiteral("---");
        row << QStringLiteral("v%1").arg(c);
    }
    const auto line = [](const QStringList& cells) { return QStringLiteral("| ") + cells.join(QStringLiteral(" | ")) + QStringLiteral(" |"); };
    return line(header) + u'\n' + line(separator) + u'\n' + line(row) + u'\n' + line(row);
}

const QString planRows = QStringLiteral("| Day | Plan |\n| --- | --- |\n| Mon | Work |\n| Tue | Rest |");

std::vector<TableNote> caretTableNotes()
{
    return {
        {"text above, a final line break", QStringLiteral("# Plan\n\n") + planRows + u'\n', 2, 5, 2},
        {"text above, no final line break", QStringLiteral("# Plan\n\n") + planRows, 2, 5, 2},
        {"the table starts the note", planRows, 0, 3, 2},
        {"the table starts the note, a final line break", planRows + u'\n', 0, 3, 2},
        {"text below", QStringLiteral("# Plan\n\n") + planRows + QStringLiteral("\n\nafter"), 2, 5, 2},
        {"a header only, ending the note", QStringLiteral("intro\n\n| Day | Plan |\n| --- | --- |"), 2, 3, 2},
        {"a header only, text below", QStringLiteral("intro\n\n| Day | Plan |\n| --- | --- |\nafter"), 2, 3, 2},
        {"ragged rows", QStringLiteral("x\n\n| a | b | c |\n|---|---|---|\n| 1 |\n| 2 | 3 | 4 | 5 |\n"), 2, 5, 4},
        {"escaped pipes", QStringLiteral("x\n\n| a \\| b | c |\n| --- | --- |\n| x \\| y | z |\n"), 2, 4, 3},
        {"alignment colons", QStringLiteral("x\n\n| L | C | R |\n|:---|:---:|---:|\n| 1 | 2 | 3 |\n| 4 | 5 | 6 |"), 2, 5, 3},
        {"one column", QStringLiteral("x\n\n| one |\n| --- |\n| two |\n| three |\n"), 2, 5, 1},
        {"rows without outer pipes", QStringLiteral("x\n\nname | qty\n-|-\napple | 3\nkiwi | 12\n"), 2, 5, 2},
        {"sixty columns", QStringLiteral("x\n\n") + wideTableRows(60) + u'\n', 2, 5, 60, true},
    };
}

// The line a vertical arrow reaches from a row: the next line that is no
// separator row, or the row itself at the text's first or last line.
int lineAVerticalArrowReaches(const TableNote& note, int from, bool down, int lineCount)
{
    const int step = down ? 1 : -1;
    int line = from + step;
    if (line == note.header + 1)
        line += step;
    return line < 0 || line >= lineCount ? from : line;
}

// Up and Down from every row of every table, the caret in each row's first
// and last cell, then a key: the key lands in the row above or below, at its
// place, and the separator row keeps its dashes.
TEST_F(EditorTableCaretTest, UpAndDownPassOverTheSeparatorRow)
{
    int count = 0;
    for (const TableNote& note : caretTableNotes()) {
        for (int row = note.header; row <= note.lastRow; ++row) {
            if (row == note.header + 1)
                continue;
            for (const bool down : {false, true}) {
                for (const bool lastCell : {false, true}) {
                    SCOPED_TRACE(std::string(note.label) + ", line " + std::to_string(row) + (down ? ", Down" : ", Up")
                                 + (lastCell ? ", last cell" : ", first cell"));
                    editors.clear();
                    openNote(QStringLiteral("vertical-%1.md").arg(++count), note.text.toUtf8());
                    EditorTextView& view = *storeEditor().textView();
                    caret(view, startOfLine(view.text(), row));
                    const int cells = int(TableEditing::cellRanges(QStringView(view.text()).mid(startOfLine(view.text(), row)).split(u'\n').front()).size());
                    caret(view, cellTextEdge(view.text(), row, lastCell ? cells - 1 : 0, false) + 1);
                    const QString before = view.text();
                    const int lines = int(before.count(u'\n')) + 1;
                    TypingScript::sendKey(view, down ? Qt::Key_Down : Qt::Key_Up);
                    TypingScript::sendKey(view, Qt::Key_Q, {}, QStringLiteral("Q"));
                    const QString typed = view.text();
                    EXPECT_EQ(QString(typed).remove(u'Q'), before) << "the key adds itself and nothing else";
                    const int landed = lineIndexAt(typed, typed.indexOf(u'Q'));
                    EXPECT_NE(landed, note.header + 1) << typed.toStdString();
                    if (!note.wraps) {
                        EXPECT_EQ(landed, lineAVerticalArrowReaches(note, row, down, lines)) << typed.toStdString();
                    }
                    const QString separator = typed.split(u'\n').at(note.header + 1);
                    EXPECT_TRUE(TableEditing::isSeparatorRow(separator)) << separator.toStdString();
                    EXPECT_EQ(store->editingContent(), typed);
                    // A key on the blank line above a table joins the table's
                    // lines to a paragraph: the grid is asked for only where
                    // the key left the table a table.
                    if (note.header > 0 && landed >= note.header) {
                        TypingScript::sendKey(view, Qt::Key_Home, Qt::ControlModifier); // out of the table: the grid
                        const std::shared_ptr<const TableInfo> grid = gridDrawnFor(view);
                        ASSERT_TRUE(grid);
                        EXPECT_EQ(grid->columnCount, note.columns);
                        EXPECT_EQ(grid->rowRanges.size(), size_t(note.lastRow - note.header));
                    }
                }
            }
        }
    }
}

// Up and Down keep the caret's column: from a row's second cell the key
// lands in the second cell of the row beyond the separator row (the bold
// header's characters are wider, so the offset into the cell may differ).
TEST_F(EditorTableCaretTest, UpAndDownOverTheSeparatorRowKeepTheColumn)
{
    openNote(QStringLiteral("column.md"), "# Plan\n\n| Day | Plan |\n| --- | --- |\n| Mon | Work |\n| Tue | Rest |\n");
    EditorTextView& view = *storeEditor().textView();
    caret(view, cellTextEdge(view.text(), 4, 1, false) + 2); // "Wo|rk"
    TypingScript::sendKey(view, Qt::Key_Up);
    TypingScript::sendKey(view, Qt::Key_U, {}, QStringLiteral("U"));
    TypingScript::sendKey(view, Qt::Key_Down);
    TypingScript::sendKey(view, Qt::Key_D, {}, QStringLiteral("D"));
    const QStringList lines = view.text().split(u'\n');
    const QStringList header = TableEditing::cells(lines.at(2));
    const QStringList monday = TableEditing::cells(lines.at(4));
    ASSERT_EQ(header.size(), 2) << view.text().toStdString();
    ASSERT_EQ(monday.size(), 2) << view.text().toStdString();
    EXPECT_TRUE(header.at(1).contains(u'U') && QString(header.at(1)).remove(u'U') == QStringLiteral("Plan"))
        << view.text().toStdString();
    EXPECT_TRUE(monday.at(1).contains(u'D') && QString(monday.at(1)).remove(u'D') == QStringLiteral("Work"))
        << view.text().toStdString();
    EXPECT_TRUE(TableEditing::isSeparatorRow(lines.at(3))) << view.text().toStdString();
}

// The keys that move by more than a line stop short of the separator row
// too: where they would leave the caret in it, it goes on past it, the way
// it went (the header's end when nothing lies below the separator).
TEST_F(EditorTableCaretTest, PageAndDocumentKeysPassOverTheSeparatorRow)
{
    const QString headerOnly = QStringLiteral("intro\n\n| Day | Plan |\n| --- | --- |");
    const struct {
        const char* label;
        QString note;
        int fromLine;
        QString keys;
        int line; // of the key typed after them
    } moves[] = {
        {"Ctrl+End, a header-only table ending the note", headerOnly, 0, QStringLiteral("Ctrl+End"), 2},
        {"PgDown, a header-only table ending the note", headerOnly, 0, QStringLiteral("PgDown"), 2},
        {"Ctrl+Right from the header's end", headerOnly + QStringLiteral("\n| Mon | Work |"), 2,
         QStringLiteral("End Ctrl+Right"), 4},
        {"Ctrl+Left from the first row's start", headerOnly + QStringLiteral("\n| Mon | Work |"), 4,
         QStringLiteral("Home Ctrl+Left"), 2},
    };
    int count = 0;
    for (const auto& move : moves) {
        SCOPED_TRACE(move.label);
        editors.clear();
        openNote(QStringLiteral("far-%1.md").arg(++count), move.note.toUtf8());
        EditorTextView& view = *storeEditor().textView();
        caret(view, startOfLine(view.text(), move.fromLine));
        for (const QString& name : move.keys.split(u' ')) {
            const QKeyCombination key = QKeySequence(name)[0];
            TypingScript::sendKey(view, int(key.key()), key.keyboardModifiers());
        }
        const QString before = view.text();
        TypingScript::sendKey(view, Qt::Key_X, {}, QStringLiteral("X"));
        const QString typed = view.text();
        EXPECT_EQ(QString(typed).remove(u'X'), before);
        EXPECT_EQ(lineIndexAt(typed, typed.indexOf(u'X')), move.line) << typed.toStdString();
        EXPECT_TRUE(TableEditing::isSeparatorRow(typed.split(u'\n').at(3))) << typed.toStdString();
    }
}

// A press on a table drawn as a grid, on the band where its hidden separator
// row lies (the header's rule): the caret goes to the row drawn nearer the
// press, and a key typed then lands in that row.
TEST_F(EditorTableCaretTest, APressOnTheGridsRuleLandsInTheNearerRow)
{
    const struct {
        const char* label;
        bool upperHalf;
        int line;
    } presses[] = {{"above the rule", true, 2}, {"below the rule", false, 4}};
    int count = 0;
    for (const auto& press : presses) {
        SCOPED_TRACE(press.label);
        editors.clear();
        openNote(QStringLiteral("press-%1.md").arg(++count), "# Plan\n\n| Day | Plan |\n| --- | --- |\n| Mon | Work |\n| Tue | Rest |\n");
        EditorTextView& view = *storeEditor().textView();
        caret(view, 0);
        ASSERT_TRUE(gridDrawnFor(view));
        const QRectF rule = view.geometry().lineRect(startOfLine(view.text(), 3));
        const QPoint point(int(rule.left()) + 12, int(press.upperHalf ? rule.top() + 2 : rule.bottom() - 2));
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, point);
        const QString before = view.text();
        TypingScript::sendKey(view, Qt::Key_X, {}, QStringLiteral("X"));
        const QString typed = view.text();
        EXPECT_EQ(QString(typed).remove(u'X'), before);
        EXPECT_EQ(lineIndexAt(typed, typed.indexOf(u'X')), press.line) << typed.toStdString();
        EXPECT_TRUE(TableEditing::isSeparatorRow(typed.split(u'\n').at(3))) << typed.toStdString();
    }
}

// A table whose cells pad their texts by 0 to 5 spaces, in both columns.
const QString paddedRows = QStringLiteral("Stock\n\n| Name | Value |\n| --- | --- |\n| a | dddddd |\n| bb | ddddd |\n"
                                      "| ccc | dddd |\n| dddd | ddd |\n| eeeee | dd |\n| ffffff | d |\n");
constexpr int paddedHeader = 2;
constexpr int paddedLastRow = 9;

// Whether the character typed joined a cell's text of its line: the line has
// the cells it had, all the same but one, which is its text with the
// character in it, nowhere in the spaces around it.
testing::AssertionResult joinsACellText(const QString& before, const QString& typed, QChar typedCharacter)
{
    const int line = lineIndexAt(typed, typed.indexOf(typedCharacter));
    const QStringList oldCells = TableEditing::cells(before.split(u'\n').at(line));
    const QStringList newCells = TableEditing::cells(typed.split(u'\n').at(line));
    if (newCells.size() != oldCells.size())
        return testing::AssertionFailure() << "the cells of line " << line << " changed: " << typed.toStdString();
    for (qsizetype i = 0; i < newCells.size(); ++i) {
        if (newCells.at(i) != oldCells.at(i) && QString(newCells.at(i)).remove(typedCharacter) != oldCells.at(i))
            return testing::AssertionFailure() << "cell " << i << " of line " << line << " is \""
                                               << newCells.at(i).toStdString() << "\"";
    }
    return testing::AssertionSuccess();
}

// Right from a cell text's end, 1 to 3 times, at every padding width: the
// first press goes to the next cell's text start (the next row's first cell
// after a row's last, the line after the table after its last row), the next
// ones on through that text; a key typed then joins a cell's text, never its
// padding.
TEST_F(EditorTableCaretTest, RightFromACellTextsEndPassesOverThePadding)
{
    int count = 0;
    for (int row = paddedHeader; row <= paddedLastRow; ++row) {
        if (row == paddedHeader + 1)
            continue;
        for (int cell = 0; cell < 2; ++cell) {
            for (int presses = 1; presses <= 3; ++presses) {
                SCOPED_TRACE("line " + std::to_string(row) + ", cell " + std::to_string(cell) + ", Right x"
                             + std::to_string(presses));
                editors.clear();
                openNote(QStringLiteral("right-%1.md").arg(++count), paddedRows.toUtf8());
                EditorTextView& view = *storeEditor().textView();
                caret(view, startOfLine(view.text(), row));
                caret(view, cellTextEdge(view.text(), row, cell, true));
                const QString before = view.text();
                for (int press = 0; press < presses; ++press)
                    TypingScript::sendKey(view, Qt::Key_Right);
                TypingScript::sendKey(view, Qt::Key_Z, {}, QStringLiteral("Z"));
                const QString typed = view.text();
                ASSERT_EQ(QString(typed).remove(u'Z'), before);
                const int line = lineIndexAt(typed, typed.indexOf(u'Z'));
                if (line > paddedLastRow) {
                    EXPECT_EQ(typed.split(u'\n').at(line), QStringLiteral("Z")) << "past the table";
                    continue;
                }
                EXPECT_TRUE(joinsACellText(before, typed, u'Z'));
                if (presses > 1)
                    continue;
                EXPECT_EQ(line, cell == 1 ? (row == paddedHeader ? row + 2 : row + 1) : row) << typed.toStdString();
                const QStringList cells = TableEditing::cells(typed.split(u'\n').at(line));
                EXPECT_TRUE(cells.at(cell == 1 ? 0 : 1).startsWith(u'Z')) << typed.toStdString();
            }
        }
    }
}

// Left from a cell text's start: the previous cell's text end (the previous
// row's last cell from a first cell, past the separator row from the first
// body row, the line before the table from the header).
TEST_F(EditorTableCaretTest, LeftFromACellTextsStartPassesOverThePadding)
{
    int count = 0;
    for (int row = paddedHeader; row <= paddedLastRow; ++row) {
        if (row == paddedHeader + 1)
            continue;
        for (int cell = 0; cell < 2; ++cell) {
            SCOPED_TRACE("line " + std::to_string(row) + ", cell " + std::to_string(cell));
            editors.clear();
            openNote(QStringLiteral("left-%1.md").arg(++count), paddedRows.toUtf8());
            EditorTextView& view = *storeEditor().textView();
            caret(view, startOfLine(view.text(), row));
            caret(view, cellTextEdge(view.text(), row, cell, false));
            const QString before = view.text();
            TypingScript::sendKey(view, Qt::Key_Left);
            TypingScript::sendKey(view, Qt::Key_Z, {}, QStringLiteral("Z"));
            const QString typed = view.text();
            ASSERT_EQ(QString(typed).remove(u'Z'), before);
            const int line = lineIndexAt(typed, typed.indexOf(u'Z'));
            const int previousRow = cell == 1 ? row : (row == paddedHeader + 2 ? paddedHeader : row - 1);
            EXPECT_EQ(line, previousRow) << typed.toStdString();
            if (line < paddedHeader) {
                EXPECT_EQ(typed.split(u'\n').at(line), QStringLiteral("Z")) << "past the table";
                continue;
            }
            EXPECT_TRUE(joinsACellText(before, typed, u'Z'));
            const QStringList cells = TableEditing::cells(typed.split(u'\n').at(line));
            EXPECT_TRUE(cells.at(cell == 1 ? 0 : 1).endsWith(u'Z')) << typed.toStdString();
        }
    }
}

} // namespace
