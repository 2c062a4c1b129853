// The arrow keys in a table, as a user presses them in a real editor bound to
// a note, then a typed key: the key lands in a row the user reads (never in
// the separator row under the header, never in the padding between two
// cells' texts), the note keeps its table, and the table is drawn as a grid
// once the caret leaves it.
#include "EditorTestFixture.h"
#include "TypingScript.h"

#include "MirelNotes/Drawing/TableGrid.h"
#include "MirelNotesCore/Editing/TableText.h"
#include "MirelNotesCore/Notes/WelcomeNote.h"
#include "MirelNotesCore/Rendering/StyleStore.h"
#include "MirelNotesCore/Rendering/TableInfo.h"

#include <QKeySequence>
#include <QTextFrame>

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
    int columns;      // as the grid splits its rows: at every pipe no backslash escapes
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
        {"escaped pipes", QStringLiteral("x\n\n| a \\| b | c |\n| --- | --- |\n| x \\| y | z |\n"), 2, 4, 2},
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

// The line of the text a cell's text stands on, and that text as typed into.
struct CellAfter {
    int line;
    int cell;
    const char* text;
};

QString cellText(const QString& text, int line, int cell)
{
    const QStringList cells = TableEditing::cells(text.split(u'\n').at(line));
    return cell < cells.size() ? cells.at(cell) : QStringLiteral("(no cell %1)").arg(cell);
}

const QString longRows = QStringLiteral("# T\n\n| h | hy |\n| --- | --- |\n| a1 long text | b1 longer text |\n| a2 | b2 |\n");

// Up and Down from the end of a long cell text into a row whose text in that
// column is shorter: the key typed then ends that text, never its padding.
TEST_F(EditorTableCaretTest, UpAndDownLandAtTheEndOfAShorterCellsText)
{
    const struct {
        const char* label;
        QString note;
        int fromLine;
        int fromCell;
        Qt::Key key;
        CellAfter after;
    } moves[] = {
        {"Up from b1 into the header", longRows, 4, 1, Qt::Key_Up, {2, 1, "hyZ"}},
        {"Down from b1 into the last row", longRows, 4, 1, Qt::Key_Down, {5, 1, "b2Z"}},
        {"Up from a1 into the header", longRows, 4, 0, Qt::Key_Up, {2, 0, "hZ"}},
        {"Down from the header past the separator row",
         QStringLiteral("x\n\n| a long header | b long header |\n| --- | --- |\n| a | b |"), 2, 1, Qt::Key_Down,
         {4, 1, "bZ"}},
        {"Up from June in the welcome note", WelcomeNote::text(), -1, 3, Qt::Key_Up, {-1, 3, "MayZ"}},
    };
    for (const auto& move : moves) {
        SCOPED_TRACE(move.label);
        editors.clear();
        openNote(QStringLiteral("vertical-end.md"), move.note.toUtf8());
        EditorTextView& view = *storeEditor().textView();
        const int fromLine = move.fromLine >= 0 ? move.fromLine
                                                : int(view.text().left(view.text().indexOf(QStringLiteral("| June |"))).count(u'\n'));
        caret(view, startOfLine(view.text(), fromLine));
        caret(view, cellTextEdge(view.text(), fromLine, move.fromCell, true));
        TypingScript::sendKey(view, move.key);
        TypingScript::sendKey(view, Qt::Key_Z, {}, QStringLiteral("Z"));
        const int line = move.after.line >= 0 ? move.after.line : fromLine - 1;
        EXPECT_EQ(cellText(view.text(), line, move.after.cell), QString::fromLatin1(move.after.text))
            << view.text().split(u'\n').at(line).toStdString();
    }
}

// The word moves go from cell text to cell text: Ctrl+Right from a text's
// end to the next text's start (the next row's first from a row's last),
// Ctrl+Left from a text's start to the previous text's end (the row above's
// last from a row's first).
TEST_F(EditorTableCaretTest, WordMovesStepFromCellTextToCellText)
{
    const struct {
        const char* label;
        int fromLine;
        int fromCell;
        bool fromEnd;
        QKeyCombination key;
        CellAfter after;
    } moves[] = {
        {"Ctrl+Right from a1's end", 4, 0, true, Qt::ControlModifier | Qt::Key_Right, {4, 1, "Zb1 longer text"}},
        {"Ctrl+Right from h's end", 2, 0, true, Qt::ControlModifier | Qt::Key_Right, {2, 1, "Zhy"}},
        {"Ctrl+Right from hy's end", 2, 1, true, Qt::ControlModifier | Qt::Key_Right, {4, 0, "Za1 long text"}},
        {"Ctrl+Right from b1's end", 4, 1, true, Qt::ControlModifier | Qt::Key_Right, {5, 0, "Za2"}},
        {"Ctrl+Left from b2's start", 5, 1, false, Qt::ControlModifier | Qt::Key_Left, {5, 0, "a2Z"}},
        {"Ctrl+Left from hy's start", 2, 1, false, Qt::ControlModifier | Qt::Key_Left, {2, 0, "hZ"}},
        {"Ctrl+Left from a2's start", 5, 0, false, Qt::ControlModifier | Qt::Key_Left, {4, 1, "b1 longer textZ"}},
        {"Ctrl+Left from a1's start", 4, 0, false, Qt::ControlModifier | Qt::Key_Left, {2, 1, "hyZ"}},
    };
    for (const auto& move : moves) {
        SCOPED_TRACE(move.label);
        editors.clear();
        openNote(QStringLiteral("words.md"), longRows.toUtf8());
        EditorTextView& view = *storeEditor().textView();
        caret(view, startOfLine(view.text(), move.fromLine));
        caret(view, cellTextEdge(view.text(), move.fromLine, move.fromCell, move.fromEnd));
        TypingScript::sendKey(view, int(move.key.key()), move.key.keyboardModifiers());
        TypingScript::sendKey(view, Qt::Key_Z, {}, QStringLiteral("Z"));
        EXPECT_EQ(cellText(view.text(), move.after.line, move.after.cell), QString::fromLatin1(move.after.text))
            << view.text().toStdString();
    }
}

// Whether the caret rests where a user reads a place to type: in a cell's
// text (its edges included) of a row, or on a line outside the table.
testing::AssertionResult restsInACellText(const QString& text, qsizetype caret, const TableNote& note)
{
    const int line = lineIndexAt(text, caret);
    if (line < note.header || line > note.lastRow)
        return testing::AssertionSuccess();
    if (line == note.header + 1)
        return testing::AssertionFailure() << "in the separator row";
    const qsizetype start = startOfLine(text, line);
    const QStringView row = QStringView(text).mid(start).split(u'\n').front();
    for (const TextRange& cell : TableEditing::cellRanges(row)) {
        if (start + cell.start <= caret && caret <= start + cell.end)
            return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "at " << caret - start << " of \"" << row.toString().toStdString() << "\"";
}

// Every key that moves the caret without typing, from the ends of the first
// and last cell texts of every row of every table: the caret comes to rest
// in a cell's text or outside the table, and a key typed then joins that
// text (or the line outside), the table kept whole.
TEST_F(EditorTableCaretTest, EveryCaretKeyComesToRestInACellsText)
{
    const struct {
        const char* name;
        QKeyCombination key;
    } keys[] = {
        {"Up", Qt::Key_Up},
        {"Down", Qt::Key_Down},
        {"PgUp", Qt::Key_PageUp},
        {"PgDown", Qt::Key_PageDown},
        {"Home", Qt::Key_Home},
        {"End", Qt::Key_End},
        {"Ctrl+Left", Qt::ControlModifier | Qt::Key_Left},
        {"Ctrl+Right", Qt::ControlModifier | Qt::Key_Right},
        {"Ctrl+Home", Qt::ControlModifier | Qt::Key_Home},
        {"Ctrl+End", Qt::ControlModifier | Qt::Key_End},
    };
    std::vector<TableNote> notes = caretTableNotes();
    notes.push_back({"padded cells", paddedRows, paddedHeader, paddedLastRow, 2});
    notes.push_back({"long and short cells", longRows, 2, 5, 2});
    int count = 0;
    for (const TableNote& note : notes) {
        editors.clear();
        openNote(QStringLiteral("keys-%1.md").arg(++count), note.text.toUtf8());
        EditorTextView& view = *storeEditor().textView();
        for (int row = note.header; row <= note.lastRow; ++row) {
            if (row == note.header + 1)
                continue;
            caret(view, startOfLine(view.text(), row));
            const int cells = int(TableEditing::cells(view.text().split(u'\n').at(row)).size());
            for (const int cell : {0, cells - 1}) {
                for (const bool end : {false, true}) {
                    for (const auto& key : keys) {
                        SCOPED_TRACE(std::string(note.label) + ", line " + std::to_string(row) + ", cell "
                                     + std::to_string(cell) + (end ? " end, " : " start, ") + key.name);
                        caret(view, cellTextEdge(view.text(), row, cell, end));
                        const QString before = view.text();
                        TypingScript::sendKey(view, int(key.key.key()), key.key.keyboardModifiers());
                        ASSERT_EQ(view.text(), before);
                        EXPECT_TRUE(restsInACellText(before, view.selection().position, note));
                        TypingScript::sendKey(view, Qt::Key_Z, {}, QStringLiteral("Z"));
                        const QString typed = view.text();
                        ASSERT_EQ(QString(typed).remove(u'Z'), before);
                        const int line = lineIndexAt(typed, typed.indexOf(u'Z'));
                        if (line >= note.header && line <= note.lastRow) {
                            EXPECT_TRUE(joinsACellText(before, typed, u'Z'));
                        }
                        EXPECT_TRUE(TableEditing::isSeparatorRow(typed.split(u'\n').at(note.header + 1)));
                        TypingScript::sendKey(view, Qt::Key_Backspace);
                        ASSERT_EQ(view.text(), before);
                    }
                }
            }
        }
    }
}

// The column a grid draws under an x of the viewport: the painter's columns
// side by side from the text's left margin.
QList<double> gridColumnLefts(EditorTextView& view, const TableInfo& grid)
{
    const double left = view.document()->rootFrame()->frameFormat().leftMargin();
    QList<double> lefts{left};
    for (const double width : grid.columnWidths(TableGrid::availableWidth(view.viewport()->width(), left)))
        lefts.append(lefts.back() + width);
    return lefts;
}

// A press on the grid's rule band, over the second or third column: the
// caret goes to that column's cell of the row drawn nearer the press, and a
// key typed then joins that cell's text.
TEST_F(EditorTableCaretTest, APressOnTheGridsRuleLandsInTheColumnUnderIt)
{
    const QString note = QStringLiteral("# Plan\n\n| a | b | c |\n| --- | --- | --- |\n| a1 | b1 | c1 |\n| a2 | b2 | c2 |\n");
    int count = 0;
    for (const int column : {1, 2}) {
        for (const bool upperHalf : {true, false}) {
            SCOPED_TRACE("column " + std::to_string(column) + (upperHalf ? ", above the rule" : ", below the rule"));
            editors.clear();
            openNote(QStringLiteral("rule-%1.md").arg(++count), note.toUtf8());
            EditorTextView& view = *storeEditor().textView();
            caret(view, 0);
            const std::shared_ptr<const TableInfo> grid = gridDrawnFor(view);
            ASSERT_TRUE(grid);
            const QList<double> lefts = gridColumnLefts(view, *grid);
            const QRectF rule = view.geometry().lineRect(startOfLine(view.text(), 3));
            const QPoint point(int(lefts.at(column)) + 12, int(upperHalf ? rule.top() + 2 : rule.bottom() - 2));
            QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, point);
            const QString before = view.text();
            TypingScript::sendKey(view, Qt::Key_X, {}, QStringLiteral("X"));
            const QString typed = view.text();
            EXPECT_EQ(QString(typed).remove(u'X'), before);
            const int line = lineIndexAt(typed, typed.indexOf(u'X'));
            EXPECT_EQ(line, upperHalf ? 2 : 4) << typed.toStdString();
            const QString expected = QStringLiteral("X") + (upperHalf ? QString(QChar(u'a' + column)) : QStringLiteral("%1%2").arg(QChar(u'a' + column)).arg(1));
            EXPECT_EQ(cellText(typed, line, column), expected) << typed.toStdString();
        }
    }
}

// Shift+Tab at the start of a row's first cell goes back to the row above's
// last cell, over the separator row from the first body row; in the table's
// first cell the caret stays, and the editor keeps the key (a key it left
// would move the focus on).
TEST_F(EditorTableCaretTest, ShiftTabFromARowsFirstCellStepsBackARow)
{
    const struct {
        const char* label;
        int fromLine;
        CellAfter after;
    } moves[] = {
        {"from the last row", 5, {4, 1, "Xb1 longer text"}},
        {"from the first body row", 4, {2, 1, "Xhy"}},
        {"from the header", 2, {2, 0, "Xh"}},
    };
    for (const auto& move : moves) {
        SCOPED_TRACE(move.label);
        editors.clear();
        openNote(QStringLiteral("backtab.md"), longRows.toUtf8());
        EditorTextView& view = *storeEditor().textView();
        caret(view, startOfLine(view.text(), move.fromLine));
        caret(view, cellTextEdge(view.text(), move.fromLine, 0, false));
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Backtab, Qt::ShiftModifier);
        QApplication::sendEvent(&view, &press);
        EXPECT_TRUE(press.isAccepted());
        TypingScript::sendKey(view, Qt::Key_X, {}, QStringLiteral("X"));
        EXPECT_EQ(cellText(view.text(), move.after.line, move.after.cell), QString::fromLatin1(move.after.text))
            << view.text().toStdString();
    }
}

} // namespace
