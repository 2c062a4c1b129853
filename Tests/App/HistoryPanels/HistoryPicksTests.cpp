// The picks of the history panel: every tap, what is compared, the texts shown.
#include "MirelNotes/HistoryPanels/HistoryPicks.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

// Fixed, so that month names and the AM/PM form don't depend on the machine that runs the tests.
const QLocale picksLocale(QLocale::English, QLocale::UnitedStates);

// Dates are seconds from the start of 2001. Without a summary the revision gets one made from its
// identifier.
NoteRevision picksRevision(const QString& id, double date, const QString& summary = QString())
{
    NoteRevision revision;
    revision.id = id;
    revision.date = date;
    revision.summary = summary.isEmpty() ? QStringLiteral("Edit ") + id : summary;
    return revision;
}

// Newest first: a, b, c, one day apart.
QList<NoteRevision> picksRevisions()
{
    return {picksRevision(QStringLiteral("aaaaaaaaa1"), 86400 * 2), picksRevision(QStringLiteral("bbbbbbbbb2"), 86400),
            picksRevision(QStringLiteral("ccccccccc3"), 0)};
}

using Pick = std::optional<QString>;

// Each row taps its identifiers in turn on fresh picks and checks the result of the last tap. The
// first pick tapped again clears everything, the second tapped again stays as the only pick, and a
// third identifier drops both and starts anew. Current follows the same rules as a version.
TEST(HistoryPicks, EveryTapInOrderOfItsCases)
{
    const QString a = QStringLiteral("a"), b = QStringLiteral("b"), c = QStringLiteral("c");
    struct Row {
        const char* name;
        QStringList taps;
        HistoryPicks::TapResult last;
        Pick selected, second;
    };
    const Row rows[] = {
        {"first pick", {a}, HistoryPicks::TapResult::recompute, a, std::nullopt},
        {"first pick again clears", {a, a}, HistoryPicks::TapResult::cleared, std::nullopt, std::nullopt},
        {"second pick", {a, b}, HistoryPicks::TapResult::recompute, a, b},
        {"first pick again clears both", {a, b, a}, HistoryPicks::TapResult::cleared, std::nullopt, std::nullopt},
        {"second pick again becomes the only pick", {a, b, b}, HistoryPicks::TapResult::recompute, b, std::nullopt},
        {"a third pick starts anew", {a, b, c}, HistoryPicks::TapResult::recompute, c, std::nullopt},
        {"after clearing, a new first pick", {a, a, b}, HistoryPicks::TapResult::recompute, b, std::nullopt},
        {"current as a pick", {HistoryPicks::currentID}, HistoryPicks::TapResult::recompute, HistoryPicks::currentID,
         std::nullopt},
    };
    for (const Row& row : rows) {
        HistoryPicks picks;
        // Given a value here so that it is defined before the loop, although every row has at
        // least one tap.
        HistoryPicks::TapResult result{};
        for (const QString& id : row.taps)
            result = picks.tap(id);
        EXPECT_EQ(result, row.last) << row.name;
        EXPECT_EQ(picks.selectedID(), row.selected) << row.name;
        EXPECT_EQ(picks.secondID(), row.second) << row.name;
    }
}

TEST(HistoryPicks, SelectLatestPicksTheNewestAndKeepsTheSecond)
{
    HistoryPicks none;
    // An empty list leaves the picks empty and isn't an error.
    none.selectLatest({});
    EXPECT_EQ(none.selectedID(), std::nullopt);

    HistoryPicks picks;
    picks.tap(QStringLiteral("x"));
    picks.tap(QStringLiteral("y"));
    // Only the first pick is replaced, x by the head of the list. The second stays y although the
    // list doesn't hold it.
    picks.selectLatest(picksRevisions());
    EXPECT_EQ(picks.selectedID(), QStringLiteral("aaaaaaaaa1"));
    EXPECT_EQ(picks.secondID(), QStringLiteral("y"));
}

// A side holds a revision, a text and a label. A version brings its revision and leaves the text
// empty, as it still has to be read; the current text brings the text and no revision. A pick that
// is no longer in the list has neither, and only its label says what was meant.
TEST(HistoryPicks, TheFirstPickIsTheOldSideWhateverTheDates)
{
    const QList<NoteRevision> revisions = picksRevisions();
    const QString newest = revisions[0].id, oldest = revisions[2].id;
    const QString current = QStringLiteral("now");
    const QString newestDate = HistoryPicks::dateText(revisions[0], picksLocale);
    const QString oldestDate = HistoryPicks::dateText(revisions[2], picksLocale);
    using Side = HistoryPicks::Side;
    // The revisions are part of the row because picks hold only identifiers, which are looked up
    // when the comparison is asked for. The same pick can therefore lead to different sides.
    struct Row {
        const char* name;
        QStringList taps;
        QList<NoteRevision> revisions;
        std::optional<HistoryPicks::Comparison> expected;
    };
    const Row rows[] = {
        {"no pick", {}, revisions, std::nullopt},
        {"one version against the current text", {newest}, revisions,
         HistoryPicks::Comparison{Side{revisions[0], {}, newestDate}, Side{std::nullopt, current, "current"}}},
        {"newer first, older second", {newest, oldest}, revisions,
         HistoryPicks::Comparison{Side{revisions[0], {}, newestDate}, Side{revisions[2], {}, oldestDate}}},
        {"Current alone compares the current text with itself", {HistoryPicks::currentID}, revisions,
         HistoryPicks::Comparison{Side{std::nullopt, current, "current"}, Side{std::nullopt, current, "current"}}},
        {"Current alone without versions", {HistoryPicks::currentID}, {},
         HistoryPicks::Comparison{Side{std::nullopt, current, "current"}, Side{std::nullopt, current, "current"}}},
        {"a pick that left the list is empty and named by its identifier", {newest}, {},
         HistoryPicks::Comparison{Side{std::nullopt, {}, "aaaaaaa"}, Side{std::nullopt, current, "current"}}},
        {"a second pick that left the list", {oldest, QStringLiteral("abc")}, revisions,
         HistoryPicks::Comparison{Side{revisions[2], {}, oldestDate}, Side{std::nullopt, {}, "abc"}}},
    };
    for (const Row& row : rows) {
        HistoryPicks picks;
        for (const QString& id : row.taps)
            picks.tap(id);
        // Compared as a whole, so a swap of the old and new sides would fail as well.
        EXPECT_EQ(picks.comparison(row.revisions, current, picksLocale), row.expected) << row.name;
    }
}

// A label is "current", the date of a version in the list, or otherwise the first seven characters
// of the identifier. Shorter identifiers stay whole. Line breaks, tabs and letters outside ASCII
// count as one character each: in the fifth row the cut falls after "xy".
TEST(HistoryPicks, LabelsCountsTitlesAndMessages)
{
    const QList<NoteRevision> revisions = picksRevisions();
    struct LabelRow {
        QString id;
        QString label;
    };
    const LabelRow labels[] = {
        {HistoryPicks::currentID, QStringLiteral("current")},
        {revisions[1].id, HistoryPicks::dateText(revisions[1], picksLocale)},
        {QStringLiteral("0123456789abcdef"), QStringLiteral("0123456")},
        {QStringLiteral("abc"), QStringLiteral("abc")},
        {QStringLiteral("\u00e9\u00e8\n\t\u2603xyz!"), QStringLiteral("\u00e9\u00e8\n\t\u2603xy")},
        {QString(), QString()},
    };
    for (const LabelRow& row : labels)
        EXPECT_EQ(HistoryPicks::labelFor(row.id, revisions, picksLocale), row.label) << row.id.toStdString();

    EXPECT_EQ(HistoryPicks::title(QStringLiteral("Jan 2, 0:00 AM"), QStringLiteral("current")),
              QStringLiteral("Jan 2, 0:00 AM \u2192 current"));
    // Only 1 takes the singular; 0 is written with the plural.
    EXPECT_EQ(HistoryPicks::countText(0), QStringLiteral("0 revisions"));
    EXPECT_EQ(HistoryPicks::countText(1), QStringLiteral("1 revision"));
    EXPECT_EQ(HistoryPicks::countText(2), QStringLiteral("2 revisions"));
    // The flag says whether there are versions. It separates a note without history from a
    // comparison that found no difference.
    EXPECT_EQ(HistoryPicks::emptyMessage(false), QStringLiteral("No history yet"));
    EXPECT_EQ(HistoryPicks::emptyMessage(true), QStringLiteral("No changes between selected revisions"));
}

TEST(HistoryPicks, RevisionDatesCountFromTwoThousandOne)
{
    // 2001-01-01 00:00 UTC plus one day and 90 seconds, shown in local time.
    const NoteRevision revision = picksRevision(QStringLiteral("r"), 86400 + 90);
    // The expected time is built in UTC and then moved to local time, so the test holds in every
    // time zone. In UTC it reads as 12:01 AM on January 2; the format has no seconds, so 30 of the
    // 90 are not shown.
    const QDateTime expected = QDateTime(QDate(2001, 1, 2), QTime(0, 1, 30), QTimeZone::utc()).toLocalTime();
    EXPECT_EQ(HistoryPicks::dateText(revision, picksLocale),
              picksLocale.toString(expected, QStringLiteral("MMM d, h:mm AP")));
}

// All three conditions are needed: a version as the first pick, no second pick, and a text that
// was read. Current can't be restored, since it is the text the note already has, and as a second
// pick it blocks restoring just as a version does.
TEST(HistoryPicks, RestoringIsOfferedForAReadVersionPickedAlone)
{
    struct Row {
        Pick selected;
        Pick second;
        bool known;
        bool offered;
    };
    const Row rows[] = {
        {std::nullopt, std::nullopt, true, false},
        {HistoryPicks::currentID, std::nullopt, true, false},
        {QStringLiteral("a"), std::nullopt, false, false},
        {QStringLiteral("a"), std::nullopt, true, true},
        {QStringLiteral("a"), QStringLiteral("b"), true, false},
        {QStringLiteral("a"), HistoryPicks::currentID, true, false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(HistoryPicks::canRestore(row.selected, row.second, row.known), row.offered)
            << row.selected.value_or(QStringLiteral("none")).toStdString() << " "
            << row.second.value_or(QStringLiteral("none")).toStdString() << row.known;
}

} // namespace
