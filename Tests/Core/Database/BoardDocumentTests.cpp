/*
 * Runs BoardDocument against real files in a temporary vault and compares the board in memory with
 * the bytes on disk after each change. A change normally goes to the board and is written to the
 * file at once, merged with edits made there by other programs. The tests also cover the cases
 * where that path stops: a conflict, a file that cannot be read as a board, a failed write, and
 * lines the board could not write back. The last tests check two static rules, for note names and
 * for dropped lines, without a vault.
 */
#include "MirelNotesCore/Database/BoardDocument.h"
#include "MirelNotesCore/Database/MarkdownDB.h"
#include "MirelNotesCore/Notes/DocumentRegistry.h"

#include "../Notes/NotesTestSupport.h"
#include "../Notes/SaveTestSupport.h"
#include "Support/TempVault.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

const QByteArray boardDocFixture = "---\n\nkanban-plugin: board\n\n---\n\n## Todo\n\n- [ ] Alpha\n    alpha body\n"
                                   "- [ ] Beta\n\n\n## Doing\n\n- [x] Gamma\n\n\n## Done\n\n\n\n"
                                   "%% kanban:settings\n```\n{\"kanban-plugin\":\"board\"}\n```\n%%";

// A board file in a temporary vault under a real database.
class BoardDocumentTest : public ::testing::Test {
protected:

    // Builds a new database, document and message spy on each call, so message counts start from
    // zero and the returned reference holds only until the next call. The file must be in the
    // vault beforehand, because the board is loaded here.
    BoardDocument& open(const QString& relative)
    {
        db = std::make_unique<MarkdownDB>(QList<QUrl>{vault.url(QString())}, documents);
        // Longer than any test runs, so a delayed rescan does not take in an outside edit before
        // the board's own change meets it.
        db->setRescanDelay(std::chrono::minutes(10));
        document = std::make_unique<BoardDocument>(*db, vault.url(relative));
        // Attached before loading, so that messages sent by the load itself are counted.
        messages = std::make_unique<QSignalSpy>(document.get(), &BoardDocument::message);
        document->loadBoard();
        return *document;
    }
    // Ids are looked up by title at the moment of use, since the tests know only titles. The first
    // match wins, and the board must have been parsed, as it is dereferenced without a check.
    QString idOf(const QString& title) const
    {
        for (const BoardFile::Column& column : document->board()->columns) {
            for (const BoardFile::Card& card : column.cards) {
                if (card.title == title)
                    return card.id;
            }
        }
        // Marks the test as failed but lets it run on with an empty id.
        ADD_FAILURE() << "no card " << title.toStdString();
        return {};
    }
    QStringList titlesIn(const QString& columnTitle) const
    {
        for (const BoardFile::Column& column : document->board()->columns) {
            if (column.title == columnTitle) {
                QStringList titles;
                for (const BoardFile::Card& card : column.cards)
                    titles.append(card.title);
                return titles;
            }
        }
        // An unknown column gives the same empty list as a column without cards.
        return {};
    }

    // Members are destroyed in reverse order: the spy goes before the document it watches, the
    // document before its database, and the database before the registry and the vault.
    TempVault vault;
    DocumentRegistry documents;
    std::unique_ptr<MarkdownDB> db;
    std::unique_ptr<BoardDocument> document;
    std::unique_ptr<QSignalSpy> messages;
};

// One change and the check of its result. The change receives a lookup from title to id because
// ids are known only once the board has been opened.
struct BoardOperationCase {
    const char* name;
    std::function<void(BoardDocument&, const std::function<QString(const QString&)>&)> apply;
    std::function<bool(const BoardFile&)> holds;
};

TEST_F(BoardDocumentTest, EveryOperationWritesTheSerialisedBoardKeepingCrLf)
{
    // Each check relies on the fixture's positions. An added card goes to the front, ahead of
    // Gamma, and the new body looks like a card line yet must remain Beta's body.
    const QList<BoardOperationCase> cases{
        {"move", [](BoardDocument& d, auto id) { d.moveCard(id("Alpha"), QStringLiteral("Done"), 0); },
         [](const BoardFile& b) { return b.columns.at(2).cards.size() == 1; }},
        {"add", [](BoardDocument& d, auto) { d.addCard(QStringLiteral("New"), QStringLiteral("Doing")); },
         [](const BoardFile& b) { return b.columns.at(1).cards.first().title == QLatin1String("New"); }},
        {"toggle", [](BoardDocument& d, auto id) { d.toggleCard(id("Beta")); },
         [](const BoardFile& b) { return b.columns.at(0).cards.at(1).checked; }},
        {"delete", [](BoardDocument& d, auto id) { d.deleteCard(id("Gamma")); },
         [](const BoardFile& b) { return b.columns.at(1).cards.isEmpty(); }},
        {"title", [](BoardDocument& d, auto id) { d.updateCardTitle(id("Alpha"), QStringLiteral("Renamed")); },
         [](const BoardFile& b) { return b.columns.at(0).cards.first().title == QLatin1String("Renamed"); }},
        {"body", [](BoardDocument& d, auto id) { d.updateCardBody(id("Beta"), QStringLiteral("- [ ] sub")); },
         [](const BoardFile& b) { return b.columns.at(0).cards.at(1).body == QLatin1String("- [ ] sub"); }},
    };
    for (const bool crlf : {false, true}) {
        for (const BoardOperationCase& operation : cases) {
            SCOPED_TRACE(std::string(operation.name) + (crlf ? " crlf" : " lf"));
            QByteArray bytes = boardDocFixture;
            if (crlf)
                bytes.replace("\n", "\r\n");
            // Restores the file for every run, so no operation sees the result of the one before.
            vault.write(QStringLiteral("b.md"), bytes);
            BoardDocument& board = open(QStringLiteral("b.md"));
            operation.apply(board, [this](const QString& title) { return idOf(title); });
            ASSERT_TRUE(board.board());
            EXPECT_TRUE(operation.holds(*board.board()));
            // The serialised text uses "\n" whatever the file has, so the expected bytes are
            // converted for the "\r\n" runs. The comparison with the starting bytes then proves
            // that a write took place.
            QByteArray expected = board.board()->serialize().toUtf8();
            if (crlf)
                expected.replace("\n", "\r\n");
            EXPECT_EQ(vault.read(QStringLiteral("b.md")), expected);
            EXPECT_NE(vault.read(QStringLiteral("b.md")), bytes);
            EXPECT_EQ(messages->count(), 0);
        }
    }
}

TEST_F(BoardDocumentTest, AnOutsideEditIsMergedOrRefusedNeverOverwritten)
{
    vault.write(QStringLiteral("b.md"), boardDocFixture);
    BoardDocument& board = open(QStringLiteral("b.md"));
    // Another program adds a card to a column this change does not touch.
    QByteArray outside = boardDocFixture;
    outside.replace("## Done\n\n", "## Done\n\n- [ ] From outside\n");
    SaveTest::writeAsOtherProgram(vault.path(QStringLiteral("b.md")), outside);
    // The board was loaded before the outside edit, so this write has to join two changes: Beta's
    // tick from here and the new card from the file.
    board.toggleCard(idOf(QStringLiteral("Beta")));
    const QByteArray merged = vault.read(QStringLiteral("b.md"));
    EXPECT_TRUE(merged.contains("- [ ] From outside")) << merged.constData();
    EXPECT_TRUE(merged.contains("- [x] Beta")) << merged.constData();
    EXPECT_EQ(titlesIn(QStringLiteral("Done")), QStringList{QStringLiteral("From outside")});
    EXPECT_EQ(messages->count(), 0);

    // Another program retitles the card this change retitles too: refused.
    QByteArray conflicting = merged;
    conflicting.replace("- [x] Beta", "- [x] Beta from outside");
    SaveTest::writeAsOtherProgram(vault.path(QStringLiteral("b.md")), conflicting);
    // Beta can still be found because the board in memory has not yet seen the new title. Both
    // sides changed the same title, so the file wins, one message is sent and the board is
    // reloaded.
    board.updateCardTitle(idOf(QStringLiteral("Beta")), QStringLiteral("Beta here"));
    EXPECT_EQ(vault.read(QStringLiteral("b.md")), conflicting);
    EXPECT_EQ(messages->count(), 1);
    // The board was read again: it shows the file's title.
    EXPECT_EQ(titlesIn(QStringLiteral("Todo")), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta from outside")}));
}

TEST_F(BoardDocumentTest, AnUnreadableOrUnparsableFileIsNeverWritten)
{
    // In the first file the byte E9 followed by a newline is not valid UTF-8, although the text
    // otherwise looks like a board. The second is readable but has no "## " heading to form a
    // column.
    const QList<std::pair<const char*, QByteArray>> files{
        {"latin1.md", "## Todo\n\n- [ ] caf\xe9\n"},
        {"plain.md", "# A note\n\nNo columns here.\n"},
    };
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        vault.write(QString::fromLatin1(name), bytes);
        BoardDocument& board = open(QString::fromLatin1(name));
        EXPECT_FALSE(board.board().has_value());
        board.addCard(QStringLiteral("x"), QStringLiteral("Todo"));
        // With no board loaded there are no cards, so this id matches nothing; the calls must
        // simply leave the file's bytes alone.
        board.toggleCard(QStringLiteral("card-1"));
        EXPECT_FALSE(board.extractToFile(QStringLiteral("card-1")));
        EXPECT_EQ(vault.read(QString::fromLatin1(name)), bytes);
    }
    // The unreadable file said why.
    vault.write(QStringLiteral("latin1.md"), files.first().second);
    // Opening again gives a new spy, so the single message comes from loading and not from the
    // changes tried in the loop.
    open(QStringLiteral("latin1.md"));
    EXPECT_EQ(messages->count(), 1);
}

TEST_F(BoardDocumentTest, AFailedWriteIsReportedKeptAndRetried)
{
    vault.write(QStringLiteral("locked/b.md"), boardDocFixture);
    BoardDocument& board = open(QStringLiteral("locked/b.md"));
    // Locked only after the board has loaded, so the write is the step that fails. The folder
    // becomes writable again at release().
    SaveTest::ReadOnlyFolder locked(vault.path(QStringLiteral("locked")));
    if (!locked.applied())
        GTEST_SKIP() << "the folder could not be made read-only";
    board.toggleCard(idOf(QStringLiteral("Alpha")));
    EXPECT_EQ(messages->count(), 1);
    EXPECT_TRUE(board.isUnsaved());
    EXPECT_TRUE(board.board()->columns.at(0).cards.at(0).checked); // the change is kept
    EXPECT_EQ(vault.read(QStringLiteral("locked/b.md")), boardDocFixture);
    locked.release();
    // The retry comes with the next change: this one write carries Alpha's tick, kept in memory
    // since the failure, together with Beta's.
    board.toggleCard(idOf(QStringLiteral("Beta")));
    EXPECT_FALSE(board.isUnsaved());
    const QByteArray written = vault.read(QStringLiteral("locked/b.md"));
    EXPECT_TRUE(written.contains("- [x] Alpha") && written.contains("- [x] Beta")) << written.constData();
}

TEST_F(BoardDocumentTest, ExtractionWritesANewNoteLinksItAndNeverReplaces)
{
    vault.write(QStringLiteral("sub/b.md"), boardDocFixture);
    vault.write(QStringLiteral("sub/alpha.md"), "mine\n");
    BoardDocument& board = open(QStringLiteral("sub/b.md"));
    const std::optional<QUrl> note = board.extractToFile(idOf(QStringLiteral("Alpha")));
    ASSERT_TRUE(note);
    // The title gives the stem "alpha", but alpha.md already exists, so a number is added. The
    // note lands beside the board, in sub.
    EXPECT_EQ(*note, vault.url(QStringLiteral("sub/alpha 2.md")));
    EXPECT_EQ(vault.read(QStringLiteral("sub/alpha.md")), "mine\n");
    EXPECT_EQ(vault.read(QStringLiteral("sub/alpha 2.md")), "# Alpha\n\nalpha body\n");
    // The link uses the name actually chosen, without folder or extension. Had it been built from
    // the stem alone, it would point to the user's existing alpha.md.
    EXPECT_EQ(board.board()->columns.at(0).cards.at(0).body, QStringLiteral("[[alpha 2]]"));
    EXPECT_TRUE(vault.read(QStringLiteral("sub/b.md")).contains("    [[alpha 2]]"));
}

TEST_F(BoardDocumentTest, ACardWhoseNoteCannotBeWrittenStaysAsItWas)
{
    vault.write(QStringLiteral("locked/b.md"), boardDocFixture);
    BoardDocument& board = open(QStringLiteral("locked/b.md"));
    SaveTest::ReadOnlyFolder locked(vault.path(QStringLiteral("locked")));
    if (!locked.applied())
        GTEST_SKIP() << "the folder could not be made read-only";
    // The card's body may be replaced by a link only once the note exists; otherwise the text
    // would be lost from both places.
    EXPECT_FALSE(board.extractToFile(idOf(QStringLiteral("Alpha"))));
    EXPECT_EQ(board.board()->columns.at(0).cards.at(0).body, QStringLiteral("alpha body"));
    EXPECT_EQ(messages->count(), 1);
    locked.release();
    EXPECT_EQ(vault.read(QStringLiteral("locked/b.md")), boardDocFixture);
    // The board is the sole file listed, so the failed attempt left no partial note behind.
    EXPECT_EQ(QDir(vault.path(QStringLiteral("locked"))).entryList(QDir::Files), QStringList{QStringLiteral("b.md")});
}

TEST_F(BoardDocumentTest, LinesTheBoardWouldDropHoldEveryChangeUntilAccepted)
{
    const QByteArray handWritten = "## Todo\n\nSome notes about this board.\n\n- [ ] Alpha\n### Not a column\n";
    vault.write(QStringLiteral("b.md"), handWritten);
    BoardDocument& board = open(QStringLiteral("b.md"));
    // Dropped lines are listed in file order. A "###" heading is not a column, and loose text
    // belongs to no card, so neither has a place in the board.
    EXPECT_EQ(board.droppedLines(), (QStringList{QStringLiteral("Some notes about this board."), QStringLiteral("### Not a column")}));
    EXPECT_TRUE(board.isHeld());
    board.toggleCard(idOf(QStringLiteral("Alpha")));
    board.addCard(QStringLiteral("x"), QStringLiteral("Todo"));
    EXPECT_FALSE(board.extractToFile(idOf(QStringLiteral("Alpha"))));
    EXPECT_EQ(vault.read(QStringLiteral("b.md")), handWritten);
    // The hold covers the board in memory as well as the file: the refused toggle leaves Alpha
    // unchecked.
    EXPECT_FALSE(board.board()->columns.at(0).cards.at(0).checked);

    board.acceptDroppedLines();
    EXPECT_FALSE(board.isHeld());
    board.toggleCard(idOf(QStringLiteral("Alpha")));
    // After acceptance the file is exactly the serialised board, so changes are written as usual
    // again.
    EXPECT_EQ(vault.read(QStringLiteral("b.md")), board.board()->serialize().toUtf8());
}

TEST(BoardDocumentRules, ExtractionStems)
{
    // Letters are lowered, spaces become hyphens, and other signs and tabs vanish: "My Card: Plan
    // #2" loses ":" and "#" and gives "my-card-plan-2". Letters outside ASCII stay. Hyphens are
    // neither trimmed nor merged, so a leading space gives "-leading". The length is cut to 40,
    // and a title made only of removed signs gives an empty stem.
    const QList<std::pair<QString, QString>> cases{
        {QStringLiteral("My Card: Plan #2"), QStringLiteral("my-card-plan-2")},
        {QStringLiteral(" Leading"), QStringLiteral("-leading")},
        {QStringLiteral("Ünïcødé Ωmega 東京"), QStringLiteral("ünïcødé-ωmega-東京")},
        {QStringLiteral("a\tb--c"), QStringLiteral("ab--c")},
        {QString(45, QLatin1Char('x')), QString(40, QLatin1Char('x'))},
        {QStringLiteral("!!! ???"), QStringLiteral("-")},
        {QStringLiteral("#%&"), QString()},
    };
    for (const auto& [title, stem] : cases)
        EXPECT_EQ(BoardDocument::extractionStem(title), stem) << title.toStdString();
}

TEST(BoardDocumentRules, DroppedLinesIgnoreTheBoardsOwnRewrites)
{
    // Differences in spacing, a capital X or a tab as indent do not count as loss, because the
    // content survives the rewrite. Text before the first column does count, as do list items
    // without a checkbox or with a star. Two equal cards are both kept, so the loose line between
    // them is the only one reported.
    const QList<std::pair<QString, QStringList>> cases{
        {QStringLiteral("## Todo\n- [ ] a\n    body\n"), {}},
        {QStringLiteral("##   Todo  \n- [X] a\n\tbody\n"), {}},
        {QStringLiteral("---\nkanban-plugin: board\n---\n## Todo\n---\n- [ ] a\n"), {}},
        {QStringLiteral("intro\n## Todo\n- [ ] a\n"), {QStringLiteral("intro")}},
        {QStringLiteral("## Todo\n- [ ] a\nloose line\n- [ ] a\n"), {QStringLiteral("loose line")}},
        {QStringLiteral("## Todo\n- plain item\n* [ ] star\n"), {QStringLiteral("- plain item"), QStringLiteral("* [ ] star")}},
        // A dropped line is told as the file has it, not as the board would write it.
        {QStringLiteral("  - [X] early  \n## Todo\n- [ ] a\n"), {QStringLiteral("- [X] early")}},
        // The settings block is written after every column: read before one, it is still kept.
        {QStringLiteral("## Todo\n- [ ] a\n%% kanban:settings\n```\n{}\n```\n%%\n## Done\n- [ ] b\n"), {}},
        {QStringLiteral("## Todo\n- [ ] a\n%% kanban:settings\n```\n{}\n```\n%%\n## Done\nloose\n- [ ] b\n"),
         {QStringLiteral("loose")}},
    };
    for (const auto& [text, dropped] : cases) {
        const std::optional<BoardFile> board = BoardFile::parse(text);
        // Ends the test if the text does not parse, since the next line dereferences the result.
        ASSERT_TRUE(board) << text.toStdString();
        EXPECT_EQ(BoardDocument::droppedLines(text, *board), dropped) << text.toStdString();
    }
}

} // namespace
