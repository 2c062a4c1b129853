/*
 * Checks Note's title derivation, its JSON reading and writing, its conversion of seconds to
 * dates, and the timestamps set by its constructor. The title and bad-input tests run tables of
 * labelled cases, and each label is printed with a failure so the broken rule can be found.
 * Decoding is tested as all or nothing: a whole list comes back, or an empty optional. Times are
 * doubles counting seconds from the start of 2001 in UTC.
 */
#include "MirelNotesCore/Notes/Note.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Only the content is set; the other fields keep their defaults, so title cases differ in nothing
// but their text.
Note withContent(const QString& content)
{
    Note note;
    note.content = content;
    return note;
}

TEST(NoteTests, DisplayTitleFollowsTheLineRules)
{
    struct Case {
        const char* label;
        QString content;
        QString expected;
    };
    const QString longLine = QStringLiteral("abcd").repeated(20);
    // Each repeat is two UTF-16 code units, so the 60-character cut expected below is left(120);
    // counting code points would keep only 30 accented letters.
    const QString accented = QStringLiteral("e\u0301").repeated(70);     // one character, two code points
    // Thumb and skin tone are two code points, each a surrogate pair, so 60 visible characters
    // take 60 * 4 = 240 code units.
    const QString thumbs = QStringLiteral("👍🏽").repeated(70);           // one character, four code units
    const QString longHeading = QStringLiteral("Heading ").repeated(20); // 160 characters
    // The first line that yields a title wins. In "# \n#\nNext" both hash lines have no text, so
    // the result is "Next"; when every line is passed over, it is "Untitled". The 60-character
    // limit applies to plain lines, not to first-level headings.
    const std::vector<Case> cases{
        {"first-level heading", QStringLiteral("# Title\nbody"), QStringLiteral("Title")},
        {"heading spaces trimmed", QStringLiteral("#   Spaced Out  \t\nbody"), QStringLiteral("Spaced Out")},
        {"indented heading", QStringLiteral("\t # Title\t"), QStringLiteral("Title")},
        {"heading keeps its own marker", QStringLiteral("# # Inner"), QStringLiteral("# Inner")},
        {"blank lines and deeper headings", QStringLiteral("\n  \n## Sub\n\n### Deeper\n\t\n"), QStringLiteral("Untitled")},
        {"empty text", QString(), QStringLiteral("Untitled")},
        {"tag word passed over", QStringLiteral("#tag\nPlain line"), QStringLiteral("Plain line")},
        {"empty heading passed over", QStringLiteral("# \n#\nNext"), QStringLiteral("Next")},
        {"plain line trimmed", QStringLiteral("  \t  \n   Indented words \t\nmore"), QStringLiteral("Indented words")},
        {"plain line before a heading", QStringLiteral("Intro\n# Later"), QStringLiteral("Intro")},
        {"plain line cut to 60", longLine, longLine.left(60)},
        {"60 characters, not code points", accented, accented.left(120)},
        {"60 characters, not code units", thumbs, thumbs.left(240)},
        {"heading at full length", QStringLiteral("# ") + longHeading + QStringLiteral("\n"), longHeading.trimmed()},
        {"hash with a combining mark is a plain line", QStringLiteral("#\u0301 x\nNext"), QStringLiteral("#\u0301 x")},
    };
    for (const Case& test : cases)
        EXPECT_EQ(withContent(test.content).displayTitle(), test.expected) << test.label;
}

TEST(NoteTests, DecodesTheLegacyFile)
{
    const QByteArray json = R"([
        {"id": "E621E1F8-C36C-495A-93FC-0C247A3E6E5F", "content": "# One", "createdAt": 10, "modifiedAt": 20.5},
        {"id": "e621e1f8-c36c-495a-93fc-0c247a3e6e60", "content": "", "createdAt": -1.25, "modifiedAt": 0,
         "extra": true}
    ])";
    const std::optional<QList<Note>> notes = Note::decodeList(json);
    // The assertions stop the test here, before an empty optional is dereferenced or a missing
    // index is read.
    ASSERT_TRUE(notes);
    ASSERT_EQ(notes->size(), 2);
    // QUuid compares by value, so the upper-case id in the file equals this lower-case one.
    EXPECT_EQ(notes->at(0).id, QUuid::fromString(QStringLiteral("e621e1f8-c36c-495a-93fc-0c247a3e6e5f")));
    EXPECT_EQ(notes->at(0).content, QStringLiteral("# One"));
    EXPECT_EQ(notes->at(0).createdAt, 10);
    // 20.5 and -1.25 are exact in binary, which makes strict equality on doubles sound.
    EXPECT_EQ(notes->at(0).modifiedAt, 20.5);
    EXPECT_EQ(notes->at(1).createdAt, -1.25);

    QJsonArray encoded;
    for (const Note& note : *notes)
        encoded.append(note.toJson());
    // Ids are written in upper case without braces, whatever case they were read in. The unknown
    // "extra" key is accepted on reading.
    EXPECT_EQ(encoded.at(0).toObject().value(QStringLiteral("id")).toString(),
              QStringLiteral("E621E1F8-C36C-495A-93FC-0C247A3E6E5F"));
    EXPECT_EQ(encoded.at(0).toObject().keys().size(), 4);
    // Encoding and decoding again must give equal notes, so no field may lose precision on the
    // way.
    EXPECT_EQ(Note::decodeList(QJsonDocument(encoded).toJson()), notes);

    // An empty array is a successful read of zero notes, distinct from the empty optional that
    // marks unreadable data.
    EXPECT_EQ(Note::decodeList("[]"), QList<Note>());
}

TEST(NoteTests, AnyBadEntryMakesTheWholeFileUnreadable)
{
    // Valid on its own as an entry, so cases built around it fail only for what is added or left
    // out, such as the closing bracket.
    const QByteArray good = R"({"id": "E621E1F8-C36C-495A-93FC-0C247A3E6E5F", "content": "x", "createdAt": 1, "modifiedAt": 2})";
    const std::vector<std::pair<const char*, QByteArray>> cases{
        {"not JSON", "notes"},
        {"empty bytes", ""},
        {"cut short", "[" + good},
        {"object, not array", good},
        {"entry not an object", "[" + good + ", 3]"},
        {"missing id", R"([{"content": "x", "createdAt": 1, "modifiedAt": 2}])"},
        {"missing modifiedAt", R"([{"id": "E621E1F8-C36C-495A-93FC-0C247A3E6E5F", "content": "x", "createdAt": 1}])"},
        {"content null", R"([{"id": "E621E1F8-C36C-495A-93FC-0C247A3E6E5F", "content": null, "createdAt": 1, "modifiedAt": 2}])"},
        {"date as text", R"([{"id": "E621E1F8-C36C-495A-93FC-0C247A3E6E5F", "content": "x", "createdAt": "1", "modifiedAt": 2}])"},
        {"id as number", R"([{"id": 7, "content": "x", "createdAt": 1, "modifiedAt": 2}])"},
        {"id not a UUID", R"([{"id": "not-a-uuid", "content": "x", "createdAt": 1, "modifiedAt": 2}])"},
        {"id in braces", R"([{"id": "{E621E1F8-C36C-495A-93FC-0C247A3E6E5F}", "content": "x", "createdAt": 1, "modifiedAt": 2}])"},
        {"id with a bad digit", R"([{"id": "G621E1F8-C36C-495A-93FC-0C247A3E6E5F", "content": "x", "createdAt": 1, "modifiedAt": 2}])"},
        {"one bad among good", "[" + good + R"(, {"id": "E621E1F8-C36C-495A-93FC-0C247A3E6E5F"}])"},
    };
    for (const auto& [label, bytes] : cases)
        EXPECT_FALSE(Note::decodeList(bytes)) << label;
}

TEST(NoteTests, ReferenceSecondsBecomeDates)
{
    EXPECT_EQ(Note::dateFromReferenceSeconds(0), QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC));
    // 978,307,200 seconds separate 1970 from 2001, so the negated value lands on the Unix epoch.
    EXPECT_EQ(Note::dateFromReferenceSeconds(-978'307'200), QDateTime::fromSecsSinceEpoch(0, Qt::UTC));
    // One day plus half a second: the fraction must survive as 500 milliseconds.
    EXPECT_EQ(Note::dateFromReferenceSeconds(86'400.5), QDateTime(QDate(2001, 1, 2), QTime(0, 0, 0, 500), Qt::UTC));
    // Values too large for a date, and those that are not finite, give no result instead of a
    // wrapped or invalid date.
    for (const double outside : {1e300, -1e300, double(NAN), double(INFINITY)})
        EXPECT_FALSE(Note::dateFromReferenceSeconds(outside)) << outside;
}

TEST(NoteTests, NewNoteCarriesTheCurrentTimeTwice)
{
    // The two clock readings must enclose the constructor call. They use the same scale as
    // createdAt, and equality is allowed because all three may fall in one millisecond.
    const double before = QDateTime::currentMSecsSinceEpoch() / 1000.0 - 978'307'200;
    const QUuid id = QUuid::createUuid();
    const Note note(id, QStringLiteral("text"));
    const double after = QDateTime::currentMSecsSinceEpoch() / 1000.0 - 978'307'200;
    EXPECT_EQ(note.id, id);
    EXPECT_EQ(note.createdAt, note.modifiedAt);
    EXPECT_GE(note.createdAt, before);
    EXPECT_LE(note.createdAt, after);
}

} // namespace
