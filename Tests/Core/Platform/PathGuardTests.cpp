#include "MirelNotesCore/Platform/PathGuard.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(PathGuard, PlainNames)
{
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

class PathGuardTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        root = dir.path();
        base = root + QStringLiteral("/vault");
        ASSERT_TRUE(QDir().mkpath(base + QStringLiteral("/sub")));
        ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/vault-sibling")));
        ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/outside")));
        ASSERT_TRUE(QFile::link(root + QStringLiteral("/outside"), base + QStringLiteral("/escape")));
        ASSERT_TRUE(QFile::link(base + QStringLiteral("/sub"), base + QStringLiteral("/inner")));
        ASSERT_TRUE(QFile::link(root + QStringLiteral("/missing"), base + QStringLiteral("/dangling")));
    }
    QTemporaryDir dir;
    QString root;
    QString base;
};

TEST_F(PathGuardTree, ResolvesOnlyWhatStaysInside)
{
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

TEST_F(PathGuardTree, SiblingWithALongerNameIsOutside)
{
    EXPECT_FALSE(PathGuard::isInside(base, root + QStringLiteral("/vault-sibling/a.md")));
    EXPECT_TRUE(PathGuard::isInside(base, base + QStringLiteral("/a.md")));
    EXPECT_FALSE(PathGuard::isInside(base, base));
    EXPECT_TRUE(PathGuard::isInside(base, base + QStringLiteral("/"), true));
    EXPECT_FALSE(PathGuard::isInside(QStringLiteral("relative"), QStringLiteral("relative/a")));
    EXPECT_FALSE(PathGuard::isInside(QStringLiteral(":/vault"), QStringLiteral(":/vault/a")));
}

} // namespace
