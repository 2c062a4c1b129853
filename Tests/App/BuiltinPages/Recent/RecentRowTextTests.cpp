/*
 * Checks the texts of a recent-notes row: its relative date, its path inside a file tree and its
 * display name. Each test runs a table of inputs and expected texts through one function and adds
 * the failing case to the message. The date test passes in the current time, the zone and the
 * locale, so its results do not depend on the machine's clock or settings.
 */
#include "MirelNotes/BuiltinPages/Recent/RecentRowText.h"

#include <QTimeZone>
#include <QUuid>

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(RecentRowText, RelativeDatesAtEveryThreshold)
{
    const QDateTime now(QDate(2026, 12, 16), QTime(8, 0), QTimeZone("Europe/Berlin"));
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    // Seconds before now, with each unit's edge on both sides. Parts of a unit are dropped: 299
    // seconds are 4m, not 5m. From 604800, seven full days, the short date takes over.
    const std::vector<std::pair<qint64, QString>> cases{
        {-86400, "Just now"}, // a future date
        {0, "Just now"},
        {59, "Just now"},
        {60, "1m ago"},
        {299, "4m ago"},
        {3599, "59m ago"},
        {3600, "1h ago"},
        {9 * 3600, "9h ago"},
        {86399, "23h ago"},
        {86400, "1d ago"},
        {6 * 86400 + 23 * 3600, "6d ago"},
        {604799, "6d ago"},
        {604800, us.toString(QDate(2026, 12, 9), QLocale::ShortFormat)},
        {400 * 86400, us.toString(QDate(2025, 11, 11), QLocale::ShortFormat)},
    };
    for (const auto& [secondsAgo, expected] : cases)
        EXPECT_EQ(RecentRowText::relativeDate(now.addSecs(-secondsAgo), now, us), expected) << secondsAgo;
    // The short date is the locale's own.
    const QLocale de(QLocale::German, QLocale::Germany);
    EXPECT_EQ(RecentRowText::relativeDate(now.addDays(-7), now, de), QStringLiteral("09.12.26"));
}

FileTreeConfig rootedTree(const QString& root)
{
    return FileTreeConfig::make(QUuid::createUuid(), root, std::nullopt, false, true);
}

TEST(RecentRowText, TreePathsInsideAndOutsideTheRoot)
{
    struct Case {
        const char* title;
        const char* file;
        std::optional<QString> ownRoot;
        QList<FileTreeConfig> trees;
        const char* expected;
    };
    const QList<FileTreeConfig> notesTree{rootedTree(QStringLiteral("/Users/a/Notes"))};
    // A root matches only up to a folder border, so /Users/a/NotesOld is outside /Users/a/Notes
    // and its whole path is shown.
    const std::vector<Case> cases{
        {"own root", "/Users/a/Notes/Projects/plan.md", QStringLiteral("/Users/a/Notes"), {}, "Projects/plan"},
        {"own root with a slash", "/Users/a/Notes/Projects/plan.md", QStringLiteral("/Users/a/Notes/"), {},
         "Projects/plan"},
        {"outside its root", "/Users/a/Other/plan.md", QStringLiteral("/Users/a/Notes"), {}, "/Users/a/Other/plan"},
        {"a sibling folder named like the root", "/Users/a/NotesOld/plan.md", QStringLiteral("/Users/a/Notes"), {},
         "/Users/a/NotesOld/plan"},
        {"the first tree's root", "/Users/a/Notes/plan.md", std::nullopt, notesTree, "plan"},
        {"no trees", "/tmp/x.md", std::nullopt, {}, "/tmp/x"},
        {"a tree without a root", "/tmp/x.md", std::nullopt, {rootedTree(QString())}, "/tmp/x"},
        {"an image keeps no extension", "/Users/a/Notes/pics/photo.png", std::nullopt, notesTree, "pics/photo"},
    };
    for (const Case& c : cases) {
        RecentItem item{QUrl::fromLocalFile(QString::fromUtf8(c.file)), {}, {}, std::nullopt, 0};
        // An item left without a tree of its own makes treePath fall back on the first tree in
        // c.trees.
        if (c.ownRoot)
            item.treeConfig = rootedTree(*c.ownRoot);
        EXPECT_EQ(RecentRowText::treePath(item, c.trees), QString::fromUtf8(c.expected)) << c.title;
    }
}

// Unlike treePath, which turns photo.png into photo, the display name keeps other extensions and
// minds the case, so plan.MD stays as it is.
TEST(RecentRowText, DisplayNamesDropOnlyAFinalLowerCaseMd)
{
    const std::vector<std::pair<const char*, const char*>> cases{
        {"plan", "plan"}, {"plan.md", "plan"}, {"plan.MD", "plan.MD"}, {"photo.png", "photo.png"}, {".md", ""},
        {"notes.md.txt", "notes.md.txt"}};
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(RecentRowText::displayName(QString::fromUtf8(name)), QString::fromUtf8(expected)) << name;
}

} // namespace
