/*
 * Tests the functions that turn notes into a day-by-day timeline: picking a note's date, grouping
 * by day, ordering inside a day, and the texts shown beside each note. Notes are parsed from
 * strings in memory, so no file is read; most tests walk a table of cases and compare the model's
 * answer with each row. The fixture sets the default locale to US English and puts the old one
 * back, because day and month names depend on it. Tests whose outcome depends on the time zone
 * form a suite of their own, which the last test hands to a helper for fixed zones.
 */
#include "MirelNotesCore/Plugins/TimelineModel.h"

#include "Support/ZoneChildren.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <vector>

namespace {

using TimelineModel::DayLabelForm;
using TimelineModel::WithinDaySort;

// The model takes the field's name as an argument. With this one, a "created" field in a note
// counts for nothing.
const QString timelineDateField = QStringLiteral("date");

// A note read from its text, as the database reads it, at /vault/<name>.md.
MarkdownDocument timelineNote(const QString& name, const QString& text, const QDateTime& modifiedAt)
{
    return MarkdownDocument::fromText(QUrl::fromLocalFile(QStringLiteral("/vault/") + name + QStringLiteral(".md")),
                                      text, modifiedAt);
}

// The heading gives the note its title, which the name order sorts by; name is only the file name.
// Without front matter no "---" block is written at all, so an empty row tests a note that has
// none.
MarkdownDocument titledNote(const QString& name, const QString& title, const QDateTime& modifiedAt,
                            const QString& frontMatter = {})
{
    const QString block = frontMatter.isEmpty() ? QString() : QStringLiteral("---\n") + frontMatter + QStringLiteral("\n---\n\n");
    return timelineNote(name, block + QStringLiteral("# ") + title + u'\n', modifiedAt);
}

// No zone is given, so the time is local: the same call means a different instant in each zone the
// tests run in.
QDateTime localAt(int year, int month, int day, int hour, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute));
}

// Keeps the list's order, so one comparison checks both which notes are there and how they are
// sorted. The three characters cut off are the ".md" that timelineNote() added: "/vault/two.md"
// gives "two".
QStringList namesOf(const QList<MarkdownDocument>& documents)
{
    QStringList names;
    for (const MarkdownDocument& document : documents)
        names.append(document.id.fileName().chopped(3));
    return names;
}

// For tests that need the fields but no note. The lines are fenced the way a note's text has them,
// and the first half of the split is the parsed front matter. An empty block still gets its fences
// here, unlike in titledNote().
FrontMatter frontMatterOf(const QString& block)
{
    return MarkdownDocument::splitFrontMatter(QStringLiteral("---\n") + block + QStringLiteral("\n---\n")).first;
}

// Day names and months are the user's locale: fixed here, restored after.
class TimelineModelTest : public ::testing::Test {
protected:
    // Tests that build a QLocale without arguments get this one.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { QLocale::setDefault(m_saved); }

private:
    // Built with the fixture, before SetUp() changes the default, so it holds the locale to go
    // back to. googletest makes a new fixture for each test.
    QLocale m_saved;
};

using TimelineModelZoned = TimelineModelTest;

// A plain date means local midnight of that day, and a date-time keeps its instant. Quoted text, a
// number, a list and free text are not date values, even where a reader would see a date: 20250304
// without dashes is a number.
TEST_F(TimelineModelTest, TheNoteDateIsADateValueElseTheModificationTime)
{
    // No row's own date gives this moment, so a result equal to it can only be the fallback.
    const QDateTime modified = localAt(2025, 6, 1, 9, 15);
    const struct {
        const char* frontMatter;
        QDateTime expected;
    } cases[] = {
        {"date: 2025-03-04", localAt(2025, 3, 4, 0)},
        {"date: 2025-03-04T23:30:00Z", QDateTime(QDate(2025, 3, 4), QTime(23, 30), Qt::UTC)},
        {"date: March 4", modified},
        {"date: \"2025-03-04\"", modified},
        {"date: 20250304", modified},
        {"date: [2025-03-04]", modified},
        {"created: 2025-03-04", modified},
        {"", modified},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frontMatter);
        const MarkdownDocument note = titledNote(QStringLiteral("n"), QStringLiteral("N"), modified,
                                                 QString::fromUtf8(c.frontMatter));
        // QDateTime compares instants, so the row written in UTC passes whatever zone the result
        // is held in.
        EXPECT_EQ(TimelineModel::noteDate(note, timelineDateField), c.expected);
    }
}

// Note "a" was changed on the 4th but is dated the 1st, so it lands on the 1st. "March 4" is no
// date value, so "d" goes by its modification day, the 2nd. "b" by modification and "c" by date
// meet on the 4th. "e" and "f" are two minutes apart, yet midnight lies between them.
TEST_F(TimelineModelTest, DaysGroupEveryNoteOnceNewestDayFirst)
{
    const QList<MarkdownDocument> notes{
        titledNote(QStringLiteral("a"), QStringLiteral("A"), localAt(2025, 3, 4, 18), QStringLiteral("date: 2025-03-01")),
        titledNote(QStringLiteral("b"), QStringLiteral("B"), localAt(2025, 3, 4, 8)),
        titledNote(QStringLiteral("c"), QStringLiteral("C"), localAt(2025, 3, 9, 8), QStringLiteral("date: 2025-03-04")),
        titledNote(QStringLiteral("d"), QStringLiteral("D"), localAt(2025, 3, 2, 8), QStringLiteral("date: March 4")),
        // A week grouping changes nothing: the field is only ever a day.
        titledNote(QStringLiteral("e"), QStringLiteral("E"), localAt(2025, 3, 7, 23, 59)),
        titledNote(QStringLiteral("f"), QStringLiteral("F"), localAt(2025, 3, 8, 0, 1)),
    };
    const QList<TimelineModel::DayGroup> groups = TimelineModel::dayGroups(notes, timelineDateField, WithinDaySort::name);
    QStringList keys;
    QStringList members;
    qsizetype total = 0;
    for (const TimelineModel::DayGroup& group : groups) {
        keys.append(group.dateStr);
        // Each group becomes one string such as "b,c", which shows its members and their order at
        // once.
        members.append(namesOf(group.docs).join(u','));
        total += group.docs.size();
        // startOfDay() rather than 00:00, since some zones skip midnight on the day their clocks
        // go forward.
        EXPECT_EQ(group.date, QDate::fromString(group.dateStr, Qt::ISODate).startOfDay());
    }
    EXPECT_EQ(keys, (QStringList{"2025-03-08", "2025-03-07", "2025-03-04", "2025-03-02", "2025-03-01"}));
    EXPECT_EQ(members, (QStringList{"f", "e", "b,c", "d", "a"}));
    EXPECT_EQ(total, notes.size());
    // No notes give no groups, not one empty group.
    EXPECT_TRUE(TimelineModel::dayGroups({}, timelineDateField, WithinDaySort::name).isEmpty());
}

// "same1" and "same2" agree in title, date and modification time, so only a stable sort leaves
// them as they came. By name, case is ignored ("alpha" comes before "Note") and digits count as
// numbers (2 before 10). The other two orders put the newest first: by creation "ten" stands at
// midnight of the 4th, after "two" at 09:00.
TEST_F(TimelineModelTest, EachWithinDayOrderKeepsTiesInQueryOrder)
{
    const QList<MarkdownDocument> day{
        titledNote(QStringLiteral("ten"), QStringLiteral("Note 10"), localAt(2025, 3, 4, 10), QStringLiteral("date: 2025-03-04")),
        titledNote(QStringLiteral("same1"), QStringLiteral("Same"), localAt(2025, 3, 4, 12), QStringLiteral("date: 2025-03-02")),
        titledNote(QStringLiteral("two"), QStringLiteral("Note 2"), localAt(2025, 3, 4, 9)),
        titledNote(QStringLiteral("same2"), QStringLiteral("Same"), localAt(2025, 3, 4, 12), QStringLiteral("date: 2025-03-02")),
        titledNote(QStringLiteral("alpha"), QStringLiteral("alpha"), localAt(2025, 3, 4, 11), QStringLiteral("date: 2025-03-03T08:00:00Z")),
    };
    const struct {
        WithinDaySort sort;
        QStringList expected;
    } cases[] = {
        {WithinDaySort::name, {"alpha", "two", "ten", "same1", "same2"}},
        // "two" has no date value: its modification time (09:00 on the 4th) sorts among the dates.
        {WithinDaySort::created, {"two", "ten", "alpha", "same1", "same2"}},
        {WithinDaySort::modified, {"same1", "same2", "alpha", "ten", "two"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(TimelineModel::sortLabel(c.sort).toStdString());
        // The notes carry dates of several days on purpose: the function orders whatever list it
        // gets and does not regroup it.
        EXPECT_EQ(namesOf(TimelineModel::sortWithinDay(day, timelineDateField, c.sort)), c.expected);
    }
    // Pins the labels and also the order in which withinDaySorts lists them.
    QStringList labels;
    for (WithinDaySort sort : TimelineModel::withinDaySorts)
        labels.append(TimelineModel::sortLabel(sort));
    EXPECT_EQ(labels, (QStringList{"Name", "Created", "Modified"}));
}

TEST_F(TimelineModelTest, DayLabelsSayTodayYesterdayOrTheWeekdayInTheUsersLocale)
{
    // Ten minutes past midnight shows that calendar days count, not hours: 00:00 on the 4th is
    // over 24 hours ago and still "Yesterday", while 23:59 today lies ahead and is "Today". The
    // next day has no word of its own, and the same day a year earlier is not "Today".
    const QDateTime now = localAt(2025, 3, 5, 0, 10);
    const struct {
        QDateTime date;
        const char* heading;
        const char* row;
    } cases[] = {
        {localAt(2025, 3, 5, 23, 59), "Today", "Today"},
        {localAt(2025, 3, 4, 0, 0), "Yesterday", "Yesterday"},
        {localAt(2025, 3, 3, 12), "Monday 3", "Mon 3"},
        {localAt(2025, 3, 6, 12), "Thursday 6", "Thu 6"},
        {localAt(2024, 3, 5, 12), "Tuesday 5", "Tue 5"},
    };
    const QLocale english;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.heading);
        EXPECT_EQ(TimelineModel::dayLabel(c.date, now, DayLabelForm::heading, english).toStdString(), c.heading);
        EXPECT_EQ(TimelineModel::dayLabel(c.date, now, DayLabelForm::row, english).toStdString(), c.row);
    }
    EXPECT_EQ(TimelineModel::monthYear(localAt(2025, 3, 3, 12), english), QStringLiteral("March 2025"));
    // The default locale is still US English here, so German names prove that the locale passed in
    // decides.
    const QLocale german(QLocale::German, QLocale::Germany);
    EXPECT_EQ(TimelineModel::dayLabel(localAt(2025, 3, 3, 12), now, DayLabelForm::heading, german), QStringLiteral("Montag 3"));
    EXPECT_EQ(TimelineModel::monthYear(localAt(2025, 3, 3, 12), german), QStringLiteral("März 2025"));
}

TEST_F(TimelineModelTest, TheDateColumnShowsTheDayOnlyForADaysSingleNoteWithADateValue)
{
    const QDateTime now = localAt(2025, 3, 5, 12);
    // No row is dated the 9th, so "07:05" can only come from the modification time.
    const QDateTime modified = localAt(2025, 3, 9, 7, 5);
    const struct {
        const char* frontMatter;
        bool onlyNote;
        const char* first;
        std::optional<QString> second;
    } cases[] = {
        {"date: 2025-03-03", true, "Mon 3", QStringLiteral("Mar 2025")},
        {"date: 2025-03-05", true, "Today", QStringLiteral("Mar 2025")},
        {"date: 2025-03-04T10:00:00Z", true, "Yesterday", QStringLiteral("Mar 2025")},
        {"date: 2025-03-03", false, "07:05", std::nullopt},
        {"date: March 3", true, "07:05", std::nullopt},
        {"", true, "07:05", std::nullopt},
    };
    const QLocale english;
    for (const auto& c : cases) {
        // The same front matter appears both alone and shared, so the trace needs both to name a
        // row.
        SCOPED_TRACE(std::string(c.frontMatter) + (c.onlyNote ? " alone" : " shared"));
        const MarkdownDocument note = titledNote(QStringLiteral("n"), QStringLiteral("N"), modified,
                                                 QString::fromUtf8(c.frontMatter));
        const TimelineModel::DateColumn column =
            TimelineModel::dateColumn(note, timelineDateField, c.onlyNote, now, english);
        EXPECT_EQ(column.first.toStdString(), c.first);
        EXPECT_EQ(column.second, c.second);
    }
}

// A line is a heading only if "#" is its first character; an indented one is kept with its spaces.
// Lines of spaces or tabs count as blank. The limit counts characters as a reader sees them: 149
// letters and the thumb make 150, though they take 153 UTF-16 units. The joining space counts too:
// 100 + 1 + 49 = 150.
TEST_F(TimelineModelTest, ThePreviewJoinsTwoPlainLinesAndCutsAtWholeCharacters)
{
    const QString thumbs = QString::fromUtf8("\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD"); // one cluster, four units
    const QString accented = QString::fromUtf8("e\xCC\x81");                        // one cluster, two units
    const struct {
        const char* name;
        QString body;
        QString expected;
    } cases[] = {
        {"headings and blanks skipped", "# Title\n\nFirst line\n   \nSecond line\nThird", "First line Second line"},
        {"indented heading kept untrimmed", "  # indented\n\t\nnext", "  # indented next"},
        {"only headings and blanks", "# a\n\n## b\n \t\n", ""},
        {"empty", "", ""},
        {"one line", "just this", "just this"},
        {"emoji at the cut", QString(149, u'a') + thumbs + QStringLiteral("tail"), QString(149, u'a') + thumbs},
        {"combining marks at the cut", accented.repeated(151), accented.repeated(150)},
        {"cut in the second line", QString(100, u'x') + u'\n' + QString(100, u'y'),
         QString(100, u'x') + u' ' + QString(49, u'y')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TimelineModel::preview(c.body), c.expected);
    }
}

TEST_F(TimelineModelTest, APreviewOfMegabytesReadsOnlyItsStart)
{
    // A hundred thousand blank lines come before any text, then a single line of about four
    // million characters. That line alone fills the preview, so "second" must not appear.
    const QString body = QStringLiteral("\n").repeated(100000) + QString(4 * 1024 * 1024, QChar(0x4E2D)) +
                         QStringLiteral("\nsecond");
    const QString preview = TimelineModel::preview(body);
    EXPECT_EQ(preview, QString(TimelineModel::previewLength, QChar(0x4E2D)));
}

// The four words with an emoji match in any case. Other text comes back as written, while empty
// text, a number, a boolean, a list or a missing field gives no value.
TEST_F(TimelineModelTest, MoodsInAnyCaseBecomeEmojiOtherTextsStayOtherKindsShowNothing)
{
    const struct {
        const char* frontMatter;
        std::optional<QString> expected;
    } cases[] = {
        {"mood: great", QString::fromUcs4(U"\U0001F60A")},
        {"mood: GOOD", QString::fromUcs4(U"\U0001F642")},
        {"mood: Okay", QString::fromUcs4(U"\U0001F610")},
        {"mood: rOuGh", QString::fromUcs4(U"\U0001F614")},
        {"mood: Tired", QStringLiteral("Tired")},
        {"mood: \"\"", std::nullopt},
        {"mood: 3", std::nullopt},
        {"mood: true", std::nullopt},
        {"mood: [great]", std::nullopt},
        {"other: great", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frontMatter);
        EXPECT_EQ(TimelineModel::mood(frontMatterOf(QString::fromUtf8(c.frontMatter))), c.expected);
    }
    // Called directly, a word without an emoji comes back unchanged, capital included.
    EXPECT_EQ(TimelineModel::moodEmoji(QStringLiteral("Meh")), QStringLiteral("Meh"));
}

// The cut goes by position, so "d" is dropped. Numbers and booleans in the list become text. "a,
// b" without brackets is one string and is not split at its comma, so it gives no tags.
TEST_F(TimelineModelTest, TagsShowTheFirstThreeElementsOfAListOnly)
{
    const struct {
        const char* frontMatter;
        QStringList expected;
    } cases[] = {
        {"tags: [a, b, c, d]", {"a", "b", "c"}},
        {"tags: [7, true, x]", {"7", "true", "x"}},
        {"tags: [solo]", {"solo"}},
        {"tags: []", {}},
        {"tags: a, b", {}},
        {"tags: 4", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frontMatter);
        EXPECT_EQ(TimelineModel::tags(frontMatterOf(QString::fromUtf8(c.frontMatter))), c.expected);
    }
}

// The number beside each root is what a match returns. A root must end at a folder boundary:
// "/v/workshop" starts with "/v/work", but the next character is no slash, so only "/v" holds it.
// Depth decides before the number, so the inner root 4 wins over 2; between equal roots the lower
// number wins, whatever the list's order.
TEST_F(TimelineModelTest, TheDeepestWorkspaceRootHoldsANote)
{
    using Roots = QList<TimelineModel::WorkspaceRoot>;
    const struct {
        const char* name;
        Roots roots;
        const char* path;
        std::optional<qint64> expected;
    } cases[] = {
        {"nested, inner", {{0, "/v"}, {1, "/v/work"}}, "/v/work/x.md", 1},
        {"nested, inner listed first", {{4, "/v/work"}, {2, "/v"}}, "/v/work/deep/x.md", 4},
        {"sibling sharing a prefix", {{0, "/v"}, {1, "/v/work"}}, "/v/workshop/y.md", 0},
        {"sibling alone", {{1, "/v/work"}}, "/v/workshop/y.md", std::nullopt},
        {"trailing slash", {{3, "/v/work/"}}, "/v/work/x.md", 3},
        {"the root itself is no note inside it", {{0, "/v/work"}}, "/v/work", std::nullopt},
        {"equal roots, lower index", {{5, "/v/a"}, {2, "/v/a"}}, "/v/a/n.md", 2},
        {"no root", {}, "/v/x.md", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TimelineModel::workspaceMatch(QString::fromUtf8(c.path), c.roots), c.expected);
    }
}

// Notes near midnight and across the zone's change to summer time: their
// days are local days, each group starting at its day's real start.
TEST_F(TimelineModelZoned, DaysAreLocalAcrossMidnightAndDaylightSaving)
{
    // The grouping must hold in any zone; only the day lengths at the end depend on which one this
    // is.
    const QByteArray zone = ZoneChildren::currentZone();
    QList<MarkdownDocument> notes;
    // In 2025 New York's clocks went forward on 9 March and Berlin's on 30 March; each pair is
    // that day and the one before.
    const QList<QDate> days{QDate(2025, 3, 8), QDate(2025, 3, 9), QDate(2025, 3, 29), QDate(2025, 3, 30)};
    int counter = 0;
    // Half a minute on either side of midnight catches grouping by UTC days: 23:59:30 on the 8th
    // in New York is already 04:59:30 on the 9th in UTC.
    for (const QDate& day : days)
        for (const QTime& time : {QTime(0, 0, 30), QTime(12, 0), QTime(23, 59, 30)})
            notes.append(titledNote(QString::number(counter++), QStringLiteral("N"), QDateTime(day, time)));
    const QList<TimelineModel::DayGroup> groups = TimelineModel::dayGroups(notes, timelineDateField, WithinDaySort::modified);
    // Stops the test here on a wrong count, because groups are read by index below.
    ASSERT_EQ(groups.size(), 4);
    QStringList keys;
    for (const TimelineModel::DayGroup& group : groups) {
        keys.append(group.dateStr);
        EXPECT_EQ(group.docs.size(), 3);
        EXPECT_EQ(group.date, QDate::fromString(group.dateStr, Qt::ISODate).startOfDay());
    }
    EXPECT_EQ(keys, (QStringList{"2025-03-30", "2025-03-29", "2025-03-09", "2025-03-08"}));
    // The day that lost an hour to summer time, where the zone has one.
    const qint64 berlinDay = groups[0].date.secsTo(QDate(2025, 3, 31).startOfDay());
    // Groups run newest first, so index 2 is 9 March.
    const qint64 newYorkDay = groups[2].date.secsTo(QDate(2025, 3, 10).startOfDay());
    EXPECT_EQ(berlinDay, zone == "Europe/Berlin" ? 23 * 3600 : 24 * 3600);
    EXPECT_EQ(newYorkDay, zone == "America/New_York" ? 23 * 3600 : 24 * 3600);
}

// A date-time written in New York's zone falls on the day it is where the user is.
TEST_F(TimelineModelZoned, ADateTimeFromAnotherZoneFallsOnTheLocalDay)
{
    const QByteArray zone = ZoneChildren::currentZone();
    // 23:30 at five hours behind UTC is 04:30 UTC on the 5th, which gives the times in the table,
    // such as 10:00 in Kolkata at +5:30. The modification time is months away, so falling back to
    // it would show.
    const MarkdownDocument note = titledNote(QStringLiteral("late"), QStringLiteral("Late"), localAt(2025, 1, 1, 0),
                                             QStringLiteral("date: 2025-03-04T23:30:00-05:00"));
    const struct {
        const char* zone;
        const char* key;
        const char* label;
        const char* time;
    } cases[] = {
        {"UTC", "2025-03-05", "Today", "04:30"},
        {"Europe/Berlin", "2025-03-05", "Today", "05:30"},
        {"America/New_York", "2025-03-04", "Yesterday", "23:30"},
        {"Asia/Kolkata", "2025-03-05", "Today", "10:00"},
    };
    const QDateTime now = localAt(2025, 3, 5, 12);
    int checked = 0;
    for (const auto& c : cases) {
        // Only the row for the zone the process runs in can be checked; in a zone without a row
        // the loop checks nothing.
        if (zone != c.zone)
            continue;
        const QList<TimelineModel::DayGroup> groups = TimelineModel::dayGroups({note}, timelineDateField, WithinDaySort::name);
        ASSERT_EQ(groups.size(), 1);
        EXPECT_EQ(groups[0].dateStr.toStdString(), c.key);
        const QDateTime date = TimelineModel::noteDate(note, timelineDateField);
        EXPECT_EQ(TimelineModel::dayLabel(date, now, DayLabelForm::heading, QLocale()).toStdString(), c.label);
        EXPECT_EQ(QLocale().toString(date.toLocalTime(), QStringLiteral("HH:mm")).toStdString(), c.time);
        ++checked;
    }
    // With the variable set, exactly one row must have run; otherwise a zone that did not take
    // effect would pass with every row skipped.
    if (!qgetenv("MIREL_EXPECTED_ZONE").isEmpty()) {
        EXPECT_EQ(checked, 1);
    }
}

// This test is in the plain TimelineModel suite, which the filter does not match, so it is not
// among the tests it asks for.
TEST(TimelineModel, ZoneDependentRowsUnderFixedZones)
{
    ZoneChildren::runInZones("TimelineModelZoned.*");
}

} // namespace
