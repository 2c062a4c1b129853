/*
 * Checks which names and paths PathGuard accepts and what they resolve to, mostly through tables
 * that print the failing input. The name tests work on bare strings. The path tests run against a
 * real folder tree with links, built afresh for each test, because a link that stays inside, leads
 * out or dangles decides many of the answers. Resolving gives back a path or nothing, while
 * opening gives a descriptor that the test has to close.
 */
#include "MirelNotesCore/Platform/PathGuard.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>

namespace {

// A plain name is one path component: no separator of either kind, no control character, no dot
// entry and no broken UTF-16. A leading dot is still fine here; isNoteFileName and resolveFolder
// are stricter and refuse it.
TEST(PathGuard, PlainNames)
{
    // The NUL row matters because a C string ends there: passed to the system, "a", NUL, "b" would
    // name the file "a".
    const std::vector<std::pair<QString, bool>> cases{
        {QStringLiteral("notes"), true},
        {QStringLiteral("Caf\u00e9 \u65e5\u8a18.md"), true},
        {QStringLiteral(".hidden"), true},
        {QString(), false},
        {QStringLiteral("."), false},
        {QStringLiteral(".."), false},
        {QStringLiteral("a/b"), false},
        {QStringLiteral("a\\b"), false},
        {QStringLiteral("a") + QChar(0) + QStringLiteral("b"), false},
        {QStringLiteral("line\nbreak"), false},
        {QStringLiteral("del\x7f"), false},
        {QString(QChar(0xD800)), false}, // a lone surrogate
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(PathGuard::isPlainName(name), expected) << name.toStdString();
}

// Beside the vault lie two folders that must count as outside. Inside it, "inner" leads to "sub",
// "escape" leads out and "dangling" leads nowhere. gtest makes a new fixture object for each test,
// so links and files that one test adds are never seen by the next.
class PathGuardTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a half-built
        // tree.
        ASSERT_TRUE(dir.isValid());
        root = dir.path();
        base = root + QStringLiteral("/vault");
        ASSERT_TRUE(QDir().mkpath(base + QStringLiteral("/sub")));
        // Its path begins with the whole text of the base path, so a prefix comparison that
        // ignores the separator would take it for a part of the vault.
        ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/vault-sibling")));
        ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/outside")));
        // QFile::link takes the target first and the new link second.
        ASSERT_TRUE(QFile::link(root + QStringLiteral("/outside"), base + QStringLiteral("/escape")));
        ASSERT_TRUE(QFile::link(base + QStringLiteral("/sub"), base + QStringLiteral("/inner")));
        // Nothing creates "missing", so this link exists but cannot be followed to an end.
        ASSERT_TRUE(QFile::link(root + QStringLiteral("/missing"), base + QStringLiteral("/dangling")));
    }
    // Deletes the tree when the fixture object goes.
    QTemporaryDir dir;
    QString root;
    QString base;
};

// The answer is the cleaned path as it was asked for, not the place a link leads to: "inner/x.md"
// comes back below "inner", not below "sub". The file itself need not exist, and neither need the
// folders above it.
TEST_F(PathGuardTree, ResolvesOnlyWhatStaysInside)
{
    // What counts is where the dots end up: "sub/../note.md" steps back to the base and passes,
    // while "sub/../../x.md" goes from sub to the vault to its parent and is refused.
    const std::vector<std::pair<QString, std::optional<QString>>> cases{
        {QStringLiteral("note.md"), base + QStringLiteral("/note.md")},
        {QStringLiteral("sub/./new/deeper.md"), base + QStringLiteral("/sub/new/deeper.md")},
        {QStringLiteral("sub/../note.md"), base + QStringLiteral("/note.md")},
        {QStringLiteral("inner/x.md"), base + QStringLiteral("/inner/x.md")}, // link that stays inside
        {QStringLiteral(":x.md"), base + QStringLiteral("/:x.md")}, // not a Qt resource path
        {QStringLiteral(":/x.md"), base + QStringLiteral("/:/x.md")},
        {QStringLiteral("../outside/x.md"), std::nullopt},
        {QStringLiteral("../vault-sibling/x.md"), std::nullopt},
        {QStringLiteral("sub/../../x.md"), std::nullopt},
        {QStringLiteral("/etc/passwd"), std::nullopt},
        {QStringLiteral("escape/x.md"), std::nullopt}, // link that leads out
        {QStringLiteral("dangling"), std::nullopt},
        {QStringLiteral("."), std::nullopt}, // the base itself
        {QString(), std::nullopt},
    };
    for (const auto& [relative, expected] : cases)
        EXPECT_EQ(PathGuard::resolveInside(base, relative), expected) << relative.toStdString();
}

// Where a path lands, whichever way it goes: for the folder nothing from outside may write into.
TEST_F(PathGuardTree, LeadsIntoFollowsLinksFromAnywhere)
{
    const QString sub = base + QStringLiteral("/sub");
    // In doubt the answer is true: a dangling link or a relative path cannot be shown to end
    // elsewhere, so both count as leading in. The folder itself counts too, but "sub-other", which
    // merely starts with the same text, does not.
    const std::vector<std::pair<QString, bool>> cases{
        {sub, true},
        {sub + QStringLiteral("/x.md"), true},
        {sub + QStringLiteral("/new/deeper.md"), true},
        {base + QStringLiteral("/inner/x.md"), true}, // a link elsewhere that leads there
        {base + QStringLiteral("/sub-other/x.md"), false},
        {base + QStringLiteral("/sub/../x.md"), false},
        {base + QStringLiteral("/x.md"), false},
        {base + QStringLiteral("/escape/x.md"), false},
        {base + QStringLiteral("/dangling/x.md"), true}, // could lead there later
        {QStringLiteral("relative/x.md"), true},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(PathGuard::leadsInto(sub, path), expected) << path.toStdString();
}

TEST_F(PathGuardTree, SiblingWithALongerNameIsOutside)
{
    // Both paths start with the text of the base; only the one with a separator right after it
    // lies inside.
    EXPECT_FALSE(PathGuard::isInside(base, root + QStringLiteral("/vault-sibling/a.md")));
    EXPECT_TRUE(PathGuard::isInside(base, base + QStringLiteral("/a.md")));
    EXPECT_FALSE(PathGuard::isInside(base, base));
    // The third argument lets the base itself count as inside, and the trailing slash makes no
    // difference to that.
    EXPECT_TRUE(PathGuard::isInside(base, base + QStringLiteral("/"), true));
    // A base that is relative or in Qt's resource form holds nothing, even where the path plainly
    // continues it.
    EXPECT_FALSE(PathGuard::isInside(QStringLiteral("relative"), QStringLiteral("relative/a")));
    EXPECT_FALSE(PathGuard::isInside(QStringLiteral(":/vault"), QStringLiteral(":/vault/a")));
}

// Stricter than resolveInside: a "." or ".." component is refused even where the path would come
// back inside, as "sub/../sub" does, and so is a hidden component. The empty path, refused there,
// means the base itself here.
TEST_F(PathGuardTree, FoldersResolveOnlyFromPlainVisibleComponents)
{
    // Longer than the 255 bytes that common file systems allow for a name. It resolves all the
    // same: the form is judged here, not whether such a folder could be made.
    const QString longName(300, QLatin1Char('a'));
    // Doubled and trailing slashes drop out, so "sub//new///" gives "sub/new", but a leading slash
    // makes the path absolute and is refused.
    const std::vector<std::pair<QString, std::optional<QString>>> cases{
        {QString(), base},
        {QStringLiteral("/"), std::nullopt}, // absolute, though it names nothing
        {QStringLiteral("sub"), base + QStringLiteral("/sub")},
        {QStringLiteral("sub/"), base + QStringLiteral("/sub")},
        {QStringLiteral("sub//new///"), base + QStringLiteral("/sub/new")},
        {QStringLiteral("new/deeper/still"), base + QStringLiteral("/new/deeper/still")}, // nothing of it exists yet
        {QStringLiteral("Caf\u00e9/\u65e5\u8a18/\U0001F600"), base + QStringLiteral("/Caf\u00e9/\u65e5\u8a18/\U0001F600")},
        {QStringLiteral("~"), base + QStringLiteral("/~")},
        {QStringLiteral("has space/:colon"), base + QStringLiteral("/has space/:colon")},
        {longName + QStringLiteral("/") + longName, base + QLatin1Char('/') + longName + QLatin1Char('/') + longName},
        {QStringLiteral("inner"), base + QStringLiteral("/inner")}, // a link that stays inside
        {QStringLiteral("inner/deeper"), base + QStringLiteral("/inner/deeper")},
        {QStringLiteral(".."), std::nullopt},
        {QStringLiteral("../outside"), std::nullopt},
        {QStringLiteral("sub/.."), std::nullopt},
        {QStringLiteral("sub/../sub"), std::nullopt},
        {QStringLiteral("."), std::nullopt},
        {QStringLiteral("./sub"), std::nullopt},
        {QStringLiteral(".git"), std::nullopt},
        {QStringLiteral("sub/.trash"), std::nullopt},
        {QStringLiteral("/etc"), std::nullopt},
        {base + QStringLiteral("/sub"), std::nullopt}, // absolute even when inside
        {QStringLiteral("sub\\..\\.."), std::nullopt},
        {QStringLiteral("a") + QChar(0) + QStringLiteral("b"), std::nullopt},
        {QStringLiteral("a\nb"), std::nullopt},
        {QStringLiteral("tab\there"), std::nullopt},
        {QStringLiteral("del\x7f"), std::nullopt},
        {QString(QChar(0xDC00)), std::nullopt}, // a lone surrogate
        {QStringLiteral("escape"), std::nullopt}, // a link that leads out
        {QStringLiteral("escape/x"), std::nullopt},
        {QStringLiteral("sub/../escape"), std::nullopt},
        {QStringLiteral("dangling"), std::nullopt},
        {QStringLiteral("dangling/x"), std::nullopt},
    };
    for (const auto& [relative, expected] : cases)
        EXPECT_EQ(PathGuard::resolveFolder(base, relative), expected) << relative.toStdString();
}

TEST_F(PathGuardTree, AFolderBaseMustBeAbsoluteAndALinkedBaseIsFollowed)
{
    EXPECT_EQ(PathGuard::resolveFolder(QStringLiteral("vault"), QStringLiteral("sub")), std::nullopt);
    // An empty relative path stands for the base, but an empty base is not absolute, so there is
    // nothing to return.
    EXPECT_EQ(PathGuard::resolveFolder(QString(), QString()), std::nullopt);
    // A vault reached through a link: its folders resolve, the way out stays shut.
    const QString linked = root + QStringLiteral("/linked-vault");
    ASSERT_TRUE(QFile::link(base, linked));
    // The result keeps the spelling of the base it was given: "linked-vault/sub", not "vault/sub".
    // Links are followed for the decision only.
    EXPECT_EQ(PathGuard::resolveFolder(linked, QStringLiteral("sub")), linked + QStringLiteral("/sub"));
    EXPECT_EQ(PathGuard::resolveFolder(linked, QStringLiteral("escape")), std::nullopt);
}

// Folders resolved once open what the folders themselves would: files inside,
// through links that stay inside and below a base reached through a link,
// never a file a link leads out to, nor anything below a base that does not
// resolve.
TEST_F(PathGuardTree, OpensInsideFoldersResolvedOnce)
{
    // Reports success as a bool so that ASSERT_TRUE can stop the test before the table; the file
    // is closed when the lambda returns.
    const auto write = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
    };
    ASSERT_TRUE(write(base + QStringLiteral("/sub/note.md")));
    // The file really exists, so a row that must not open it fails because of where it lies, not
    // because nothing is there.
    ASSERT_TRUE(write(root + QStringLiteral("/outside/secret.md")));
    const QString linked = root + QStringLiteral("/linked-vault");
    ASSERT_TRUE(QFile::link(base, linked));
    // Here the last component is the link, whereas "inner" and "escape" are links in the middle of
    // a path; both places have to be followed.
    ASSERT_TRUE(QFile::link(base + QStringLiteral("/sub/note.md"), base + QStringLiteral("/sub/alias.md")));
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/outside/secret.md"), base + QStringLiteral("/sub/out.md")));
    // With several bases one that holds the path is enough: a missing base in front is passed
    // over, but a missing or relative base alone opens nothing.
    const struct {
        QStringList bases;
        QString path;
        bool opens;
    } rows[] = {
        {{base}, base + QStringLiteral("/sub/note.md"), true},
        {{base}, base + QStringLiteral("/inner/note.md"), true},
        {{linked}, linked + QStringLiteral("/sub/note.md"), true},
        {{base}, base + QStringLiteral("/escape/secret.md"), false},
        {{base}, base + QStringLiteral("/sub/alias.md"), true},
        {{base}, base + QStringLiteral("/sub/out.md"), false},
        {{base}, base + QStringLiteral("/sub/../../outside/secret.md"), false},
        {{root + QStringLiteral("/missing"), base}, base + QStringLiteral("/sub/note.md"), true},
        {{root + QStringLiteral("/missing")}, base + QStringLiteral("/sub/note.md"), false},
        {{QStringLiteral("vault")}, base + QStringLiteral("/sub/note.md"), false},
    };
    for (const auto& row : rows) {
        const PathGuard::RealBases real = PathGuard::realBases(row.bases);
        // The overload for resolved bases and the one for plain paths must agree on each row. Both
        // calls are made before the body runs, and the body closes what was opened.
        for (const int descriptor : {PathGuard::openInside(real, row.path), PathGuard::openInside(row.bases, row.path)}) {
            // A refusal shows as a negative descriptor with EXDEV in errno, also when none of the
            // bases resolves.
            EXPECT_EQ(descriptor >= 0, row.opens) << row.path.toStdString();
            if (descriptor >= 0)
                ::close(descriptor);
            else
                EXPECT_EQ(errno, EXDEV) << row.path.toStdString();
        }
    }
    // The relative base drops out and the link is replaced by its target. The expected path is
    // canonical as well, since the temporary folder may itself be reached through a link.
    EXPECT_EQ(PathGuard::realBases({linked, QStringLiteral("vault")}).paths, QStringList{QDir(base).canonicalPath()});
}

// A note needs a plain, visible name ending in ".md" in any mix of case. Only the last suffix
// counts: "archive.tar.md" passes and "note.md.txt" does not.
TEST(PathGuard, NoteFileNames)
{
    const std::vector<std::pair<QString, bool>> cases{
        {QStringLiteral("note.md"), true},
        {QStringLiteral("NOTE.MD"), true},
        {QStringLiteral("mixed.mD"), true},
        {QStringLiteral("Caf\u00e9 \U0001F600.md"), true},
        {QStringLiteral("archive.tar.md"), true},
        {QStringLiteral(".md"), false},
        {QStringLiteral(".hidden.md"), false},
        {QStringLiteral("note.md.txt"), false},
        {QStringLiteral("note.markdown"), false},
        {QStringLiteral("notemd"), false},
        {QStringLiteral("md"), false},
        {QStringLiteral("sub/note.md"), false},
        {QStringLiteral("line\nbreak.md"), false},
        {QString(), false},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(PathGuard::isNoteFileName(name), expected) << name.toStdString();
}

// ASCII letters, digits, "-", "_" and inner dots stay; other characters and a leading dot become
// "_", and empty text becomes "_". The result cannot be turned back, and different texts can meet
// in one name: "my plugin" gives "my_plugin".
TEST(PathGuard, SafeFileNames)
{
    // In "../../etc/passwd" the first dot becomes "_", the second stays, the slash becomes "_",
    // the next two dots stay and the other slashes become "_". The cut applies to the result: 300
    // two-byte letters give 200 underscores, not the 100 that cutting the input at 200 bytes would
    // leave.
    const std::vector<std::pair<QString, QString>> cases{
        {QStringLiteral("builtin.tasks"), QStringLiteral("builtin.tasks")},
        {QStringLiteral("My-plugin_2"), QStringLiteral("My-plugin_2")},
        {QStringLiteral("my plugin"), QStringLiteral("my_plugin")},
        {QString(), QStringLiteral("_")},
        {QStringLiteral(".hidden"), QStringLiteral("_hidden")},
        {QStringLiteral("."), QStringLiteral("_")},
        {QStringLiteral(".."), QStringLiteral("_.")},
        {QStringLiteral("../../etc/passwd"), QStringLiteral("_._.._etc_passwd")},
        {QStringLiteral("a\\b:c*?"), QStringLiteral("a_b_c__")},
        {QStringLiteral("a") + QChar(0) + QStringLiteral("\n"), QStringLiteral("a__")},
        {QStringLiteral("caf\u00e9"), QStringLiteral("caf_")},
        {QStringLiteral("e\u0301"), QStringLiteral("e_")}, // a combining mark is a character of its own
        {QStringLiteral("\U0001F600x"), QStringLiteral("_x")}, // one character, two UTF-16 units
        {QString(QChar(0xD800)), QStringLiteral("_")},
        {QString(300, QLatin1Char('a')), QString(200, QLatin1Char('a'))},
        {QString(300, QChar(0x00e9)), QString(200, QLatin1Char('_'))},
    };
    for (const auto& [text, expected] : cases) {
        const QString name = PathGuard::safeFileName(text);
        EXPECT_EQ(name, expected) << text.toStdString();
        // Besides the exact text, each result must hold the general promise: plain, visible and
        // within the limit, which is counted in UTF-8 bytes.
        EXPECT_TRUE(PathGuard::isPlainName(name) && !name.startsWith(QLatin1Char('.'))) << name.toStdString();
        EXPECT_LE(name.toUtf8().size(), PathGuard::maxSafeFileNameBytes);
    }
}

} // namespace
