/*
 * Checks how recent notes become the flat rows of a list, with headers and notes mixed, and how
 * the model answers questions about those rows. The tests put items and settings into one input
 * value, build the rows from it and then compare them as text or hand them to the model. Time,
 * locale, workspace names, colours and paths are all supplied through that input, so no store is
 * needed.
 */
#include "MirelNotes/BuiltinPages/Recent/RecentListModel.h"

#include "MirelNotes/Ui/GroupColor.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Noon leaves room for notes some hours old to fall on the same day: 3 hours ago is 09:00 today,
// 30 hours ago is 06:00 yesterday.
const QDateTime listNow(QDate(2026, 12, 16), QTime(12, 0), QTimeZone("Europe/Berlin"));

RecentItem listItem(const char* name, int hoursAgo, int group)
{
    return {QUrl::fromLocalFile(QStringLiteral("/v/%1.md").arg(QString::fromUtf8(name))), QString::fromUtf8(name),
            listNow.addSecs(-3600 * hoursAgo), std::nullopt, group};
}

// One line per row: "# label", "- workspace", "name".
QStringList rowLines(const QList<RecentListModel::Row>& rows)
{
    QStringList lines;
    for (const RecentListModel::Row& row : rows)
        lines.append(row.kind == RecentListModel::Kind::bucketHeader      ? QStringLiteral("# ") + row.text
                     : row.kind == RecentListModel::Kind::workspaceHeader ? QStringLiteral("- ") + row.text
                                                                          : row.text);
    return lines;
}

// Only the arguments vary between tests. The workspace name is made from the index, so group 2
// shows as "W2", and the path is taken straight from the URL.
RecentListModel::Inputs listInputs(QList<RecentItem> items, bool all, int active, bool subHeaders)
{
    return {std::move(items),
            all,
            active,
            subHeaders,
            listNow,
            QLocale(QLocale::German, QLocale::Germany),
            [](int group) { return QStringLiteral("W%1").arg(group); },
            [](int group) { return groupColor(group); },
            [](const RecentItem& item) { return item.url.path(); }};
}

TEST(RecentListModel, BucketsThenWorkspaceSectionsThenRows)
{
    // The groups run 2, 0, 2 within today, and "old" lies 720 hours back, on 16 November.
    const QList<RecentItem> items{listItem("b2", 1, 2), listItem("a0", 2, 0), listItem("c2", 3, 2),
                                  listItem("old", 24 * 30, 0)};
    // W2 leads because b2 is the first item, and c2 moves up past the newer a0 to join its
    // section. The sections start anew in each bucket, so W0 appears twice.
    EXPECT_EQ(rowLines(RecentListModel::build(listInputs(items, true, 0, true))),
              (QStringList{"# Today", "- W2", "b2", "c2", "- W0", "a0", "# Older", "- W0", "old"}));
    // The rows stay gathered by workspace even without the sub-headers: c2 still precedes a0.
    EXPECT_EQ(rowLines(RecentListModel::build(listInputs(items, true, 0, false))),
              (QStringList{"# Today", "b2", "c2", "a0", "# Older", "old"}))
        << "no sub-headers while exactly one workspace is chosen";
    EXPECT_EQ(rowLines(RecentListModel::build(listInputs(items, false, 3, true))),
              (QStringList{"# Today", "b2", "a0", "c2", "# Older", "old"}))
        << "outside the first workspace rows come straight";
    EXPECT_TRUE(RecentListModel::build(listInputs({}, true, 0, true)).isEmpty());
}

TEST(RecentListModel, RowsCarryTextsAndTheirWorkspacesAccent)
{
    // Both notes are an hour old, so they share the Today bucket: the header is row 0 and the
    // notes are rows 1 and 2.
    const QList<RecentItem> items{listItem("plan.md", 1, 2), listItem("far", 1, 25)};
    const QList<RecentListModel::Row> all = RecentListModel::build(listInputs(items, true, 0, false));
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(all[1].text, QStringLiteral("plan")) << "the display name";
    EXPECT_EQ(all[1].date, QStringLiteral("1h ago"));
    // The item's name already ends in ".md" and listItem adds another; the row's text drops the
    // ending while the path keeps the whole file name.
    EXPECT_EQ(all[1].path, QStringLiteral("/v/plan.md.md"));
    EXPECT_EQ(all[1].accent, groupColor(2));
    EXPECT_EQ(all[2].accent, groupColor(19)) << "clamped into the table";
    EXPECT_EQ(groupColor(-4), groupColor(0));
    const QList<RecentListModel::Row> inThree = RecentListModel::build(listInputs(items, false, 3, true));
    // The note belongs to group 2, but with all workspaces off the active index 3 decides the
    // colour.
    EXPECT_EQ(inThree[1].accent, groupColor(3)) << "the active workspace's colour";
    EXPECT_EQ(inThree[1].accent.alphaF(), 1.0);
}

TEST(RecentListModel, SelectionAndHeadersByRow)
{
    RecentListModel model;
    // An hour ago is today and 30 hours ago is yesterday, which gives the rows Today, a,
    // Yesterday, b.
    const QList<RecentItem> items{listItem("a", 1, 0), listItem("b", 30, 0)};
    model.setRows(RecentListModel::build(listInputs(items, false, 1, true)));
    ASSERT_EQ(model.rowCount(), 4);
    EXPECT_EQ(model.rowOf(items[1].url), 3);
    // The header of a row is the nearest one above it: row 2 for b, row 0 for a.
    EXPECT_EQ(model.headerOf(3), 2);
    EXPECT_EQ(model.headerOf(1), 0);
    model.setSelectedURL(items[1].url);
    EXPECT_TRUE(model.index(3).data(RecentListModel::selectedRole).toBool());
    EXPECT_FALSE(model.index(1).data(RecentListModel::selectedRole).toBool());
    EXPECT_FALSE(model.flags(model.index(0)).testFlag(Qt::ItemIsEnabled)) << "headers take no clicks";
}

} // namespace
