/*
 * Drives PluginBridgeCore, which answers a plugin page's calls to query, read, create, update and
 * delete notes, against real files in a temporary vault. A test first writes its files, then calls
 * makeBridge, which builds the index and the bridge over it; what is written after that counts as
 * an edit the index has not seen. Calls then enter as JSON objects through the handlers, which
 * return an Outcome, as raw text through dispatch, or in two steps, prepare and then a write. The
 * answers are compared as compact JSON or as the exact script the page would run. Refusals are
 * mostly checked against the disk too, by comparing the bytes of the folder tree before and after.
 */
#include "MirelNotesCore/Database/MarkdownDB.h"
#include "MirelNotesCore/Notes/DocumentRegistry.h"
#include "MirelNotesCore/Notes/FileContentBinding.h"
#include "MirelNotesCore/Notes/FileNode.h"
#include "MirelNotesCore/Platform/Trash.h"
#include "MirelNotesCore/Plugins/PluginBridgeCore.h"

#include "../Notes/NotesTestFiles.h"
#include "../Notes/SaveTestSupport.h"
#include "Support/TempVault.h"

#include <QDir>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// Parses a JSON literal of a test. Text that is no object marks the test failed and still returns,
// as an empty object, because the fatal ASSERT macros cannot be used in a function that returns a
// value.
QJsonObject bridgeJson(const char* text)
{
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(text));
    EXPECT_TRUE(document.isObject()) << text;
    return document.object();
}

// Gives JSON one comparable spelling. QJsonObject keeps its keys sorted, so expected strings must
// list keys alphabetically, whatever order they were inserted in. A value that is neither array
// nor object comes out as {}, as toObject() then yields an empty object.
QString bridgeCompact(const QJsonValue& value)
{
    if (value.isArray())
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
}

// Every file under a folder with its bytes, to show that a refused call wrote nothing.
QMap<QString, QByteArray> bridgeTreeBytes(const QString& root)
{
    QMap<QString, QByteArray> files;
    // Hidden entries are included so that a file slipped into a dot folder shows up. Links to
    // folders are not followed, so what lies behind one needs its own check, and an empty folder
    // leaves no trace in the result.
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Keys are relative to the root and the map is sorted, so two snapshots compare equal
        // whatever order the iterator visits the files in.
        files.insert(QDir(root).relativeFilePath(path), NotesTest::readFile(path));
    }
    return files;
}

// Holds one vault with its documents, index and bridge. The bridge does not exist until a test
// calls makeBridge, so that the test can lay out its files and links first.
class PluginBridgeCoreTest : public ::testing::Test {
protected:
    // Writes a file of the vault, making its parent folders first. The seconds set the file's
    // modification time, which gives date sorting a known order; rewriting a file with the default
    // leaves it with the same time as before, so only its bytes tell the two versions apart.
    void write(const QString& relative, const QByteArray& bytes, int seconds = 0) const
    {
        QDir().mkpath(QFileInfo(vault.path(relative)).path());
        NotesTest::writeFile(vault.path(relative), bytes, TempVault::at(seconds));
    }
    QByteArray read(const QString& relative) const { return NotesTest::readFile(vault.path(relative)); }
    // The path a page holds for a note: a plain path, as query rows give it.
    QString pagePath(const QString& relative) const { return fileUrl(vault.path(relative)).toLocalFile(); }

    // Indexes the vault as its single root, then builds the bridge over that index; the order
    // matters because the bridge takes the database. Calling it again replaces both with new ones
    // that read the disk afresh, while the registry of documents stays the same.
    void makeBridge(const QString& pluginsFolder = QString())
    {
        db = std::make_unique<MarkdownDB>(QList<QUrl>{vault.url(QString())}, documents);
        bridge = std::make_unique<PluginBridgeCore>(*db, pluginsFolder);
    }

    QJsonObject body(const char* json) const { return bridgeJson(json); }
    // A payload whose "url" (or another key) is a path of this vault.
    QJsonObject withPath(QJsonObject object, const QString& relative, const QString& key = QStringLiteral("url")) const
    {
        // The object is the function's own copy, so the caller's stays as it was; a value already
        // under the key is replaced.
        object.insert(key, pagePath(relative));
        return object;
    }

    // Declared in order of dependence: members are destroyed in reverse, so the bridge goes before
    // the database it was built on, that before the registry it shares, and the folder on disk
    // last.
    TempVault vault;
    DocumentRegistry documents;
    std::unique_ptr<MarkdownDB> db;
    std::unique_ptr<PluginBridgeCore> bridge;
};

using Outcome = PluginBridgeCore::Outcome;

void expectResolved(const Outcome& outcome, const QString& json, const std::string& label)
{
    // Fatal, because the next line dereferences the result. It leaves this helper, not the calling
    // test, which goes on with its later checks.
    ASSERT_TRUE(outcome.result.has_value()) << label << ": rejected with " << outcome.error.toStdString();
    EXPECT_EQ(bridgeCompact(*outcome.result), json) << label;
}

// Compares the whole message, so a bare "Update failed" does not pass for one that goes on with a
// cause, and the other way round.
void expectRejected(const Outcome& outcome, const char* message, const std::string& label)
{
    EXPECT_FALSE(outcome.result.has_value()) << label;
    EXPECT_EQ(outcome.error, QString::fromUtf8(message)) << label;
}

// JSON has one number type, a double, so the conversion must decide which numbers are integers.
// 42.0 becomes the integer 42, and 9007199254740992 (2^53) still does; 18014398509481984 (2^54) is
// whole too but stays a double, since past 2^53 a double no longer tells neighbouring integers
// apart. Booleans must not be taken for 0 or 1, and the text "12" stays text.
TEST(PluginBridgeValues, ScriptValuesBecomeFrontMatterValuesInTheTablesOrder)
{
    struct Case {
        const char* label;
        QJsonValue in;
        FrontMatterValue expected;
    };
    FrontMatter nested;
    nested.insert(QStringLiteral("n"), FrontMatterValue::fromInt(2));
    nested.insert(QStringLiteral("s"), FrontMatterValue::fromString(QStringLiteral("x")));
    const std::vector<Case> cases{
        {"text", QStringLiteral("12"), FrontMatterValue::fromString(QStringLiteral("12"))},
        {"a whole number", 42.0, FrontMatterValue::fromInt(42)},
        {"a negative whole number", -7.0, FrontMatterValue::fromInt(-7)},
        {"2^53 is still exact", 9007199254740992.0, FrontMatterValue::fromInt(9007199254740992LL)},
        {"past 2^53 stays a double", 18014398509481984.0, FrontMatterValue::fromDouble(18014398509481984.0)},
        {"a fraction", 1.5, FrontMatterValue::fromDouble(1.5)},
        {"true", true, FrontMatterValue::fromBool(true)},
        {"false is no number", false, FrontMatterValue::fromBool(false)},
        {"array in order", QJsonArray{1.0, QStringLiteral("a"), QJsonValue::Null},
         FrontMatterValue::fromArray({FrontMatterValue::fromInt(1), FrontMatterValue::fromString(QStringLiteral("a")),
                                      FrontMatterValue()})},
        {"object", QJsonObject{{QStringLiteral("n"), 2.0}, {QStringLiteral("s"), QStringLiteral("x")}},
         FrontMatterValue::fromDict(nested)},
        {"null", QJsonValue::Null, FrontMatterValue()},
        {"undefined (a missing member)", QJsonValue::Undefined, FrontMatterValue()},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(PluginBridgeCore::toFMValue(c.in).isSame(c.expected))
            << c.label << ": got " << PluginBridgeCore::toFMValue(c.in).asString().toStdString();
}

// Dates are written in UTC to the second: 23:30:15.250 at an offset of 3600 seconds becomes
// 22:30:15Z, and the year 987 is padded to 0987. An empty value becomes null and keeps its key, so
// a page can tell a key without a value from one that is absent.
TEST(PluginBridgeValues, FrontMatterValuesBecomeJsonAndNoneIsDropped)
{
    FrontMatter dict;
    dict.insert(QStringLiteral("when"),
                FrontMatterValue::fromDate(QDateTime(QDate(2024, 3, 5), QTime(23, 30, 15, 250), Qt::OffsetFromUTC, 3600)));
    dict.insert(QStringLiteral("none"), FrontMatterValue());
    const FrontMatterValue all = FrontMatterValue::fromArray({
        FrontMatterValue::fromString(QStringLiteral("t")),
        FrontMatterValue::fromInt(3),
        FrontMatterValue::fromDouble(2.5),
        FrontMatterValue::fromBool(false),
        FrontMatterValue::fromDate(QDateTime(QDate(987, 1, 2), QTime(3, 4, 5), Qt::UTC)),
        FrontMatterValue::fromDict(dict),
    });
    EXPECT_EQ(bridgeCompact(PluginBridgeCore::fmValueToAny(all)),
              QStringLiteral(R"(["t",3,2.5,false,"0987-01-02T03:04:05Z",{"none":null,"when":"2024-03-05T22:30:15Z"}])"));
}

// A rejection puts its message in a single-quoted script string, which a bare quote or newline
// would end early, so these are escaped. A result is inserted as JSON instead: its strings are
// double-quoted, so the quote in a'b stands as it is, and the JSON writer has already turned the
// newline into \n.
TEST(PluginBridgeReplies, ReplyScriptsCarryTheMessageAsThePageMustSeeIt)
{
    EXPECT_EQ(PluginBridgeCore::rejectScript(7, QStringLiteral("it's\nback\\slash")),
              QStringLiteral("window.mirel._reject(7, 'it\\'s\\nback\\slash');"));
    EXPECT_EQ(PluginBridgeCore::resolveScript(12, QJsonObject{{QStringLiteral("body"), QStringLiteral("a'b\n")}}),
              QStringLiteral(R"(window.mirel._resolve(12, {"body":"a'b\n"});)"));
    EXPECT_EQ(PluginBridgeCore::resolveScript(3, QJsonArray{}), QStringLiteral("window.mirel._resolve(3, []);"));
    // Only objects and arrays are results; anything else cannot be written.
    EXPECT_EQ(PluginBridgeCore::resolveScript(4, QJsonValue(5)),
              QStringLiteral("window.mirel._reject(4, 'Serialization failed');"));
}

// Without a usable _callId there is no promise on the page to answer, so the message is dropped
// without a reply: the id is missing, is text, has a fraction, or is far too large, as 1e300. Once
// the id is good, every further problem is answered with a rejection that carries it, be it a
// missing member, one of the wrong kind or an unknown handler.
TEST_F(PluginBridgeCoreTest, DispatchDropsMalformedMessagesAndRejectsUnknownHandlers)
{
    write(QStringLiteral("a.md"), "alpha");
    makeBridge();
    struct Case {
        const char* handler;
        const char* payload;
        std::optional<QString> reply;
    };
    const std::vector<Case> cases{
        {"mirelQuery", "[1]", std::nullopt},
        {"mirelQuery", "not json", std::nullopt},
        {"mirelQuery", "{}", std::nullopt},
        {"mirelQuery", R"({"_callId":"1"})", std::nullopt},
        {"mirelQuery", R"({"_callId":1.5})", std::nullopt},
        {"mirelQuery", R"({"_callId":1e300})", std::nullopt},
        {"mirelDelete", R"({"_callId":4})", QStringLiteral("window.mirel._reject(4, 'Missing url');")},
        {"mirelReadBody", R"({"_callId":5,"url":7})", QStringLiteral("window.mirel._reject(5, 'Missing url');")},
        {"mirelUpdate", R"({"_callId":6,"url":"x"})", QStringLiteral("window.mirel._reject(6, 'Missing url or field');")},
        {"mirelNope", R"({"_callId":8})", QStringLiteral("window.mirel._reject(8, 'Unknown handler');")},
        {"mirelReadBody", R"({"_callId":9,"url":"/nowhere.md"})",
         QStringLiteral("window.mirel._reject(9, 'Note not found');")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bridge->dispatch(QString::fromUtf8(c.handler), QString::fromUtf8(c.payload)), c.reply)
            << c.handler << " " << c.payload;
    // The path goes in through the JSON writer rather than being pasted into a literal, so
    // characters that need escaping in JSON cannot break the payload.
    const std::optional<QString> read = bridge->dispatch(
        QStringLiteral("mirelReadBody"),
        QString::fromUtf8(QJsonDocument(withPath(body(R"({"_callId":2})"), QStringLiteral("a.md"))).toJson()));
    EXPECT_EQ(read, QStringLiteral(R"(window.mirel._resolve(2, {"body":"alpha"});)"));
}

TEST_F(PluginBridgeCoreTest, QueryRowsCarryPathTitleDateThenTheFrontMatterWhichWins)
{
    write(QStringLiteral("plain.md"), "# Heading\ntext", 10);
    write(QStringLiteral("keyed.md"), "---\ntitle: Own\nurl: elsewhere\ncount: 3\n---\nbody", 20);
    makeBridge();
    // Newest first puts keyed.md (second 20) before plain.md (second 10). Its own title and url
    // replace the computed ones, so its row says "elsewhere" instead of the path; plain.md has no
    // front matter and keeps the path and the title from its heading.
    const Outcome outcome = bridge->handleQuery(body(R"({"sort":{"modifiedAt":"desc"}})"));
    // The expected dates go through the same conversion as the file times given to write, so the
    // test does not depend on what moment TempVault::at starts from.
    const QString keyedDate = FrontMatterValue::fromDate(TempVault::at(20)).asString();
    const QString plainDate = FrontMatterValue::fromDate(TempVault::at(10)).asString();
    expectResolved(outcome,
                   QStringLiteral(R"([{"count":3,"modifiedAt":"%1","title":"Own","url":"elsewhere"},)"
                                  R"({"modifiedAt":"%2","title":"Heading","url":"%3"}])")
                       .arg(keyedDate, plainDate, pagePath(QStringLiteral("plain.md"))),
                   "newest first");
}

// Matching compares kind as well as value: n is the integer 1 and s the text "1", so where n is
// "1" or s is 1 finds nothing. None of the notes has a title key or a heading, so their titles are
// the file names a, b and c.
TEST_F(PluginBridgeCoreTest, WhereMatchesEqualValuesOfTheSameKindAndSortNeedsExactDesc)
{
    write(QStringLiteral("a.md"), "---\nn: 1\ns: \"1\"\n---\n", 10);
    write(QStringLiteral("b.md"), "---\nn: 2\ns: \"2\"\n---\n", 20);
    write(QStringLiteral("c.md"), "---\nn: 1\ns: two words\n---\n", 30);
    makeBridge();
    // The titles of the rows, in order; sorted when the query's order is the index's own.
    const auto titles = [this](const char* json, bool anyOrder) {
        QStringList names;
        const Outcome outcome = bridge->handleQuery(body(json));
        EXPECT_TRUE(outcome.result.has_value()) << json;
        // A rejected query counts as one without rows here; the check above has already recorded
        // the failure, and the lambda returns a value, so it cannot stop with an ASSERT.
        for (const QJsonValue row : outcome.result.value_or(QJsonArray()).toArray())
            names.append(row[QStringLiteral("title")].toString());
        if (anyOrder)
            names.sort();
        return names.join(u',');
    };
    struct Case {
        const char* json;
        const char* titles;
        bool anyOrder = false;
    };
    // Members of an unexpected shape are passed over rather than refused. A _callId inside where
    // is not taken as a condition, or the row c would be lost; a where that is an array filters
    // nothing; and "DESC" does not count as "desc", so the order is oldest first, a,b,c. A sort
    // with two keys is checked for its rows alone, not their order.
    const std::vector<Case> cases{
        {R"({"where":{"n":1},"sort":{"modifiedAt":"asc"}})", "a,c"},
        {R"({"where":{"n":"1"}})", ""},
        {R"({"where":{"s":1}})", ""},
        {R"({"where":{"s":"1"}})", "a"},
        {R"({"where":{"s":"two words","_callId":99},"_callId":99})", "c"},
        {R"({"where":[1],"sort":{"modifiedAt":"desc"}})", "c,b,a"},
        {R"({"sort":{"modifiedAt":"DESC"}})", "a,b,c"},
        {R"({"sort":{"modifiedAt":"desc","n":5}})", "a,b,c", true},
        {R"({"sort":["modifiedAt"],"source":"x","limit":1,"where":{"n":2}})", "b"},
        {R"({})", "a,b,c", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(titles(c.json, c.anyOrder), QString::fromUtf8(c.titles)) << c.json;
}

TEST_F(PluginBridgeCoreTest, UpdateWritesIndexedNotesKeepsOutsideEditsAndRejectsFailures)
{
    write(QStringLiteral("n.md"), "---\nstatus: open\n---\nfirst\n");
    makeBridge();
    // Edited by another program after the index read it.
    write(QStringLiteral("n.md"), "---\nstatus: open\n---\nfirst\nadded outside\n");
    expectResolved(bridge->handleUpdate(withPath(body(R"({"field":"done","value":true})"), QStringLiteral("n.md"))),
                   QStringLiteral(R"({"ok":true})"), "update");
    // The split gives the body without its last newline, so the raw ending of the file is checked
    // separately below. The outside line is in both: the update changed one key of the file as it
    // stood on disk, not of the older text the index had read.
    const auto [written, writtenBody] = MarkdownDocument::splitFrontMatter(QString::fromUtf8(read(QStringLiteral("n.md"))));
    EXPECT_TRUE(written.value(QStringLiteral("done"))->isSame(FrontMatterValue::fromBool(true)));
    EXPECT_TRUE(written.value(QStringLiteral("status"))->isSame(FrontMatterValue::fromString(QStringLiteral("open"))));
    EXPECT_EQ(writtenBody, QStringLiteral("first\nadded outside"));
    EXPECT_TRUE(read(QStringLiteral("n.md")).endsWith("---\nfirst\nadded outside\n"));
    // Without a value the key is set to null, not removed. The index shows it at once, with no
    // indexAll in between.
    expectResolved(bridge->handleUpdate(withPath(body(R"({"field":"status"})"), QStringLiteral("n.md"))),
                   QStringLiteral(R"({"ok":true})"), "no value");
    EXPECT_TRUE(db->documents().value(fileUrl(vault.path(QStringLiteral("n.md")))).frontMatter.value(
        QStringLiteral("status"))->isNull());

    // The same key changed on disk since the index read it: a conflict, refused.
    const QByteArray conflicting = "---\nstatus: closed elsewhere\ndone: true\n---\nfirst\nadded outside\n";
    // The index holds null for status after the update above, while the disk now says "closed
    // elsewhere". Writing "mine" would bury that change, so it is refused; the outside line added
    // earlier touched another part of the note and could be kept.
    write(QStringLiteral("n.md"), conflicting);
    expectRejected(
        bridge->handleUpdate(withPath(body(R"({"field":"status","value":"mine"})"), QStringLiteral("n.md"))),
        "Update failed", "conflict");
    EXPECT_EQ(read(QStringLiteral("n.md")), conflicting);

    // Unknown paths change nothing and still resolve.
    const QMap<QString, QByteArray> before = bridgeTreeBytes(vault.root());
    // These are a missing file in the vault, a bare relative name, a path that climbs out of the
    // root, and a file elsewhere on the system. The relative n.md shows that a name is not looked
    // up within the vault, even though a note of that name exists.
    for (const QString& path : {vault.path(QStringLiteral("absent.md")), QStringLiteral("n.md"),
                                vault.path(QStringLiteral("../n.md")), QStringLiteral("/etc/hostname")}) {
        QJsonObject payload = body(R"({"field":"x","value":1})");
        payload.insert(QStringLiteral("url"), path);
        expectResolved(bridge->handleUpdate(payload), QStringLiteral(R"({"ok":true})"), path.toStdString());
    }
    EXPECT_EQ(bridgeTreeBytes(vault.root()), before);
    // The kind of field is checked before the path is looked up: /a.md is not indexed, and that
    // alone would have been answered with ok.
    expectRejected(bridge->handleUpdate(body(R"({"url":"/a.md","field":3})")), "Missing url or field", "field kind");
}

// A page's update run as the channel runs it, answered with the reply script
// and what the note's file held at that moment.
struct BridgeAnswer {
    std::optional<QString> script;
    QByteArray fileThen;
};

// Adds the background way of writing, where the answer comes through a callback, and a second
// holder of the same note with unsaved text of its own.
class PluginBridgeWriteTest : public PluginBridgeCoreTest {
protected:
    // Starts the write and keeps the event loop turning until the callback has set the script, for
    // at most 20 seconds. The callback fills a local variable by reference, so it has to run
    // before this returns. The file is read inside the callback, as a later read could find a
    // change that was not there yet when the page was answered.
    BridgeAnswer update(const QString& relative, const char* fieldAndValue, qint64 callId = 7)
    {
        BridgeAnswer answer;
        const PluginBridgeCore::PendingWrite write{QStringLiteral("mirelUpdate"), callId,
                                                   withPath(body(fieldAndValue), relative)};
        bridge->runWriteInBackground(write, [&](const QString& script, qint64) {
            answer.script = script;
            answer.fileThen = read(relative);
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return answer.script.has_value(); }, 20000)) << "no answer";
        return answer;
    }

    // The note held by a sticky note whose own saves would wait an hour.
    std::unique_ptr<FileContentBinding> holdInAStickyNote(const QString& relative)
    {
        FileContentBinding::Options options;
        options.debounce = std::make_unique<QTimer>();
        // With an hour to wait, the holder's own timer cannot save during the test, so a change
        // found in the file got there through the bridge's update.
        options.debounce->setInterval(std::chrono::hours(1));
        // Uses the registry the database was built with, so the sticky note and the bridge work on
        // one shared document and see each other's changes.
        return std::make_unique<FileContentBinding>(fileUrl(vault.path(relative)), documents, std::move(options));
    }
};

// Answered "done" only once the file holds the change: the text in the note's
// shared document is not yet on disk.
TEST_F(PluginBridgeWriteTest, AnUpdateOfAnOpenNoteIsAnsweredOnceTheFileHoldsIt)
{
    write(QStringLiteral("open.md"), "---\nstatus: open\n---\nbody\n");
    makeBridge();
    const std::unique_ptr<FileContentBinding> sticky = holdInAStickyNote(QStringLiteral("open.md"));

    const BridgeAnswer answer = update(QStringLiteral("open.md"), R"({"field":"status","value":"done"})");
    EXPECT_EQ(answer.script, QStringLiteral(R"(window.mirel._resolve(7, {"ok":true});)"));
    EXPECT_EQ(answer.fileThen, "---\nstatus: done\n---\nbody\n") << "answered before the file held the change";
    // The holder shows the change without reloading, as it went through the document they share.
    EXPECT_EQ(sticky->text(), QStringLiteral("---\nstatus: done\n---\nbody\n"));
}

// The holder cannot write the file: the page is refused with the reason,
// and the change stays in the note for the holder to write later.
TEST_F(PluginBridgeWriteTest, AnUpdateThatCannotReachTheFileIsRefusedWithItsCause)
{
    write(QStringLiteral("locked/open.md"), "---\nstatus: open\n---\nbody\n");
    makeBridge();
    const std::unique_ptr<FileContentBinding> sticky = holdInAStickyNote(QStringLiteral("locked/open.md"));
    // The folder is locked after the note has been written and indexed, since the fixture's own
    // write into it would fail as well. The note has a folder to itself, so the rest of the vault
    // stays writable.
    SaveTest::ReadOnlyFolder readOnly(vault.path(QStringLiteral("locked")));
    // Some systems and accounts, such as root on Unix, can write in spite of the permissions; the
    // test would then prove nothing, so it is skipped.
    if (!readOnly.applied())
        GTEST_SKIP() << "this system cannot make a folder read-only";

    const BridgeAnswer answer = update(QStringLiteral("locked/open.md"), R"({"field":"status","value":"done"})");
    ASSERT_TRUE(answer.script.has_value());
    EXPECT_TRUE(answer.script->startsWith(QStringLiteral("window.mirel._reject(7, 'Update failed: open.md")))
        << answer.script->toStdString();
    // The reason given to the page must be the one the holder reports. Every string contains the
    // empty string, so the next check, that there is a reason at all, is what gives this one its
    // meaning.
    EXPECT_TRUE(answer.script->contains(sticky->saveFailure())) << answer.script->toStdString();
    EXPECT_FALSE(sticky->saveFailure().isEmpty());
    EXPECT_EQ(answer.fileThen, "---\nstatus: open\n---\nbody\n");
    EXPECT_EQ(sticky->text(), QStringLiteral("---\nstatus: done\n---\nbody\n")) << "the change is kept in the note";
}

// A front matter longer than the index keeps (a page's long value, or another
// program's): the index holds none of the note's keys, yet the page's next
// updates of the note's keys go through, as nothing else changed them.
TEST_F(PluginBridgeWriteTest, AFrontMatterLongerThanTheIndexKeepsTakesTheNextUpdates)
{
    // The value alone is as long as the longest front matter kept, so the key names and the other
    // lines push the block over the limit.
    const QByteArray large(MarkdownDocument::maxFrontMatterLength, 'x');
    struct Case {
        const char* name;
        QByteArray before;
        const char* longValue; // a page's update that makes the block long; none: it is long already
    };
    // The first case keeps a bare pointer into these bytes, so they have to live as long as the
    // list of cases.
    const QByteArray payload = R"({"field":"blob","value":")" + large + R"("})";
    const QList<Case> cases{
        {"written by a page", "---\nstatus: open\n---\nbody\n", payload.constData()},
        {"written by another program", "---\nstatus: open\nblob: " + large + "\n---\nbody\n", nullptr},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Both cases use the same file, so it is written anew and makeBridge runs again; otherwise
        // the second would start from the index the first left behind.
        write(QStringLiteral("n.md"), row.before);
        makeBridge();
        if (row.longValue) {
            EXPECT_EQ(update(QStringLiteral("n.md"), row.longValue, 8).script,
                      QStringLiteral(R"(window.mirel._resolve(8, {"ok":true});)"));
        }
        // The two updates carry different ids, 8 and 9, so a reply to one cannot pass for a reply
        // to the other.
        const BridgeAnswer next = update(QStringLiteral("n.md"), R"({"field":"status","value":"done"})", 9);
        EXPECT_EQ(next.script, QStringLiteral(R"(window.mirel._resolve(9, {"ok":true});)"));
        const auto [written, body] = MarkdownDocument::splitFrontMatter(QString::fromUtf8(read(QStringLiteral("n.md"))));
        EXPECT_TRUE(written.value(QStringLiteral("status"))->isSame(FrontMatterValue::fromString(QStringLiteral("done"))));
        // The long value is still complete after an update of another key. As the index holds none
        // of the note's keys, a block rebuilt from the index would have lost it.
        EXPECT_EQ(written.value(QStringLiteral("blob"))->stringValue(), QString::fromLatin1(large));
        EXPECT_EQ(body, QStringLiteral("body"));
    }
}

// A note in the vault that is a link leading out is never written, and the
// page is told so instead of being answered as if it were.
TEST_F(PluginBridgeCoreTest, AnUpdateOfALinkLeadingOutFailsWithItsReason)
{
    TempVault outside;
    NotesTest::writeFile(outside.path(QStringLiteral("o.md")), "---\nstatus: open\n---\noutside\n");
    vault.link(QStringLiteral("away.md"), outside.path(QStringLiteral("o.md")));
    makeBridge();
    // A path the index does not know is answered with ok although nothing is written. This one has
    // to be told apart from that case, or the page would believe its change was saved.
    expectRejected(bridge->handleUpdate(withPath(body(R"({"field":"status","value":"done"})"), QStringLiteral("away.md"))),
                   "Update failed: away.md is a link leading out of the vault", "link out");
    EXPECT_EQ(NotesTest::readFile(outside.path(QStringLiteral("o.md"))), "---\nstatus: open\n---\noutside\n");
}

TEST_F(PluginBridgeCoreTest, CreateWritesInsideThePrimaryRootOnlyAndNeverReplaces)
{
    write(QStringLiteral("taken.md"), "mine");
    makeBridge();
    // Members of the wrong kind are treated as missing: the number for filename gives untitled.md,
    // the one for folder gives the root of the vault, and the array and the boolean give an empty
    // front matter and body, hence a file of no bytes.
    expectResolved(bridge->handleCreate(body(R"({"filename":5,"folder":7,"frontMatter":[1],"body":false})")),
                   QStringLiteral(R"({"url":"%1"})").arg(pagePath(QStringLiteral("untitled.md"))), "defaults");
    EXPECT_EQ(read(QStringLiteral("untitled.md")), "");
    expectResolved(
        bridge->handleCreate(body(R"({"filename":"New.md","folder":"Projects/Active","frontMatter":{"n":2,"tags":["a"]},"body":"Hi"})")),
        QStringLiteral(R"({"url":"%1"})").arg(pagePath(QStringLiteral("Projects/Active/New.md"))), "full");
    const auto [written, writtenBody] =
        MarkdownDocument::splitFrontMatter(QString::fromUtf8(read(QStringLiteral("Projects/Active/New.md"))));
    EXPECT_TRUE(written.value(QStringLiteral("n"))->isSame(FrontMatterValue::fromInt(2)));
    EXPECT_TRUE(written.value(QStringLiteral("tags"))->isSame(
        FrontMatterValue::fromArray({FrontMatterValue::fromString(QStringLiteral("a"))})));
    EXPECT_EQ(writtenBody, QStringLiteral("Hi"));

    TempVault outside;
    vault.link(QStringLiteral("out"), outside.root());
    // Refused are a name already taken, a name that holds a path, a hidden name, a file that is
    // not Markdown, and folders that are absolute, hidden, climb out with "..", or are links to a
    // place outside. "Projects/../../up" starts in a folder that exists, so checking just the
    // first part of a path would not be enough.
    const std::vector<const char*> hostile{
        R"({})", // "untitled.md" exists by now
        R"({"filename":"taken.md"})",
        R"({"filename":"../escape.md"})",
        R"({"filename":"sub/escape.md"})",
        R"({"filename":".hidden.md"})",
        R"({"filename":"script.sh"})",
        R"({"filename":"x.md","folder":"../"})",
        R"({"filename":"x.md","folder":"/tmp"})",
        R"({"filename":"x.md","folder":".git/hooks"})",
        R"({"filename":"x.md","folder":"Projects/../../up"})",
        R"({"filename":"x.md","folder":"out"})",
        R"({"filename":"x.md","folder":".config/autostart"})",
    };
    // Taken after the link and the two created notes are in place, so that any difference found
    // later comes from the refused calls.
    const QMap<QString, QByteArray> withLink = bridgeTreeBytes(vault.root());
    for (const char* json : hostile)
        expectRejected(bridge->handleCreate(body(json)), "Failed to create file", json);
    EXPECT_EQ(bridgeTreeBytes(vault.root()), withLink);
    // The tree walk does not enter the linked folder, so a file written through "out" would not
    // show in the vault's comparison and is looked for at the link's target.
    EXPECT_TRUE(bridgeTreeBytes(outside.root()).isEmpty());
    EXPECT_EQ(read(QStringLiteral("taken.md")), "mine");
    // This path lies above the vault's root, where the comparison of the tree does not reach.
    EXPECT_FALSE(QFileInfo::exists(vault.path(QStringLiteral("../escape.md"))));
}

// A file the index left out is no empty note: reading it is an error.
TEST_F(PluginBridgeCoreTest, ReadingAFileLeftOutOfTheIndexIsRefused)
{
    write(QStringLiteral("kept.md"), "kept body\n");
    write(QStringLiteral(".hidden/left.md"), "left body\n");
    write(QStringLiteral("plain.txt"), "not markdown\n");
    makeBridge();
    // A note without front matter is returned whole, with its last newline; one that has front
    // matter is split and loses it, as in the alias.md read of the next test.
    expectResolved(bridge->handleReadBody(withPath(QJsonObject(), QStringLiteral("kept.md"))),
                   QStringLiteral(R"({"body":"kept body\n"})"), "an indexed note");
    // A file in a hidden folder, one that is not Markdown and one that does not exist get the same
    // answer, so the message does not tell the page which of them is there.
    for (const char* left : {".hidden/left.md", "plain.txt", "gone.md"})
        expectRejected(bridge->handleReadBody(withPath(QJsonObject(), QString::fromUtf8(left))), "Note not found", left);
}

TEST_F(PluginBridgeCoreTest, ALinkLeadingOutOfTheVaultIsNeitherQueriedNorRead)
{
    TempVault outside;
    NotesTest::writeFile(outside.path(QStringLiteral("key.md")), "---\nkind: secret\n---\nprivate key\n");
    write(QStringLiteral("note.md"), "---\nkind: plain\n---\nvault body\n");
    vault.link(QStringLiteral("key.md"), outside.path(QStringLiteral("key.md")));
    // Two links that differ in where they lead: key.md points out of the vault and must stay
    // unseen, while alias.md points at a note inside and is listed under its own path.
    vault.link(QStringLiteral("alias.md"), vault.path(QStringLiteral("note.md")));
    makeBridge();
    const std::optional<QString> rows = bridge->dispatch(QStringLiteral("mirelQuery"), QStringLiteral(R"({"_callId":1})"));
    ASSERT_TRUE(rows.has_value());
    EXPECT_FALSE(rows->contains(QStringLiteral("secret"))) << rows->toStdString();
    EXPECT_TRUE(rows->contains(pagePath(QStringLiteral("alias.md")))) << rows->toStdString();
    expectRejected(bridge->handleReadBody(withPath(QJsonObject(), QStringLiteral("key.md"))), "Note not found",
                   "a link out");
    expectResolved(bridge->handleReadBody(withPath(QJsonObject(), QStringLiteral("alias.md"))),
                   QStringLiteral(R"({"body":"vault body"})"), "a link inside");

    // Indexed while it led inside, then turned outward: no longer read.
    QFile::remove(vault.path(QStringLiteral("alias.md")));
    // The call above removed the link itself, not note.md behind it. No indexAll follows, so the
    // index still lists alias.md, and the refusal must come from checking where the link leads
    // when it is read.
    vault.link(QStringLiteral("alias.md"), outside.path(QStringLiteral("key.md")));
    expectRejected(bridge->handleReadBody(withPath(QJsonObject(), QStringLiteral("alias.md"))), "Note not found",
                   "a link turned outward");
}

TEST_F(PluginBridgeCoreTest, NothingInThePluginsFolderIsCreatedChangedOrDeleted)
{
    const QByteArray definition = "---\nplugin: acme.list\nname: List\n---\n";
    write(QStringLiteral("plugins/list.md"), definition);
    write(QStringLiteral("note.md"), "---\nn: 1\n---\n");
    vault.link(QStringLiteral("shelf"), vault.path(QStringLiteral("plugins")));
    // Naming the folder is what puts its files under protection; the other tests pass none. The
    // link "shelf" is a second way into it, so the paths have to be compared by where they really
    // lead.
    makeBridge(vault.path(QStringLiteral("plugins")));
    const QMap<QString, QByteArray> before = bridgeTreeBytes(vault.root());
    for (const char* json : {R"({"filename":"evil.md","folder":"plugins"})", R"({"filename":"evil.md","folder":"shelf"})",
                             R"({"filename":"evil.md","folder":"plugins/deeper"})"})
        expectRejected(bridge->handleCreate(body(json)), "Failed to create file", json);
    // Straight in, and through the link, which names no indexed note yet must be refused, not ignored.
    for (const char* definitionPath : {"plugins/list.md", "shelf/list.md"}) {
        const QString path = QString::fromUtf8(definitionPath);
        expectRejected(bridge->handleUpdate(withPath(body(R"({"field":"plugin","value":"acme.evil"})"), path)),
                       "Update failed", std::string("update ") + definitionPath);
        expectRejected(bridge->handleDelete(withPath(QJsonObject(), path)), "Delete failed",
                       std::string("delete ") + definitionPath);
    }
    EXPECT_EQ(bridgeTreeBytes(vault.root()), before);
    // The definition stays in the index after the refusals: protection bars writing to it, not
    // listing it.
    EXPECT_TRUE(db->documents().contains(fileUrl(vault.path(QStringLiteral("plugins/list.md")))));

    // Notes elsewhere are written as before.
    expectResolved(bridge->handleCreate(body(R"({"filename":"fine.md","folder":"notes"})")),
                   QStringLiteral(R"({"url":"%1"})").arg(pagePath(QStringLiteral("notes/fine.md"))), "elsewhere");
    expectResolved(bridge->handleUpdate(withPath(body(R"({"field":"n","value":2})"), QStringLiteral("note.md"))),
                   QStringLiteral(R"({"ok":true})"), "a note");
    EXPECT_TRUE(read(QStringLiteral("note.md")).contains("n: 2"));
}

TEST_F(PluginBridgeCoreTest, PreparedReadsAnswerFromTheSnapshotAndWritesWaitForTheirTurn)
{
    write(QStringLiteral("a.md"), "---\nk: 1\n---\nalpha\n");
    makeBridge();
    // The snapshot fixes what reads can see. The database learns of b.md two lines later, but a
    // read prepared from this snapshot still answers from the older state.
    const PluginBridgeCore::Snapshot snapshot = bridge->snapshot();
    write(QStringLiteral("b.md"), "bravo");
    db->indexAll();
    const PluginBridgeCore::Prepared read = PluginBridgeCore::prepare(
        QStringLiteral("mirelReadBody"),
        QStringLiteral(R"({"_callId":2,"url":"%1"})").arg(pagePath(QStringLiteral("b.md"))), snapshot);
    // The snapshot was taken before b.md was indexed: the read does not find it.
    EXPECT_EQ(read.reply, QStringLiteral("window.mirel._reject(2, 'Note not found');"));
    EXPECT_FALSE(read.write.has_value());

    // Preparing a write checks the message and hands it back as a pending write, with no reply and
    // nothing on disk yet. The file appears when runWrite carries it out, which also produces the
    // reply.
    const PluginBridgeCore::Prepared write = PluginBridgeCore::prepare(
        QStringLiteral("mirelCreate"), QStringLiteral(R"({"_callId":3,"filename":"c.md"})"), snapshot);
    EXPECT_FALSE(write.reply.has_value());
    ASSERT_TRUE(write.write.has_value());
    EXPECT_FALSE(QFileInfo::exists(vault.path(QStringLiteral("c.md"))));
    EXPECT_EQ(bridge->runWrite(*write.write),
              QStringLiteral(R"(window.mirel._resolve(3, {"url":"%1"});)").arg(pagePath(QStringLiteral("c.md"))));
    EXPECT_TRUE(QFileInfo::exists(vault.path(QStringLiteral("c.md"))));

    const PluginBridgeCore::Prepared dropped =
        PluginBridgeCore::prepare(QStringLiteral("mirelQuery"), QStringLiteral(R"({"_callId":"x"})"), snapshot);
    // A message without a usable id gives neither a reply nor a write, so a caller must allow for
    // both being empty.
    EXPECT_FALSE(dropped.reply.has_value() || dropped.write.has_value());
}

TEST(PluginBridgeReplies, AReplyPastTheCapIsRejectedAsTooLarge)
{
    // The text alone is exactly as long as the cap, so the 11 characters of {"body":""} around it
    // take the result over.
    const QString body(PluginBridgeCore::maxReplyBytes, u'x');
    EXPECT_EQ(PluginBridgeCore::resolveScript(9, QJsonObject{{QStringLiteral("body"), body}}),
              QStringLiteral("window.mirel._reject(9, 'Result too large');"));
}

TEST_F(PluginBridgeCoreTest, DeleteTrashesIndexedNotesOnlyAndRejectsWhenTheTrashRefuses)
{
    write(QStringLiteral("gone.md"), "bye");
    write(QStringLiteral("kept.md"), "stay");
    write(QStringLiteral("plain.txt"), "text");
    TempVault outside;
    NotesTest::writeFile(outside.path(QStringLiteral("o.md")), "outside");
    makeBridge();
    const QMap<QString, QByteArray> before = bridgeTreeBytes(vault.root());
    // None of these names an indexed note by its full path: a text file, a file outside, the same
    // place reached through "..", the vault's root, and a bare relative name. They are answered
    // with ok, and the comparison below shows that nothing was removed, not even for the root.
    for (const QString& path : {vault.path(QStringLiteral("plain.txt")), outside.path(QStringLiteral("o.md")),
                                vault.path(QStringLiteral("../") + QFileInfo(outside.root()).fileName() + QStringLiteral("/o.md")),
                                vault.root(), QStringLiteral("kept.md")}) {
        QJsonObject payload;
        payload.insert(QStringLiteral("url"), path);
        expectResolved(bridge->handleDelete(payload), QStringLiteral(R"({"ok":true})"), path.toStdString());
    }
    EXPECT_EQ(bridgeTreeBytes(vault.root()), before);
    EXPECT_EQ(NotesTest::readFile(outside.path(QStringLiteral("o.md"))), "outside");

    expectResolved(bridge->handleDelete(withPath(QJsonObject(), QStringLiteral("gone.md"))),
                   QStringLiteral(R"({"ok":true})"), "indexed");
    EXPECT_FALSE(QFileInfo::exists(vault.path(QStringLiteral("gone.md"))));
    // The file is moved, not destroyed: its bytes are found under "files" in the home trash, which
    // is where the freedesktop.org trash layout keeps them.
    const QString trashed = Trash::homeTrashPath() + QStringLiteral("/files/gone.md");
    EXPECT_EQ(NotesTest::readFile(trashed), "bye");
    QFile::remove(trashed);

    // A file where the trash belongs: the note stays, in the file and the index.
    const QString trash = Trash::homeTrashPath();
    // This deletes the whole folder that homeTrashPath names, so the tests must run with a home
    // whose trash can be lost. A plain file then takes its place, and no folder can be made
    // beneath a file, so the move to the trash has to fail.
    ASSERT_TRUE(QDir(trash).removeRecursively());
    NotesTest::writeFile(trash, "not a folder");
    const Outcome refused = bridge->handleDelete(withPath(QJsonObject(), QStringLiteral("kept.md")));
    // The outcome is kept and the blocking file removed before anything is checked, so later
    // deletions find the way to the trash free again.
    QFile::remove(trash);
    expectRejected(refused, "Delete failed", "trash refused");
    EXPECT_EQ(read(QStringLiteral("kept.md")), "stay");
    EXPECT_TRUE(db->documents().contains(fileUrl(vault.path(QStringLiteral("kept.md")))));
}

} // namespace
