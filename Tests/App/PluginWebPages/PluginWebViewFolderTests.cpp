#include "PluginWebViewFixture.h"

#include "MirelNotesCore/Plugins/PluginBridgeCore.h"
#include "MirelNotesCore/Plugins/PluginWriteBudget.h"

#include <QDirIterator>

namespace {

// `window.make(key, folder)` creates "<key>.md" in `folder` and keeps the
// outcome in `window.results[key]`: "ok" or the rejection's message.
const char* const makingPage = R"(<p>making</p><script>
window.results = {};
window.make = function (key, folder) {
  window.mirel.create({ folder: folder, filename: key + ".md", body: "x" }).then(
    function () { window.results[key] = "ok"; },
    function (error) { window.results[key] = error.message; });
};
</script>)";

const QString tooDeep = QStringLiteral("Failed to create file: a page may make at most 8 new folders in one create");

// `count` folders named `name`, one in the other.
QString chain(const QString& name, int count)
{
    QStringList names;
    for (int level = 0; level < count; ++level)
        names.append(name);
    return names.join(u'/');
}

// The folders below the vault.
int foldersIn(const QString& vault)
{
    int folders = 0;
    for (QDirIterator it(vault, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
         it.hasNext(); it.next())
        ++folders;
    return folders;
}

class PluginWebViewFolderTest : public PluginWebViewTest {
protected:
    // The page of window.make, once its script ran.
    void showMakingPage()
    {
        show(QString::fromUtf8(makingPage));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return evaluate(QStringLiteral("typeof window.make")).toString() == u"function"; }, 20000));
    }

    // The outcome of one create the page asked for.
    QString make(const QString& key, const QString& folder)
    {
        const QString quoted = QString::fromUtf8(QJsonDocument(QJsonArray{key, folder}).toJson(QJsonDocument::Compact));
        evaluate(QStringLiteral("window.make.apply(null, %1); true").arg(quoted));
        const QString result = QStringLiteral("window.results[%1]").arg(quoted.mid(1, quoted.indexOf(u',') - 1));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return evaluate(QStringLiteral("typeof ") + result).toString() == u"string"; }, 30000));
        return evaluate(result).toString();
    }
};

// A create makes at most 8 new folders, below whatever folders are there
// already: a deeper one is refused with why, and makes nothing at all.
TEST_F(PluginWebViewFolderTest, ACreateMakesAtMostEightNewFolders)
{
    showMakingPage();
    const QString longName(255, u'n');
    struct Case {
        const char* name;
        QString folder;
        QString outcome;
        QString firstMade; // below the vault: there after the create, or not
    };
    const Case cases[] = {
        {"eight new levels", QStringLiteral("e/1/2/3/4/5/6/7"), QStringLiteral("ok"), QStringLiteral("e")},
        {"nine new levels", QStringLiteral("n/1/2/3/4/5/6/7/8"), tooDeep, QStringLiteral("n")},
        {"eight more below eight made", QStringLiteral("e/1/2/3/4/5/6/7/a/b/c/d/e/f/g/h"), QStringLiteral("ok"),
         QStringLiteral("e/1/2/3/4/5/6/7/a")},
        {"nine more below eight made", QStringLiteral("e/1/2/3/4/5/6/7/m/1/2/3/4/5/6/7/8"), tooDeep,
         QStringLiteral("e/1/2/3/4/5/6/7/m")},
        {"eight levels of the longest names", chain(longName, 8), QStringLiteral("ok"), longName},
        {"a 200-deep chain", chain(QStringLiteral("c"), 200), tooDeep, QStringLiteral("c")},
        {"a name longer than a file system takes", QString(256, u'l'), QStringLiteral("Failed to create file"),
         QString(256, u'l')},
    };
    int key = 0;
    for (const Case& test : cases) {
        const QString note = QStringLiteral("k%1").arg(key++);
        EXPECT_EQ(make(note, test.folder), test.outcome) << test.name;
        const bool made = test.outcome == u"ok";
        EXPECT_EQ(QFileInfo::exists(vault.path(test.folder + u'/' + note + QStringLiteral(".md"))), made) << test.name;
        EXPECT_EQ(QFileInfo(vault.path(test.firstMade)).isDir(), made) << test.name;
    }
    EXPECT_EQ(foldersIn(vault.path(QString())), 8 + 8 + 8);
}

// Each folder a create makes is charged a block and counts toward the notes
// a minute, as a note does: a budget of 20 blocks and notes lets through two
// notes in eight new folders (18 of them), then no note in two more, but a
// note beside them.
TEST_F(PluginWebViewFolderTest, EachNewFolderIsChargedABlockAndCountsAsANoteMade)
{
    struct Case {
        const char* name;
        qint64 bytesPerMinute;
        int notesPerMinute;
        QString refusal;
    };
    const Case cases[] = {
        {"blocks end first", 20 * PluginWriteCharge::blockBytes, 1000,
         QStringLiteral("Write budget exceeded: the plug-in wrote its 0.1 MiB of the last minute")},
        {"the count ends first", PluginWriteBudget::defaultBytesPerMinute, 20,
         QStringLiteral("Write budget exceeded: the plug-in made its 20 new notes and folders of the last minute")},
    };
    for (const Case& test : cases) {
        const QString in = QString::fromUtf8(test.name); // made before: no folder the page makes
        vault.folder(in);
        view.reset();
        db.reset();
        writeBudget = std::make_shared<PluginWriteBudget>(test.bytesPerMinute, test.notesPerMinute);
        showMakingPage();
        EXPECT_EQ(make(QStringLiteral("a"), in + QStringLiteral("/a/1/2/3/4/5/6/7")), u"ok") << test.name;
        EXPECT_EQ(make(QStringLiteral("b"), in + QStringLiteral("/b/1/2/3/4/5/6/7")), u"ok") << test.name;
        EXPECT_EQ(make(QStringLiteral("c"), in + QStringLiteral("/c/1")), test.refusal) << test.name;
        EXPECT_FALSE(QFileInfo::exists(vault.path(in + QStringLiteral("/c")))) << test.name;
        EXPECT_EQ(make(QStringLiteral("d"), in + QStringLiteral("/a")), u"ok") << test.name << ": a note beside them";
        EXPECT_EQ(foldersIn(vault.path(in)), 16) << test.name;
    }
}

// A page making notes in new folders as fast as it can, with the default
// budget: chains 200 deep make nothing (each is charged as a note in 8 new
// folders), and chains 8 deep stop at the folders a minute allows (1,000, of
// which the 20 refused chains were charged 160: at most 105 notes in 840
// folders).
TEST_F(PluginWebViewFolderTest, APageMakingFoldersInALoopIsBoundedByTheFoldersAMinute)
{
    show(QStringLiteral(R"(<p>making</p><script>
var made = 0, asked = 0;
function chain(depth) {
  var names = [];
  for (var level = 0; level < depth; ++level) names.push(asked + "-" + level);
  return names.join("/");
}
function next() {
  var depth = asked < 20 ? 200 : 8;
  asked += 1;
  window.mirel.create({ folder: chain(depth), filename: "n.md", body: "x" }).then(
    function () { made += 1; next(); },
    function (error) {
      if (depth === 200) { window.deepRefusal = error.message; next(); return; }
      window.refusal = error.message; window.made = made; window.finished = true;
    });
}
next();
</script>)"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return evaluate(QStringLiteral("window.finished === true")).toBool(); }, 120000));
    EXPECT_EQ(evaluate(QStringLiteral("window.deepRefusal")).toString(), tooDeep);
    const int folders = PluginWriteBudget::defaultFoldersPerMinute;
    const int madeNotes = evaluate(QStringLiteral("window.made")).toInt();
    EXPECT_EQ(evaluate(QStringLiteral("window.refusal")).toString(),
              QStringLiteral("Write budget exceeded: the plug-in made its %1 new folders of the last minute").arg(folders));
    EXPECT_GT(madeNotes, 0);
    EXPECT_LE(madeNotes, (folders - 20 * 8) / 8);
    EXPECT_EQ(foldersIn(vault.path(QString())), madeNotes * 8);
}

} // namespace
