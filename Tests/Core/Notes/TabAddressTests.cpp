#include "MirelNotesCore/Notes/TabAddress.h"

#include "NotesTestSupport.h"
#include "Support/TempVault.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

TEST(TabAddressTest, PluginAddressesAreBuiltAndReadBack)
{
    struct Case {
        const char* label;
        QString identifier;
        QString name;
        QString address; // fully encoded
    };
    const QList<Case> cases{
        {"built-in page", "builtin.recent", "Recent Notes", "mirelplugin://builtin.recent?name=Recent%20Notes"},
        {"reserved characters in the name", "kanban", "To do & done = 100%?",
         "mirelplugin://kanban?name=To%20do%20%26%20done%20%3D%20100%25%3F"},
        {"non-ASCII name", "graph", QStringLiteral("Übersicht"), "mirelplugin://graph?name=%C3%9Cbersicht"},
        {"capitals keep their case", "Acme.Board", "Board", "mirelplugin:///Acme.Board?name=Board"},
        {"no host possible", "my plugin/x", "X", "mirelplugin:///my%20plugin%2Fx?name=X"},
    };
    for (const Case& test : cases) {
        const QUrl url = TabAddress::pluginURL(test.identifier, test.name);
        EXPECT_TRUE(url.isValid()) << test.label;
        EXPECT_EQ(url.toString(QUrl::FullyEncoded), test.address) << test.label;
        EXPECT_TRUE(TabAddress::isPluginTab(url)) << test.label;
        EXPECT_EQ(TabAddress::pluginID(url), test.identifier) << test.label;
        EXPECT_EQ(TabAddress::tabName(url), test.name) << test.label;
        // Saved and restored, the address is the same tab.
        EXPECT_EQ(TabAddress::savedText(url), test.address) << test.label;
        EXPECT_EQ(TabAddress::restoreTabURL(TabAddress::savedText(url), {}), url) << test.label;
    }
}

TEST(TabAddressTest, OnlyTheExactSchemeMakesAPluginTab)
{
    struct Case {
        const char* label;
        QUrl url;
        bool plugin;
        std::optional<QString> id;
    };
    const QList<Case> cases{
        {"note", QUrl::fromLocalFile("/v/a.md"), false, std::nullopt},
        {"no scheme", QUrl("builtin.recent"), false, std::nullopt},
        {"longer scheme", QUrl("mirelplugins://x?name=y"), false, std::nullopt},
        {"other scheme", QUrl("mirelview://x"), false, std::nullopt},
        {"no host", QUrl("mirelplugin:?name=y"), true, std::nullopt},
        {"empty host and path", QUrl("mirelplugin:///?name=y"), true, std::nullopt},
        {"two path segments", QUrl("mirelplugin:///a/b"), true, std::nullopt},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(TabAddress::isPluginTab(test.url), test.plugin) << test.label;
        EXPECT_EQ(TabAddress::pluginID(test.url), test.id) << test.label;
    }
}

TEST(TabAddressTest, TabNames)
{
    struct Case {
        const char* label;
        QUrl url;
        QString name;
    };
    const QList<Case> cases{
        {"note", QUrl::fromLocalFile("/v/Plan.md"), "Plan"},
        {"two dots", QUrl::fromLocalFile("/v/v1.2 notes.md"), "v1.2 notes"},
        {"no extension", QUrl::fromLocalFile("/v/README"), "README"},
        {"empty name falls to host", QUrl("mirelplugin://graph?name="), "graph"},
        {"first non-empty name", QUrl("mirelplugin://graph?name=&name=Second"), "Second"},
        {"no name, no host", QUrl("mirelplugin:///Board"), "Board"},
    };
    for (const Case& test : cases)
        EXPECT_EQ(TabAddress::tabName(test.url), test.name) << test.label;
}

TEST(TabAddressTest, RestoringKeepsOnlyParsedAddressesAndExistingAbsolutePaths)
{
    TempVault vault;
    vault.file(QStringLiteral("a.md"));
    vault.folder(QStringLiteral("folder"));
    struct Case {
        const char* label;
        QString text;
        std::optional<QUrl> expected;
    };
    const QList<Case> cases{
        {"existing note", vault.path("a.md"), vault.url("a.md")},
        {"existing folder", vault.path("folder"), vault.url("folder")},
        {"missing note", vault.path("gone.md"), std::nullopt},
        {"relative path", "a.md", std::nullopt},
        {"empty text", "", std::nullopt},
        {"other scheme", "https://example.com/a.md", std::nullopt},
        {"file URL text", vault.url("a.md").toString(), std::nullopt},
        {"plug-in address", "mirelplugin://builtin.recent?name=Recent%20Notes",
         QUrl("mirelplugin://builtin.recent?name=Recent%20Notes")},
        {"plug-in address that does not parse", "mirelplugin://bad host?name=x", std::nullopt},
        {"plug-in address with a bad escape", "mirelplugin://x?name=%zz", std::nullopt},
        {"view address is no tab", "mirelview://x", std::nullopt},
        {"capital scheme", "MirelPlugin://x?name=y", std::nullopt},
    };
    for (const Case& test : cases)
        EXPECT_EQ(TabAddress::restoreTabURL(test.text, {vault.root()}), test.expected) << test.label;
}

TEST(TabAddressTest, StoredPathsOutsideEveryRootAreDroppedAndLogged)
{
    TempVault vault;
    vault.file(QStringLiteral("a.md"));
    TempVault tree;
    tree.file(QStringLiteral("b.md"));
    TempVault elsewhere;
    elsewhere.file(QStringLiteral("secret.md"));
    vault.link(QStringLiteral("out"), elsewhere.root());
    const QStringList roots{vault.root(), tree.root()};
    struct Case {
        const char* label;
        QString text;
        bool kept;
    };
    const QList<Case> cases{
        {"a note in the vault", vault.path("a.md"), true},
        {"the vault itself", vault.root(), true},
        {"a note in a file tree", tree.path("b.md"), true},
        {"a note elsewhere", elsewhere.path("secret.md"), false},
        {"a process file", QStringLiteral("/proc/self/environ"), false},
        {"a system file", QStringLiteral("/etc/hostname"), false},
        {"climbing out with ..", vault.root() + QStringLiteral("/../") + QFileInfo(elsewhere.root()).fileName()
                                     + QStringLiteral("/secret.md"),
         false},
        {"through a link leading out", vault.path("out/secret.md"), false},
    };
    for (const Case& test : cases) {
        if (!QFileInfo::exists(test.text))
            continue; // a system without the file has nothing to refuse
        QCoreApplication::processEvents();
        LogStore::shared().clear();
        const std::optional<QUrl> restored = TabAddress::restoreTabURL(test.text, roots);
        EXPECT_EQ(restored.has_value(), test.kept) << test.label;
        const QStringList logged = NotesTest::logLines(QStringLiteral("Dropped a stored tab outside"));
        EXPECT_EQ(logged.size(), test.kept ? 0 : 1) << test.label;
    }
    EXPECT_FALSE(TabAddress::restoreTabURL(vault.path("a.md"), {}));
}

} // namespace
