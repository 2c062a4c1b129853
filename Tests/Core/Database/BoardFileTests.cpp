/*
 * Checks how BoardFile turns board text into columns of cards, edits them and writes them back.
 * Expected states are compared as the compact text that describe makes, and written files as exact
 * strings. Fixed tables pin the parsing rules, the layout, moves and edits; seeded random boards
 * then test the round trip, where written text must read back as the same board and be written the
 * same again. Edits address a card by the id that parse or addCard gave it, so tests look ids up
 * before editing.
 */
#include "MirelNotesCore/Database/BoardFile.h"

#include <QRandomGenerator>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

namespace {

// One line per column and card: "## title", "[ ] title" or "[x] title", and
// the body after "|" with its line breaks shown as "/".
QString describe(const std::optional<BoardFile>& board)
{
    // Text that parse refuses becomes "none", which lets one table hold refusals next to boards.
    if (!board)
        return QStringLiteral("none");
    QStringList lines;
    for (const BoardFile::Column& column : board->columns) {
        lines.append(QStringLiteral("## ") + column.title);
        for (const BoardFile::Card& card : column.cards) {
            QString line = (card.checked ? QStringLiteral("[x] ") : QStringLiteral("[ ] ")) + card.title;
            // A card without a body gets no "|", so an empty body and a body of blank lines look
            // different. The copy is needed because replace changes its string in place and the
            // board is const.
            if (!card.body.isEmpty())
                line += QLatin1Char('|') + QString(card.body).replace(QLatin1Char('\n'), QLatin1Char('/'));
            lines.append(line);
        }
    }
    // Carriage returns are replaced last, over the joined text, so one left in a title or a body
    // shows up in a failed comparison instead of vanishing in the output.
    return lines.join(QLatin1Char('\n')).replace(QLatin1Char('\r'), QStringLiteral("<CR>"));
}

// The text field is what parse reads; the board field is the describe text expected from it, or
// "none". Both are UTF-8.
struct ParseCase {
    const char* name;
    const char* text;
    const char* board;
};

TEST(BoardFileTest, ParseRules)
{
    // Spaces in the expected text need care, because describe puts one space of its own after the
    // mark. "- [ ]   spaced" loses one space to the marker and keeps two in the title, so it
    // prints with three again. Indentation decides what a task line is: after two spaces it starts
    // a card, after four it belongs to the body of the open card. Once a stray line has closed the
    // card, indented lines after it are dropped, as "lost" is.
    const std::vector<ParseCase> cases{
        {"empty", "", "none"},
        {"tasks without a heading", "---\nkanban-plugin: board\n---\n- [ ] a\n", "none"},
        {"heading without cards", "## A\n\n## B", "## A\n## B"},
        {"task before the first heading, text before the first card", "- [ ] early\n## A\nintro\n- [ ] a",
         "## A\n[ ] a"},
        {"marker cases; a marker alone is a card without a title", "## A\n- [X] big\n- [x] small\n- [ ] open\n- [ ]\n- [y] other\n- [x]x",
         "## A\n[x] big\n[x] small\n[ ] open\n[ ] "},
        {"blank lines after a body part the card from what follows", "## A\n- [ ] a\n    line\n\n    \t\n\n## B",
         "## A\n[ ] a|line\n## B"},
        {"a settings block closes the card before it", "## A\n- [ ] a\n%% kanban:settings\n%%\n    after",
         "## A\n[ ] a"},
        {"three spaces after the marker", "## A\n- [ ]   spaced", "## A\n[ ]   spaced"},
        {"title trimmed, heading trimmed", "##   A  \n  - [ ] a  \t", "## A\n[ ] a"},
        {"four-space task stays in the body, two-space one starts a card",
         "## A\n- [ ] a\n    - [ ] sub\n  - [ ] b", "## A\n[ ] a|- [ ] sub\n[ ] b"},
        {"tab body", "## A\n- [ ] a\n\tline\n\t\tdeeper", "## A\n[ ] a|line/\tdeeper"},
        {"blank lines in a body, paragraph closes the card", "## A\n- [ ] a\n    one\n\n    two\nstray\n    lost",
         "## A\n[ ] a|one//two"},
        {"fences and keys outside bodies are skipped", "## A\n---\n- [ ] a\n---\nkanban-plugin: x\n    body",
         "## A\n[ ] a|body"},
        {"structure-like body lines are kept", "## A\n- [ ] a\n    ---\n    kanban-plugin: no\n    %% kanban:settings\n- [ ] b",
         "## A\n[ ] a|---/kanban-plugin: no/%% kanban:settings\n[ ] b"},
        {"unclosed settings block hides the rest", "## A\n- [ ] a\n%% kanban:settings\n## B\n- [ ] b", "## A\n[ ] a"},
        {"closed settings block", "## A\n%% kanban:settings\n```\n{}\n```\n%%\n## B", "## A\n## B"},
        {"CR LF: kept in titles, no closing fence", "## A\r\n- [ ] a\r\n    b\r\n%% kanban:settings\r\n%%\r\n## B\r\n",
         "## A<CR>\n[ ] a<CR>|b<CR>"},
    };
    // EXPECT lets the remaining cases run after a failure, and the case name tells which rule
    // broke.
    for (const ParseCase& c : cases)
        EXPECT_EQ(describe(BoardFile::parse(QString::fromUtf8(c.text))), QString::fromUtf8(c.board)) << c.name;
}

// Pins the layout byte for byte, first for a file that is read and written again, then for a board
// that never had a text.
TEST(BoardFileTest, SerializesTheFixedLayout)
{
    // The blank line inside the first body is written as four spaces, the indent of the other body
    // lines, and reads back as an empty line. The column without cards keeps its heading and the
    // same blank run before what follows.
    const QString fixed = QStringLiteral(
        "---\n\nkanban-plugin: board\n\n---\n\n"
        "## To do\n\n- [ ] one\n    body\n    \n    more\n- [x] two\n\n\n"
        "## Done\n\n\n\n\n"
        "%% kanban:settings\n```\n{\"kanban-plugin\":\"board\"}\n```\n%%");
    const std::optional<BoardFile> board = BoardFile::parse(fixed);
    // The lines below dereference the board, so the test has to stop here if parse gave none.
    ASSERT_TRUE(board);
    EXPECT_EQ(describe(board), QStringLiteral("## To do\n[ ] one|body//more\n[x] two\n## Done"));
    EXPECT_EQ(board->serialize(), fixed);
    // The outer parentheses keep the macro from taking the comma inside the braces as the end of
    // its argument.
    EXPECT_EQ(board->settings, (QJsonObject{{QStringLiteral("kanban-plugin"), QStringLiteral("board")}}));

    // A board filled in by hand has neither front matter nor a settings block, so serialize has to
    // supply the default form of both.
    BoardFile made;
    made.columns = {{QStringLiteral("A"), {}}};
    EXPECT_EQ(made.serialize(), QStringLiteral("---\n\nkanban-plugin: board\n\n---\n\n## A\n\n\n\n\n%% kanban:settings\n"
                                               "```\n{\"kanban-plugin\":\"board\"}\n```\n%%"));
}

// Editing one card must not cost the user the rest of the file's settings and keys.
TEST(BoardFileTest, FrontMatterAndSettingsAreWrittenBackVerbatim)
{
    // The text deviates from the default wherever it can: an extra key, odd spacing, a comment,
    // another value for the board key and an additional setting. A writer that rebuilt these parts
    // from parsed values would change at least one of them.
    const QString text = QStringLiteral(
        "---\ntitle: Plan   # mine\nkanban-plugin: basic\n---\n\n## A\n\n- [ ] a\n\n\n\n"
        "%% kanban:settings\n```\n{\"kanban-plugin\":\"board\",\"lane-width\":300}\n```\n%%");
    std::optional<BoardFile> board = BoardFile::parse(text);
    ASSERT_TRUE(board);
    // The settings are also available as parsed JSON, beside the text that is written back.
    EXPECT_EQ(board->settings->value(QStringLiteral("lane-width")).toInt(), 300);
    board->toggleCard(board->columns[0].cards[0].id);
    // The one mark that was toggled is the only difference allowed between the input and the
    // output.
    EXPECT_EQ(board->serialize(), QString(text).replace(QStringLiteral("- [ ] a"), QStringLiteral("- [x] a")));

    // Here the front matter lacks the board key, and the settings block is neither closed nor
    // JSON. The key is added after the existing ones, while the block is written back as it stood,
    // without a fence or an end marker. The settings value stays empty.
    std::optional<BoardFile> lacking = BoardFile::parse(QStringLiteral("---\ntags: [x]\n---\n## A\n%% kanban:settings\nnot json"));
    ASSERT_TRUE(lacking);
    EXPECT_FALSE(lacking->settings);
    EXPECT_EQ(lacking->serialize(),
              QStringLiteral("---\ntags: [x]\nkanban-plugin: board\n---\n\n## A\n\n\n\n\n%% kanban:settings\nnot json"));
}

// Found by fuzzing: a settings marker read with indentation after a dropped
// line was written back indented under the last card, so the next read took
// it as that card's body and the block's task lines as new cards.
TEST(BoardFileTest, AnIndentedSettingsMarkerIsWrittenSoItReadsBackAsSettings)
{
    // The line "  - ---" is no task, so it is dropped and closes card a. The indented lines after
    // it therefore belong to no body: the key line is skipped and the marker opens a settings
    // block. Since nothing closes that block, it also takes in the line of task b, which leaves
    // one card.
    const std::optional<BoardFile> board = BoardFile::parse(
        QStringLiteral("## A\n- [ ] a\n  - ---\n    kanban-plugin: no\n    %% kanban:settings\n- [ ] b\n"));
    ASSERT_TRUE(board);
    ASSERT_EQ(board->columns.size(), 1);
    ASSERT_EQ(board->columns[0].cards.size(), 1);
    const QString written = board->serialize();
    // The marker has to be written without its indent, with the task line still inside the block
    // after it.
    EXPECT_TRUE(written.endsWith(QStringLiteral("\n%% kanban:settings\n- [ ] b\n"))) << written.toStdString();
    const std::optional<BoardFile> again = BoardFile::parse(written);
    ASSERT_TRUE(again);
    ASSERT_EQ(again->columns.size(), 1);
    EXPECT_EQ(again->columns[0].cards.size(), 1);
    // Reading the written text again must not move anything between the card and the block, so a
    // second write gives the same text.
    EXPECT_EQ(again->serialize(), written);
}

// Only the blank run at the end of a body is left out: paragraphs of a
// column's last card stay apart through any number of saves.
TEST(BoardFileTest, BodiesKeepTheirBlankLinesThroughSaves)
{
    BoardFile board;
    // The second column puts a heading after the card, which makes the card the last one of its
    // column but not the end of the file.
    board.columns = {{QStringLiteral("A"), {}}, {QStringLiteral("B"), {}}};
    const QString id = board.addCard(QStringLiteral("last"), QStringLiteral("A"));
    board.updateCardBody(id, QStringLiteral("one\n\ntwo\n\n"));
    QString text = board.serialize();
    // The blank line between the paragraphs is written with the indent. The blank lines at the end
    // of the body are not; the two empty lines before the next heading are the column's own
    // spacing.
    EXPECT_TRUE(text.contains(QStringLiteral("- [ ] last\n    one\n    \n    two\n\n\n## B"))) << text.toStdString();
    // Each pass reads what the pass before it wrote, so a blank line gained or lost per save would
    // show.
    for (int save = 0; save < 3; ++save) {
        const std::optional<BoardFile> again = BoardFile::parse(text);
        ASSERT_TRUE(again);
        EXPECT_EQ(again->serialize(), text);
        EXPECT_TRUE(again->columns[0].cards[0].body.startsWith(QStringLiteral("one\n\ntwo")));
        text = again->serialize();
    }
}

// Gives the move and edit tests a new board with three, two and one cards. The titles are all
// different, so idOf finds exactly one card for each.
BoardFile threeColumns()
{
    return *BoardFile::parse(QStringLiteral("## A\n- [ ] a1\n- [ ] a2\n- [ ] a3\n## B\n- [ ] b1\n- [ ] b2\n## C\n- [ ] c1"));
}

// Returns the id of the first card with this title in board order, or an empty string if there is
// none. The title is read as Latin-1.
QString idOf(const BoardFile& board, const char* title)
{
    for (const BoardFile::Column& column : board.columns) {
        for (const BoardFile::Card& card : column.cards) {
            if (card.title == QLatin1String(title))
                return card.id;
        }
    }
    return QString();
}

// One move and the whole board expected after it, so a card that is lost or doubled anywhere fails
// the case. An index without a value asks for the end of the column.
struct MoveCase {
    const char* name;
    const char* card;
    const char* column;
    std::optional<qsizetype> index;
    const char* board;
};

TEST(BoardFileTest, MovesCards)
{
    // Within its own column a card's index counts after the card has been taken out. Moving a1 to
    // index 2 of A leaves a2 and a3, and position 2 of those is the end, which gives a2, a3, a1.
    // Indexes outside the column are clamped, so 5 means the end and -4 the top.
    const std::vector<MoveCase> cases{
        {"only card past the end of another column", "c1", "B", 5, "## A\n[ ] a1\n[ ] a2\n[ ] a3\n## B\n[ ] b1\n[ ] b2\n[ ] c1\n## C"},
        {"first of three to index 2 of its own column", "a1", "A", 2, "## A\n[ ] a2\n[ ] a3\n[ ] a1\n## B\n[ ] b1\n[ ] b2\n## C\n[ ] c1"},
        {"no index: the end", "a1", "C", std::nullopt, "## A\n[ ] a2\n[ ] a3\n## B\n[ ] b1\n[ ] b2\n## C\n[ ] c1\n[ ] a1"},
        {"negative index: the top", "c1", "B", -4, "## A\n[ ] a1\n[ ] a2\n[ ] a3\n## B\n[ ] c1\n[ ] b1\n[ ] b2\n## C"},
        {"unknown column keeps the card", "a1", "Z", 0, "## A\n[ ] a1\n[ ] a2\n[ ] a3\n## B\n[ ] b1\n[ ] b2\n## C\n[ ] c1"},
        {"unknown card", "zz", "B", 0, "## A\n[ ] a1\n[ ] a2\n[ ] a3\n## B\n[ ] b1\n[ ] b2\n## C\n[ ] c1"},
    };
    for (const MoveCase& c : cases) {
        // Moves change the board, so each case starts from a new one.
        BoardFile board = threeColumns();
        const QString id = idOf(board, c.card);
        // The title "zz" finds no card and gives an empty id; the case then uses an id that none
        // of these cards has.
        board.moveCard(id.isEmpty() ? QStringLiteral("card-0-0") : id, QString::fromUtf8(c.column), c.index);
        EXPECT_EQ(describe(board), QString::fromUtf8(c.board)) << c.name;
    }
}

// Runs every kind of edit on one board and checks the sum of them in a single dump, which also
// shows that untouched cards stay as they were.
TEST(BoardFileTest, EditsCards)
{
    BoardFile board = threeColumns();
    // Each line break character in a title becomes a space, so CR LF leaves two of them. The dump
    // below shows the new card at the top of its column.
    const QString id = board.addCard(QStringLiteral("new\r\ncard"), QStringLiteral("B"));
    // The last number may be negative, which puts two dashes in a row, as in "card-12345--67".
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^card-\\d{5}--?\\d+$")).match(id).hasMatch()) << id.toStdString();
    // An unknown column gives an empty id, and the dump below shows that no card was added
    // anywhere.
    EXPECT_TRUE(board.addCard(QStringLiteral("x"), QStringLiteral("Z")).isEmpty());
    board.toggleCard(idOf(board, "b2"));
    board.updateCardTitle(idOf(board, "c1"), QStringLiteral("c\none"));
    board.updateCardBody(idOf(board, "a2"), QStringLiteral("l1\nl2"));
    board.deleteCard(idOf(board, "a3"));
    // An id that belongs to no card must leave the board unchanged.
    board.toggleCard(QStringLiteral("card-0-0"));
    EXPECT_EQ(describe(board), QStringLiteral("## A\n[ ] a1\n[ ] a2|l1/l2\n## B\n[ ] new  card\n[ ] b1\n[x] b2\n## C\n[ ] c one"));
    // Setting a body has to update the separate list of its lines as well.
    EXPECT_EQ(board.card(idOf(board, "a2"))->rawLines, QStringList({"l1", "l2"}));
    EXPECT_FALSE(board.card(QStringLiteral("card-0-0")));

    // Two cards of one title differ; reading again in this run gives the same ids.
    const QString twins = QStringLiteral("## A\n- [ ] same\n- [ ] same");
    const BoardFile first = *BoardFile::parse(twins);
    const BoardFile second = *BoardFile::parse(twins);
    EXPECT_NE(first.columns[0].cards[0].id, first.columns[0].cards[1].id);
    EXPECT_EQ(first.columns[0].cards[1].id, second.columns[0].cards[1].id);
    EXPECT_TRUE(first.columns[0].cards[1].id.startsWith(QStringLiteral("card-2-")));

    // The deletion works on a copy with an id taken from the original. Only one twin may go,
    // though both have the same title.
    BoardFile duplicates = first;
    duplicates.deleteCard(first.columns[0].cards[0].id);
    EXPECT_EQ(duplicates.columns[0].cards.size(), 1);
}

// Random boards (one-line titles): one write is a fixed point, and what the
// board holds survives it, bodies up to their blank lines at the end.
TEST(BoardFileTest, RandomBoardsSurviveAWriteAndRead)
{
    // The fixed seed makes a failing round come up again, and the round number is part of the
    // messages.
    std::mt19937 random(5);
    // Several pieces look like structure when they stand at the start of a line. Inside a body
    // they must come back as plain text.
    const QStringList pieces{"plain", "  indented", "- [ ] sub", "---", "", "\t", "kanban-plugin: x", "%%", "## not"};
    for (int round = 0; round < 200; ++round) {
        BoardFile board;
        // There is at least one column, because text without a heading does not parse to a board.
        for (int c = int(random() % 4) + 1; c > 0; --c) {
            BoardFile::Column column{QStringLiteral("Col %1").arg(c), {}};
            for (int k = int(random() % 4); k > 0; --k) {
                BoardFile::Card card;
                // The title has one line and no space at its ends, so it can be compared unchanged
                // after the read.
                card.title = QStringLiteral("card %1 %2").arg(round).arg(k);
                card.checked = random() % 2;
                QStringList body;
                for (int l = int(random() % 4); l > 0; --l)
                    body.append(pieces.at(int(random() % pieces.size())));
                // The body is set directly and not through updateCardBody, so it can still end in
                // blank lines when serialize gets it. The list of raw lines is not filled in.
                card.body = body.join(QLatin1Char('\n'));
                column.cards.append(card);
            }
            board.columns.append(column);
        }
        const QString written = board.serialize();
        const std::optional<BoardFile> read = BoardFile::parse(written);
        ASSERT_TRUE(read) << round;
        EXPECT_EQ(read->serialize(), written) << round << "\n" << written.toStdString();
        // The sizes are asserted first because the loops below index the read board by the counts
        // of the built one.
        ASSERT_EQ(read->columns.size(), board.columns.size()) << round;
        for (qsizetype c = 0; c < board.columns.size(); ++c) {
            ASSERT_EQ(read->columns[c].cards.size(), board.columns[c].cards.size()) << round;
            for (qsizetype k = 0; k < board.columns[c].cards.size(); ++k) {
                const BoardFile::Card& before = board.columns[c].cards[k];
                const BoardFile::Card& after = read->columns[c].cards[k];
                EXPECT_EQ(after.title, before.title);
                EXPECT_EQ(after.checked, before.checked);
                QString expected = before.body;
                // Blank lines at the end are not kept, and a line holding just a tab counts as
                // blank: "plain", a break and a tab become "plain". No piece with text ends in a
                // tab, so the loop takes nothing else away.
                while (!expected.isEmpty() && (expected.endsWith(QLatin1Char('\n')) || expected.endsWith(QLatin1Char('\t'))))
                    expected.chop(1);
                QString actual = after.body;
                // Only line breaks are taken off here. A tab line that survived at the end of the
                // read body would still fail the comparison.
                while (!actual.isEmpty() && actual.endsWith(QLatin1Char('\n')))
                    actual.chop(1);
                EXPECT_EQ(actual, expected) << round << " " << before.title.toStdString();
            }
        }
    }
}


// Pieces of board text and of what a user types: structure lines, markers
// without titles, blanks, white space at the ends, CR and tabs.
const QStringList boardPieces{
    "plain", "## heading", "- [ ] task", "- [x]", "- [ ]", "---", "kanban-plugin: x", "%% kanban:settings", "%%",
    "```", "{\"a\":1}", "", " ", "\t", "\u3000", "\r", "  lead", "trail  ", "    four", "\tone tab", "é", "😀",
};

// Joins between zero and "most" pieces, both included, hence the modulus of most + 1. Zero pieces
// give an empty string, so empty titles and bodies occur too.
QString randomPieces(std::mt19937& random, int most, const QString& separator)
{
    QStringList pieces;
    for (int count = int(random() % unsigned(most + 1)); count > 0; --count)
        pieces.append(boardPieces.at(int(random() % unsigned(boardPieces.size()))));
    return pieces.join(separator);
}

// A board file's text: front matter now and then, then lines of every kind.
QString randomBoardText(std::mt19937& random)
{
    // Each line gets one of these starts and then up to two pieces glued together, which also
    // produces near misses such as a marker followed by another marker.
    const QStringList starts{"## ", "- [ ] ", "- [x] ", "    ", "\t", "", "  "};
    QStringList lines;
    // About a third of the texts have front matter, and about half of those lack the board key.
    if (random() % 3 == 0)
        lines << "---" << (random() % 2 ? QStringLiteral("title: t") : QStringLiteral("kanban-plugin: board")) << "---";
    // This heading is in every text, so parse must give a board and randomEdit has a column to
    // choose.
    lines << QStringLiteral("## first");
    for (int count = int(random() % 24); count > 0; --count)
        lines << starts.at(int(random() % unsigned(starts.size()))) + randomPieces(random, 2, QString());
    // About a quarter of the texts use CR LF. Parsing does not strip the CR, so structure lines
    // then end in a character that may change what they mean.
    return lines.join(random() % 4 == 0 ? QStringLiteral("\r\n") : QStringLiteral("\n"));
}

QStringList cardIds(const BoardFile& board)
{
    QStringList ids;
    for (const BoardFile::Column& column : board.columns) {
        for (const BoardFile::Card& card : column.cards)
            ids.append(card.id);
    }
    return ids;
}

// One of the edits the board editor makes, on a card or column picked at random.
void randomEdit(std::mt19937& random, BoardFile& board)
{
    const QStringList ids = cardIds(board);
    // A board without cards gives an empty id, and the edits then have to cope with an id that
    // matches nothing.
    const QString id = ids.isEmpty() ? QString() : ids.at(int(random() % unsigned(ids.size())));
    // The modulus needs at least one column. The heading in randomBoardText provides it, and none
    // of the edits below removes a column.
    const QString column = board.columns.at(int(random() % unsigned(board.columns.size()))).title;
    switch (random() % 6) {
    case 0: board.addCard(randomPieces(random, 3, QStringLiteral(" ")), column); break;
    // Titles are joined with line breaks on purpose: the edit has to flatten them, or the written
    // title would spill into further lines.
    case 1: board.updateCardTitle(id, randomPieces(random, 3, QStringLiteral("\n"))); break;
    case 2: board.updateCardBody(id, randomPieces(random, 6, QStringLiteral("\n"))); break;
    case 3: board.toggleCard(id); break;
    // The index runs from 0 to 3 whatever the column's length, so moves past the end occur.
    case 4: board.moveCard(id, column, qsizetype(random() % 4)); break;
    default: board.deleteCard(id); break;
    }
}

// Whatever the board holds, from any file and after any edits, is what its
// written text reads back as.
TEST(BoardFileTest, EveryBoardReadsBackAsItWasWritten)
{
    std::mt19937 random(112);
    for (int round = 0; round < 3000; ++round) {
        const QString source = randomBoardText(random);
        std::optional<BoardFile> board = BoardFile::parse(source);
        ASSERT_TRUE(board) << source.toStdString();
        // Between zero and seven edits; rounds with none test the file just as it was read.
        for (int edits = int(random() % 8); edits > 0; --edits)
            randomEdit(random, *board);
        const QString written = board->serialize();
        const std::optional<BoardFile> read = BoardFile::parse(written);
        ASSERT_TRUE(read) << written.toStdString();
        // ASSERT ends the test at the first bad round, since each message prints both texts in
        // full.
        ASSERT_EQ(describe(read), describe(board)) << "round " << round << "\nsource:\n"
                                                   << source.toStdString() << "\nwritten:\n" << written.toStdString();
        ASSERT_EQ(read->serialize(), written) << round;
        // This also compares the front matter and the settings, which describe leaves out.
        ASSERT_TRUE(read->sameContent(*board)) << round << "\n" << written.toStdString();
    }
}

TEST(BoardFileTest, BoardsMadeInMemoryReadBackAsTheyWereMade)
{
    BoardFile board;
    // A column may have an empty title, and the empty string then finds it.
    board.columns = {{QStringLiteral("A"), {}}, {QStringLiteral(""), {}}};
    const QString untitled = board.addCard(QString(), QStringLiteral("A"));
    board.addCard(QStringLiteral("named \t"), QStringLiteral(""));
    // The blank lines at the end are cut when the body is set, as the next check shows, and not
    // just when it is written.
    board.updateCardBody(untitled, QStringLiteral("line\n\n\n"));
    EXPECT_EQ(board.card(untitled)->body, QStringLiteral("line"));
    const std::optional<BoardFile> read = BoardFile::parse(board.serialize());
    ASSERT_TRUE(read);
    // The card without a title prints its mark and then directly the "|" of its body. The space
    // and tab after "named" are gone.
    EXPECT_EQ(describe(read), QStringLiteral("## A\n[ ] |line\n## \n[ ] named"));
    EXPECT_TRUE(read->sameContent(board));
}

// Every part of a board's content tells two boards apart; ids do not.
TEST(BoardFileTest, SameContentComparesWhatTheTextHolds)
{
    const QString text = QStringLiteral("## A\n- [ ] a\n    body\n## B\n- [x] b");
    const BoardFile base = *BoardFile::parse(text);
    const QString a = base.columns[0].cards[0].id;
    // One change to a copy of the base board, and whether the copy should still count as the same.
    struct Change {
        const char* name;
        std::function<void(BoardFile&)> apply;
        bool same;
    };
    // The id is taken from the base and works in the copies because copying a board keeps its ids.
    // The base text has no settings block, yet clearing the settings makes a difference, so parse
    // must have filled them in. The last case holds nothing but the default pair and still
    // differs, because the block's own text counts too.
    const std::vector<Change> changes{
        {"nothing", [](BoardFile&) {}, true},
        {"other ids", [](BoardFile& b) { b.columns[1].cards[0].id = QStringLiteral("card-9-9"); }, true},
        {"title", [&](BoardFile& b) { b.updateCardTitle(a, QStringLiteral("x")); }, false},
        {"check mark", [&](BoardFile& b) { b.toggleCard(a); }, false},
        {"body", [&](BoardFile& b) { b.updateCardBody(a, QStringLiteral("other")); }, false},
        {"order", [&](BoardFile& b) { b.moveCard(a, QStringLiteral("B"), 1); }, false},
        {"column title", [](BoardFile& b) { b.columns[1].title = QStringLiteral("C"); }, false},
        {"settings", [](BoardFile& b) { b.settings.reset(); }, false},
        {"front matter", [](BoardFile& b) { b = *BoardFile::parse(QStringLiteral("---\nt: 1\n---\n") + QStringLiteral("## A\n- [ ] a\n    body\n## B\n- [x] b")); }, false},
        {"settings block", [](BoardFile& b) { b = *BoardFile::parse(QStringLiteral("## A\n- [ ] a\n    body\n## B\n- [x] b\n%% kanban:settings\n```\n{ \"kanban-plugin\": \"board\" }\n```\n%%")); }, false},
    };
    for (const Change& change : changes) {
        BoardFile changed = base;
        change.apply(changed);
        // Comparing in both directions catches a check that looks at only one side's cards or
        // settings.
        EXPECT_EQ(changed.sameContent(base), change.same) << change.name;
        EXPECT_EQ(base.sameContent(changed), change.same) << change.name;
    }
}

} // namespace
