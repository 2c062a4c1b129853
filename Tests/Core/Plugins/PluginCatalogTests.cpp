/*
 * Exercises a plug-in catalogue from registry JSON to an installed plug-in file, with a fake
 * transport in place of the network. The fake holds each GET and its callback, so a test can look
 * at the catalogue while a request is open, then answer late, out of order or after an object is
 * gone. Registry bytes come in through a decode, an answered fetch or a local file, and the
 * resulting entries feed the version checks. The install tests add a real plug-in store on
 * temporary folders and compare those folders' contents. A request must exist before it is
 * answered, and its index is its place in the order of the GETs.
 */
#include "MirelNotesCore/Plugins/PluginCatalog.h"

#include "MirelNotesCore/Platform/UserDefaults.h"
#include "MirelNotesCore/Plugins/PluginStore.h"
#include "Support/TestEnvironment.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>

namespace {

// Failure messages stream through std::ostream, which has no operator for QString.
std::string shown(const QString& text)
{
    return text.toStdString();
}

} // namespace

// Records every GET; the test answers them when and how it likes.
class FakeCatalogTransport final : public CatalogTransport {
public:
    // One GET as the catalogue asked for it. The callback is null once the request has been
    // answered, but the record stays, so later indexes do not shift.
    struct Request {
        QUrl url;
        qint64 maxBytes = 0;
        Completion done;
    };

    // Returns without calling back, which leaves the catalogue loading until the test calls
    // answer().
    void get(const QUrl& url, qint64 maxBytes, Completion done) override
    {
        requests.push_back({url, maxBytes, std::move(done)});
    }

    // Runs the callback of one held request. An index with no request throws from at() instead of
    // reading past the end.
    void answer(size_t index, const CatalogResponse& response)
    {
        // The callback is moved to a local first because it may start another GET, and the
        // push_back in get() can then relocate the vector's elements while the callback is still
        // running.
        const Completion done = std::move(requests.at(index).done);
        // A moved-from callback is in an unspecified state, so it is cleared explicitly.
        requests.at(index).done = nullptr;
        done(response);
    }

    // In call order, answered ones included. The newest request is therefore at size() - 1 until a
    // test clears the list.
    std::vector<Request> requests;
};

namespace {

// A transport success: status 200 and no error text. The body may still be empty or malformed,
// which is how the later stages of a fetch or install are reached.
CatalogResponse ok(const QByteArray& body)
{
    return {body, 200, std::nullopt};
}

// The second entry leaves out "iconName" and "tags", so one document covers both present and
// absent optionals.
const QByteArray twoEntryRegistry = R"({"version": "3", "plugins": [
  {"id": "reading", "name": "Reading", "description": "Books", "author": "Ann", "version": "1.2",
   "downloadURL": "https://example.org/reading.md", "iconName": "book", "tags": ["books", "lists"]},
  {"id": "films", "name": "Films", "description": "Seen", "author": "Bo", "version": "0.9",
   "downloadURL": "https://example.org/films.md"}]})";

// Keeps order and duplicates, so comparing the result also checks the sequence of the entries.
QStringList idsOf(const std::vector<CatalogEntry>& entries)
{
    QStringList ids;
    for (const CatalogEntry& entry : entries)
        ids.append(entry.id);
    return ids;
}

} // namespace

// ---- records ----------------------------------------------------------------

struct RegistryCase {
    const char* name;
    QByteArray json;
    // Otherwise a fragment that the error has to contain, not the whole message.
    const char* problem; // empty: decodes
};

TEST(CatalogRegistryDecoding, AnyProblemAnywhereRejectsTheWholeDocument)
{
    // The members of one valid entry without the braces, so that a case can append more keys
    // before the object is closed.
    const QByteArray entry = R"("id": "a", "name": "A", "description": "d", "author": "x", "version": "1", "downloadURL": "https://h/a.md")";
    // The extra text has to bring its own leading comma: passing , "tags": "a" gives {"plugins":
    // [{"id": "a", ..., "tags": "a"}]}.
    const auto withEntry = [&](const QByteArray& extra) { return "{\"plugins\": [{" + entry + extra + "}]}"; };
    // An optional that is null counts as absent, but one of the wrong type is an error. Keys match
    // by exact case: "Plugins" is a missing "plugins", while "Name": 5 is just an unknown key
    // beside the valid "name". Entry positions count from 0, so a bad second element is reported
    // as entry 1.
    const std::vector<RegistryCase> cases{
        {"complete", twoEntryRegistry, ""},
        {"optionals absent", withEntry(""), ""},
        {"optionals null", withEntry(R"(, "iconName": null, "tags": null)"), ""},
        {"extra keys ignored", "{\"more\": 1, \"plugins\": [{" + entry + ", \"Name\": 5, \"rating\": [1]}]}", ""},
        {"empty list", R"({"plugins": []})", ""},
        {"no plugins key", R"({"version": "1"})", "\"plugins\" is missing"},
        {"plugins with another case", R"({"Plugins": []})", "\"plugins\" is missing"},
        {"plugins not an array", R"({"plugins": {"id": "a"}})", "\"plugins\" is not an array"},
        {"entry not an object", "{\"plugins\": [{" + entry + "}, 7]}", "\"plugins\" entry 1 is not an object"},
        {"no author", R"({"plugins": [{"id": "a", "name": "A", "description": "d", "version": "1", "downloadURL": "u"}]})",
         "\"plugins\" entry 0: \"author\" is missing"},
        {"no id", R"({"plugins": [{"name": "A", "description": "d", "author": "x", "version": "1", "downloadURL": "u"}]})",
         "\"id\" is missing"},
        {"no downloadURL", R"({"plugins": [{"id": "a", "name": "A", "description": "d", "author": "x", "version": "1"}]})",
         "\"downloadURL\" is missing"},
        {"version a number", R"({"plugins": [{"id": "a", "name": "A", "description": "d", "author": "x", "version": 1, "downloadURL": "u"}]})",
         "\"version\" is not a string"},
        {"tag not a string", withEntry(R"(, "tags": ["a", 2])"), "\"tags\" holds a value that is not a string"},
        {"tags not an array", withEntry(R"(, "tags": "a")"), "\"tags\" is not an array"},
        {"icon not a string", withEntry(R"(, "iconName": true)"), "\"iconName\" is not a string"},
        {"registry version a number", R"({"version": 2, "plugins": []})", "\"version\" is not a string"},
        {"not JSON", "plugins: []", "at offset"},
        {"an array", "[]", "the document is not a JSON object"},
        {"empty", "", "at offset"},
    };
    for (const RegistryCase& c : cases) {
        const RecordJsonResult<CatalogRegistry> result = CatalogRegistry::decode(c.json);
        if (*c.problem == '\0') {
            EXPECT_TRUE(result.value) << c.name << ": " << shown(result.error);
        } else {
            EXPECT_FALSE(result.value) << c.name;
            // Only a fragment is compared, so the parser's own wording and offset for malformed
            // JSON are not pinned down.
            EXPECT_TRUE(result.error.contains(QString::fromUtf8(c.problem))) << c.name << ": " << shown(result.error);
        }
    }
}

TEST(CatalogRegistryDecoding, WritesBackWhatItReadLeavingAbsentOptionalsOut)
{
    const RecordJsonResult<CatalogRegistry> read = CatalogRegistry::decode(twoEntryRegistry);
    ASSERT_TRUE(read.value) << shown(read.error);
    // Refers into the optional held by the result above, which has to stay alive as long as this
    // name is used.
    const CatalogRegistry& registry = *read.value;
    // Stops the test here on a wrong count, since the lines below index both entries.
    ASSERT_EQ(registry.plugins.size(), 2u);
    EXPECT_EQ(registry.version, QStringLiteral("3"));
    EXPECT_EQ(registry.plugins[0].tags, (QStringList{"books", "lists"}));
    EXPECT_EQ(registry.plugins[1].iconName, std::nullopt);

    const QJsonObject written = registry.toJson();
    // Compares an optional with a value: if reading back failed, the empty optional is unequal and
    // the test fails without a dereference.
    EXPECT_EQ(CatalogRegistry::fromJson(written).value, registry);
    const QJsonObject second = registry.plugins[1].toJson();
    // An absent optional must leave no key at all; writing it as null would fail here although
    // decoding accepts null.
    EXPECT_FALSE(second.contains(QStringLiteral("iconName")));
    EXPECT_FALSE(second.contains(QStringLiteral("tags")));
    EXPECT_FALSE(CatalogRegistry{}.toJson().contains(QStringLiteral("version")));
    // QJsonObject returns its keys sorted, so this list is alphabetical whatever order toJson()
    // inserts them in.
    EXPECT_EQ(second.keys(), (QStringList{"author", "description", "downloadURL", "id", "name", "version"}));
}

// ---- versions ---------------------------------------------------------------

TEST(PluginCatalogVersions, NewerComparesTheNumbersPositionByPosition)
{
    struct Case {
        const char* candidate;
        const char* current;
        bool newer;
    };
    // Versions split at the dots, pieces that are no number are dropped, and missing positions
    // count as 0. "1.10" beats "1.9" because 10 > 9, where a text comparison would say the
    // opposite. "2.0-beta" keeps only 2, which beats 1.9, while "1.0-beta" keeps only 1, which
    // equals 1.0. "1..2" becomes 1, 2 and beats 1, 1. The 9223372036854775807 row needs the full
    // signed 64-bit range, since the two values differ only in the last digit.
    const Case cases[] = {
        {"1.10", "1.9", true},
        {"1.0", "1", false},
        {"1", "1.0.1", false},
        {"2.0-beta", "1.9", true},
        {"1.0-beta", "1.0", false},
        {"1..2", "1.1", true},
        {"a1", "1", false},
        {"", "", false},
        {"1.0.1", "1", true},
        {"10.0", "9.99", true},
        {"1.2", "1.2", false},
        {"1.2", "1.3", false},
        {".1.", "0.0", true},
        {"+2", "1", true},
        {"-1", "0", false},
        {"1 .5", "6", false}, // "1 " holds a blank: dropped, so 5 against 6
        {"99999999999999999999.1", "0.0", true}, // the first piece is no number: dropped
        {"9223372036854775807", "9223372036854775806", true},
        {"١.٢", "0", false}, // other digits are no number
    };
    // Read as UTF-8 because one row holds digits outside ASCII.
    for (const Case& c : cases)
        EXPECT_EQ(PluginCatalog::isNewer(QString::fromUtf8(c.candidate), QString::fromUtf8(c.current)), c.newer)
            << c.candidate << " against " << c.current;
}

TEST(PluginCatalogVersions, UpdatesAreTheInstalledPluginsWithANewerEntryInTheirOrder)
{
    // Needed only to construct the catalogue: the entries come from a local file, so no request is
    // answered here.
    auto transport = std::make_shared<FakeCatalogTransport>();
    PluginCatalog catalog(QUrl(QStringLiteral("https://example.org/registry.json")), transport);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile file(folder.filePath(QStringLiteral("registry.json")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"plugins": [
      {"id": "same", "name": "S", "description": "", "author": "", "version": "1.0", "downloadURL": "https://h/s.md"},
      {"id": "newer", "name": "N", "description": "", "author": "", "version": "2.1", "downloadURL": "https://h/n.md"},
      {"id": "builtin.recent", "name": "R", "description": "", "author": "", "version": "9", "downloadURL": "https://h/r.md"},
      {"id": "newer", "name": "N2", "description": "", "author": "", "version": "0.1", "downloadURL": "https://h/n2.md"}]})");
    // Closing writes out the buffered bytes; loadLocal() opens the same path by itself and could
    // otherwise see a short file.
    file.close();
    catalog.loadLocal(QUrl::fromLocalFile(file.fileName()));
    // Both entries with the id "newer" are kept. Duplicates are not dropped on loading, so the
    // choice between them falls to checkUpdates().
    ASSERT_EQ(catalog.entries().size(), 4u);

    // Sets just the fields that matter for an update check: the id to match, the version to
    // compare and the built-in flag.
    const auto plugin = [](const char* id, const char* version, bool builtin = false) {
        PluginDefinition definition;
        definition.id = QString::fromUtf8(id);
        definition.version = QString::fromUtf8(version);
        definition.isBuiltin = builtin;
        return definition;
    };
    // The built-in plug-in goes from 1.0 to 9 and is reported like any other. "unlisted" has no
    // entry, and "same" at 1 equals the listed 1.0. "newer" at 2.0 is below the first listed 2.1;
    // judged by the second entry, 0.1, it would have no update. The result follows this list, so
    // the built-in comes first although the registry has it third.
    const std::vector<CatalogUpdate> updates = catalog.checkUpdates(
        {plugin("builtin.recent", "1.0", true), plugin("unlisted", "0"), plugin("same", "1"), plugin("newer", "2.0")});
    ASSERT_EQ(updates.size(), 2u);
    EXPECT_EQ(updates[0].installed.id, QStringLiteral("builtin.recent"));
    EXPECT_EQ(updates[0].available.version, QStringLiteral("9"));
    EXPECT_EQ(updates[1].installed.id, QStringLiteral("newer"));
    EXPECT_EQ(updates[1].available.name, QStringLiteral("N")) << "the first entry with the id counts";
}

// ---- fetch and local files --------------------------------------------------

class PluginCatalogFetch : public ::testing::Test {
protected:
    // Declared before the catalogue because members are initialised in declaration order and the
    // catalogue's initialiser uses it.
    std::shared_ptr<FakeCatalogTransport> transport = std::make_shared<FakeCatalogTransport>();
    PluginCatalog catalog{QUrl(QStringLiteral("https://example.org/registry.json")), transport};
};

TEST_F(PluginCatalogFetch, ASuccessTakesTheEntriesAndEveryFailureKeepsThem)
{
    // The request reaches the transport within the call itself, so it can be checked without
    // running an event loop.
    catalog.fetch();
    ASSERT_EQ(transport->requests.size(), 1u);
    EXPECT_EQ(transport->requests[0].url, catalog.registryURL());
    // The size limit is handed to the transport along with the address.
    EXPECT_EQ(transport->requests[0].maxBytes, PluginCatalog::maxRegistryBytes);
    EXPECT_TRUE(catalog.isLoading());
    transport->answer(0, ok(twoEntryRegistry));
    EXPECT_FALSE(catalog.isLoading());
    EXPECT_EQ(idsOf(catalog.entries()), (QStringList{"reading", "films"}));
    EXPECT_EQ(catalog.errorMessage(), std::nullopt);

    struct Failure {
        CatalogResponse response;
        // Only the start of the expected message, since parse errors end in details from the JSON
        // parser.
        QString message;
    };
    // One row for each way to fail, in stages: a transport error is shown in its own words, then
    // come a bad status, an empty body and a body that does not decode. The 404 row has a body
    // too, but the status decides before any parsing.
    const std::vector<Failure> failures{
        {{{}, 0, QStringLiteral("Host not found")}, QStringLiteral("Host not found")},
        {{"<html>gone</html>", 404, std::nullopt}, QStringLiteral("The registry answered with HTTP status 404")},
        {ok(""), QStringLiteral("No data received")},
        {ok("{\"plugins\": 3}"), QStringLiteral("Failed to parse catalog: \"plugins\" is not an array")},
        {ok("<html>"), QStringLiteral("Failed to parse catalog: ")},
    };
    for (const Failure& failure : failures) {
        catalog.fetch();
        EXPECT_EQ(catalog.errorMessage(), std::nullopt) << "a fetch starts without a message";
        // Answered requests stay in the list, so the one just made is the last.
        transport->answer(transport->requests.size() - 1, failure.response);
        ASSERT_TRUE(catalog.errorMessage());
        EXPECT_TRUE(catalog.errorMessage()->startsWith(failure.message)) << shown(*catalog.errorMessage());
        // These are still the entries of the first, successful answer; a failure must not empty
        // the list.
        EXPECT_EQ(idsOf(catalog.entries()), (QStringList{"reading", "films"}));
        EXPECT_FALSE(catalog.isLoading());
    }
}

TEST_F(PluginCatalogFetch, OverlappingFetchesEachEndLoadingAndTheLastAnswerDecides)
{
    // Counts changes of state, not fetches: the second fetch() finds the catalogue already loading
    // and emits nothing.
    QSignalSpy loading(&catalog, &PluginCatalog::isLoadingChanged);
    catalog.fetch();
    catalog.fetch();
    EXPECT_EQ(loading.count(), 1);
    // Answered in reverse order on purpose. The newer request empties the list first, then the
    // older one fills it again, so answers count by arrival and not by when they were asked for.
    transport->answer(1, ok(R"({"plugins": []})"));
    EXPECT_FALSE(catalog.isLoading()) << "each answer ends loading";
    transport->answer(0, ok(twoEntryRegistry));
    EXPECT_EQ(idsOf(catalog.entries()), (QStringList{"reading", "films"}));

    catalog.fetch();
    catalog.fetch();
    // Indexes 2 and 3 are this second pair, as the first two requests are still in the list.
    transport->answer(2, ok(R"({"plugins": []})"));
    transport->answer(3, {{}, 0, QStringLiteral("Connection refused")});
    EXPECT_EQ(catalog.errorMessage(), QStringLiteral("Connection refused"));
    EXPECT_EQ(catalog.entries().size(), 0u) << "the earlier answer's entries stand";
}

TEST_F(PluginCatalogFetch, ARefusedOrInvalidAddressFailsAtOnceWithoutARequest)
{
    // Covers a wrong scheme, a local file, malformed text and text without a scheme. The catalogue
    // takes the address as a string here, so the raw text reaches its own check.
    for (const QString& address : {QStringLiteral("http://example.org/registry.json"), QStringLiteral("file:///etc/hosts"),
                                   QStringLiteral("ftp://example.org/r.json"), QStringLiteral("https://exa mple.org/%zz"),
                                   QStringLiteral("no address at all")}) {
        PluginCatalog refused(address, transport);
        refused.fetch();
        EXPECT_FALSE(refused.isLoading()) << shown(address);
        ASSERT_TRUE(refused.errorMessage()) << shown(address);
        // Either refusal will do; which of the two an address gets is left open.
        EXPECT_TRUE(refused.errorMessage()->startsWith(QStringLiteral("Invalid address"))
                    || refused.errorMessage()->startsWith(QStringLiteral("Only https addresses are allowed")))
            << shown(*refused.errorMessage());
    }
    EXPECT_TRUE(transport->requests.empty());
    PluginCatalog local(QStringLiteral("http://127.0.0.1:8080/registry.json"), transport);
    local.fetch();
    EXPECT_EQ(transport->requests.size(), 1u) << "plain http to this machine is served, for tests";
    // Drops the unanswered request and its callback, since nothing here is going to answer it.
    transport->requests.clear();
}

TEST_F(PluginCatalogFetch, AnAnswerForACatalogueThatIsGoneChangesNothing)
{
    // Held by pointer so that it can be destroyed while its request is still open.
    auto gone = std::make_unique<PluginCatalog>(QUrl(QStringLiteral("https://example.org/r.json")), transport);
    gone->fetch();
    gone.reset();
    transport->answer(0, ok(twoEntryRegistry)); // must not touch freed memory (the sanitizer build checks)
    SUCCEED();
}

TEST_F(PluginCatalogFetch, ALocalFileIsReadAtOnceAndKeepsAnEarlierMessage)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The file object is destroyed on return, which closes it and writes out the buffer, so the
    // returned address names a complete file.
    const auto writeFile = [&](const QString& name, const QByteArray& bytes) {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return QUrl::fromLocalFile(file.fileName());
    };
    catalog.loadLocal(QUrl::fromLocalFile(folder.filePath(QStringLiteral("missing.json"))));
    EXPECT_EQ(catalog.errorMessage(), QStringLiteral("Failed to read catalog file"));
    catalog.loadLocal(QUrl::fromLocalFile(folder.path()));
    EXPECT_EQ(catalog.errorMessage(), QStringLiteral("Failed to read catalog file")) << "a folder is no file";

    catalog.loadLocal(writeFile(QStringLiteral("good.json"), twoEntryRegistry));
    EXPECT_EQ(idsOf(catalog.entries()), (QStringList{"reading", "films"}));
    // Unlike fetch(), loadLocal() does not clear the message when it starts or succeeds, so the
    // text from the failed reads above remains.
    EXPECT_EQ(catalog.errorMessage(), QStringLiteral("Failed to read catalog file")) << "an earlier message stays";
    EXPECT_FALSE(catalog.isLoading());

    catalog.loadLocal(writeFile(QStringLiteral("bad.json"), R"({"plugins": [{"id": "x"}]})"));
    // A later failure does replace the earlier message. The entry lacks several required keys, and
    // the error names one of them.
    EXPECT_EQ(catalog.errorMessage(), QStringLiteral("Failed to parse catalog: \"plugins\" entry 0: \"name\" is missing"));
    EXPECT_EQ(idsOf(catalog.entries()), (QStringList{"reading", "films"}));
}

// ---- install ----------------------------------------------------------------

namespace {

// A minimal plug-in: front matter between two --- lines, then a body. The id fills both places
// marked %1, and the two-argument arg() substitutes in one pass, so a percent sign in an id is not
// expanded again.
QByteArray pluginText(const QString& id, const QString& version = QStringLiteral("1.0"))
{
    return QStringLiteral("---\nplugin: %1\nname: Plug %1\nversion: %2\n---\n# Plug\n").arg(id, version).toUtf8();
}

// Every entry below a folder with its bytes.
QMap<QString, QByteArray> contentsOf(const QString& folder)
{
    // Sorted by path, so two snapshots compare equal whatever order the directory listing has. A
    // folder that does not exist gives an empty map.
    QMap<QString, QByteArray> contents;
    // Hidden and system entries are included, so a leftover dot file shows up too.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        // An entry that cannot be opened as a file, such as a folder, gets a marker, so even an
        // empty folder left behind makes a difference.
        contents.insert(path, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<folder>"));
    }
    return contents;
}

} // namespace

// A real store over a plug-ins folder, and a private temporary folder, so a
// staging folder left behind shows.
class PluginCatalogInstall : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        // Saved before the variable is overwritten, so that TearDown() can put it back.
        previousTemp = qgetenv("TMPDIR");
        ASSERT_TRUE(QDir().mkpath(tempFolder()));
        // Qt takes the temporary folder from TMPDIR on Unix, so this has to be set before an
        // install creates its staging folder.
        qputenv("TMPDIR", tempFolder().toUtf8());
        // A fresh suite name for each test keeps settings stored by one from reaching another.
        defaults = UserDefaults::suite(MirelTest::settings(),
                                       QStringLiteral("catalog.install.") + QUuid::createUuid().toString(QUuid::Id128)).defaults;
        store = std::make_unique<PluginStore>(QUrl::fromLocalFile(pluginsFolder()), defaults);
    }
    // The environment is shared by the whole process, so a changed TMPDIR would carry over into
    // later tests. Requests still held have callbacks that refer to locals of the finished test,
    // so they are dropped unanswered.
    void TearDown() override
    {
        qputenv("TMPDIR", previousTemp);
        transport->requests.clear();
    }

    QString pluginsFolder() const { return root.filePath(QStringLiteral("plugins")); }
    QString tempFolder() const { return root.filePath(QStringLiteral("tmp")); }

    // An empty url means the default https address built from the id. A test of a bad address
    // therefore has to pass some text.
    CatalogEntry entry(const QString& id, const QString& url = {}) const
    {
        CatalogEntry e;
        e.id = id;
        e.name = id;
        e.version = QStringLiteral("1.0");
        e.downloadURL = url.isEmpty() ? QStringLiteral("https://example.org/") + id + QStringLiteral(".md") : url;
        return e;
    }

    // Installs and answers the download (when one is asked for); the answers given.
    QList<bool> install(const CatalogEntry& e, const std::optional<CatalogResponse>& response)
    {
        // A list and not a single flag, so that a callback that never runs or runs twice is
        // noticed as well as a wrong answer.
        QList<bool> answers;
        // The callback refers to the local list, so the download has to be answered before this
        // function returns.
        catalog.install(e, *store, [&answers](bool installed) { answers.append(installed); });
        if (response && !transport->requests.empty())
            transport->answer(transport->requests.size() - 1, *response);
        return answers;
    }

    // Declared first and so destroyed last: the store and the catalogue are gone before the
    // folders are removed.
    QTemporaryDir root;
    QByteArray previousTemp;
    std::shared_ptr<UserDefaults> defaults;
    // Held by pointer because it can only be built once the folders exist, and because one test
    // destroys it while a download is open.
    std::unique_ptr<PluginStore> store;
    std::shared_ptr<FakeCatalogTransport> transport = std::make_shared<FakeCatalogTransport>();
    PluginCatalog catalog{QUrl(QStringLiteral("https://example.org/registry.json")), transport};
};

TEST_F(PluginCatalogInstall, ADownloadLandsUnderTheEntrysIdAndNoStagingIsLeft)
{
    const QList<bool> answers = install(entry(QStringLiteral("reading")), ok(pluginText(QStringLiteral("reading"))));
    EXPECT_EQ(answers, (QList<bool>{true}));
    EXPECT_EQ(transport->requests.back().maxBytes, PluginCatalog::maxPluginBytes);
    const auto contents = contentsOf(pluginsFolder());
    // The whole list of paths is compared, so a stray second file would fail as well. The file
    // name comes from the entry's id.
    EXPECT_EQ(contents.keys(), (QStringList{pluginsFolder() + QStringLiteral("/reading.md")}));
    EXPECT_EQ(contents.first(), pluginText(QStringLiteral("reading")));
    EXPECT_TRUE(contentsOf(tempFolder()).isEmpty());
    // The store lists the plug-in right away; the test does not ask it to reload.
    EXPECT_TRUE(std::any_of(store->plugins().begin(), store->plugins().end(),
                            [](const PluginDefinition& p) { return p.id == QStringLiteral("reading"); }));
}

TEST_F(PluginCatalogInstall, EveryRefusalAnswersFalseOnceAndWritesNothing)
{
    // An installed plug-in that nothing may touch.
    ASSERT_TRUE(store->install(QUrl::fromLocalFile([&] {
        // The source lies outside the plug-ins folder. Returning from the lambda destroys the file
        // object and so writes out its bytes before the store reads the path.
        QFile file(root.filePath(QStringLiteral("mine.md")));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(pluginText(QStringLiteral("mine")));
        return file.fileName();
    }())));
    const auto before = contentsOf(pluginsFolder());
    struct Refusal {
        const char* name;
        CatalogEntry entry;
        std::optional<CatalogResponse> response; // none: refused before any request
    };
    // A body that would install under this id, so in the rows with status 404 and 500 the status
    // alone causes the refusal.
    const QByteArray good = pluginText(QStringLiteral("reading"));
    // Rows without a response fail on the address or the id before a GET is made; the rest fail on
    // what comes back. The NUL id passes its length of 3, as the text would otherwise end at "a".
    // The binary is written as two literals because the E of ELF would be read as part of the hex
    // escape, and its length of 8 keeps the final zero byte. The "another id" row offers version 9
    // of the installed "mine" through the entry "reading", and must not replace it.
    const std::vector<Refusal> refusals{
        {"no address", entry(QStringLiteral("reading"), QStringLiteral("::not a url")), std::nullopt},
        {"plain http", entry(QStringLiteral("reading"), QStringLiteral("http://example.org/reading.md")), std::nullopt},
        {"a local file", entry(QStringLiteral("reading"), QStringLiteral("file:///tmp/reading.md")), std::nullopt},
        {"a built-in's id", entry(QStringLiteral("builtin.recent")), std::nullopt},
        {"a parent path", entry(QStringLiteral("../x")), std::nullopt},
        {"a folder", entry(QStringLiteral("a/b")), std::nullopt},
        {"a NUL", entry(QString::fromUtf8("a\0b", 3)), std::nullopt},
        {"65 characters", entry(QString(65, u'a')), std::nullopt},
        {"two dots", entry(QStringLiteral("a..b")), std::nullopt},
        {"hidden", entry(QStringLiteral(".hidden")), std::nullopt},
        {"a trailing line feed", entry(QStringLiteral("reading\n")), std::nullopt},
        {"transport error", entry(QStringLiteral("reading")), CatalogResponse{{}, 0, QStringLiteral("timed out")}},
        {"status 404", entry(QStringLiteral("reading")), CatalogResponse{good, 404, std::nullopt}},
        {"status 500", entry(QStringLiteral("reading")), CatalogResponse{good, 500, std::nullopt}},
        {"oversize (the transport's error)", entry(QStringLiteral("reading")),
         CatalogResponse{{}, 0, QStringLiteral("The answer is larger than 1048576 bytes")}},
        {"empty", entry(QStringLiteral("reading")), ok("")},
        {"not UTF-8", entry(QStringLiteral("reading")), ok("---\nplugin: reading\nname: \xff\xfe\n---\n")},
        {"no front matter", entry(QStringLiteral("reading")), ok("# Reading\nno front matter\n")},
        {"a binary", entry(QStringLiteral("reading")), ok(QByteArray("\x7f" "ELF\x02\x01\x01\x00", 8))},
        {"another id", entry(QStringLiteral("reading")), ok(pluginText(QStringLiteral("mine"), QStringLiteral("9")))},
        {"a built-in's id inside", entry(QStringLiteral("reading")), ok(pluginText(QStringLiteral("builtin.recent")))},
    };
    for (const Refusal& refusal : refusals) {
        const size_t requestsBefore = transport->requests.size();
        const QList<bool> answers = install(refusal.entry, refusal.response);
        EXPECT_EQ(answers, (QList<bool>{false})) << refusal.name;
        // One more request when the row has a response, none otherwise, which shows at which stage
        // the refusal happened.
        EXPECT_EQ(transport->requests.size(), requestsBefore + (refusal.response ? 1 : 0)) << refusal.name;
        // The snapshot holds paths and bytes, so this catches a changed "mine" as well as an added
        // file.
        EXPECT_EQ(contentsOf(pluginsFolder()), before) << refusal.name;
        EXPECT_TRUE(contentsOf(tempFolder()).isEmpty()) << refusal.name;
    }
}

TEST_F(PluginCatalogInstall, AnUpdateOfTheSameIdReplacesThatPluginsOwnFile)
{
    // The file name differs from the id on purpose, to tell a match by id from a match by name.
    QFile file(root.filePath(QStringLiteral("my reading list.md")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(pluginText(QStringLiteral("reading"), QStringLiteral("1.0")));
    file.close();
    ASSERT_TRUE(store->install(QUrl::fromLocalFile(file.fileName())));

    const QByteArray newer = pluginText(QStringLiteral("reading"), QStringLiteral("2.0"));
    EXPECT_EQ(install(entry(QStringLiteral("reading")), ok(newer)), (QList<bool>{true}));
    const auto contents = contentsOf(pluginsFolder());
    // Still one file, under its old name and with the new bytes. A reading.md beside it would
    // leave two files with the same id.
    EXPECT_EQ(contents.keys(), (QStringList{pluginsFolder() + QStringLiteral("/my reading list.md")}));
    EXPECT_EQ(contents.first(), newer);
}

TEST_F(PluginCatalogInstall, TheCallbackRunsOnceAlsoWhenTheCatalogueOrTheStoreIsGone)
{
    QList<bool> answers;
    {
        // Ends its life at the closing brace, with the download still open.
        PluginCatalog shortLived(QUrl(QStringLiteral("https://example.org/r.json")), transport);
        shortLived.install(entry(QStringLiteral("reading")), *store, [&answers](bool installed) { answers.append(installed); });
    }
    transport->answer(0, ok(pluginText(QStringLiteral("reading"))));
    // The download completes without the catalogue, because the store is still there to take the
    // file.
    EXPECT_EQ(answers, (QList<bool>{true}));

    catalog.install(entry(QStringLiteral("films")), *store, [&answers](bool installed) { answers.append(installed); });
    // Now the catalogue lives and the store is gone. There is nowhere to install to, so the answer
    // is false, but the caller is still told.
    store.reset();
    transport->answer(1, ok(pluginText(QStringLiteral("films"))));
    EXPECT_EQ(answers, (QList<bool>{true, false}));
}
