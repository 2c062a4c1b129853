/*
 * Pins how a file tree record names itself, gets its slug and passes through JSON. A slug is a run
 * of base 36 digits plus an optional name part taken from the display name. makeSlug() puts the
 * time in front of a short path hash and serves new trees and regenerateSlug(); makeStableSlug()
 * uses a longer path hash without the time, so a record read without a usable slug gets the same
 * one on each read. Reading either yields a tree or an error that starts with the quoted key at
 * fault.
 */
#include "MirelNotesCore/Settings/FileTreeConfig.h"

#include "MirelNotesCore/Platform/LogStore.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

const QUuid treeId = QUuid::fromString(QStringLiteral("6f1c2a9e-0b7d-4c55-9e1a-3d2f8b7c6a10"));
constexpr qint64 pinnedTime = 1'700'000'000; // "s44we8" in base 36

QJsonObject parse(const char* json)
{
    // Malformed text gives an empty object here, so a typo in a test's JSON looks like a record
    // without an id.
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

FileTreeConfig readTree(const char* json)
{
    const RecordJsonResult<FileTreeConfig> result = FileTreeConfig::fromJson(parse(json));
    // EXPECT and not ASSERT, because a fatal assertion returns void and cannot be used in a
    // function with a result. The default tree below lets the caller go on after the failure is
    // recorded.
    EXPECT_TRUE(result.value.has_value()) << result.error.toStdString();
    return result.value.value_or(FileTreeConfig{});
}

TEST(FileTreeConfig, SlugsFollowTheWorkedExample)
{
    // SHA-256 of "abc" starts with ba 78 16 bf. The stable slug writes all four bytes as seven
    // base 36 digits, 1fql5tr; the timed slug writes s44we8 and then only ba 78, which is 47736,
    // as the four digits 10u0.
    EXPECT_EQ(FileTreeConfig::makeStableSlug(QStringLiteral("abc"), QStringLiteral("abc")), u"1fql5tr-abc");
    EXPECT_EQ(FileTreeConfig::makeSlug(QStringLiteral("abc"), QStringLiteral("abc"), pinnedTime), u"s44we810u0-abc");
}

TEST(FileTreeConfig, HashDigitsArePaddedToTheirWidth)
{
    // Digests of these paths start with small numbers (00 ad 36 ... and 00 01 ...).
    EXPECT_EQ(FileTreeConfig::makeSlug(QStringLiteral("/n/2"), QString(), 0), u"000ad");
    EXPECT_EQ(FileTreeConfig::makeStableSlug(QStringLiteral("/n/2"), QString()), u"00ekbqk");
    // The time is not padded but the hash is: 36 seconds is "10", then the bytes 00 01 become
    // "0001". Without the padding the hash part would vary in width and could not be split off by
    // counting digits.
    EXPECT_EQ(FileTreeConfig::makeSlug(QStringLiteral("/n/1667"), QString(), 36), u"100001");
    EXPECT_EQ(FileTreeConfig::makeStableSlug(QStringLiteral("/n/1667"), QString()), u"000205t");
}

TEST(FileTreeConfig, NamePartKeepsOnlyLowerCaseLettersAndDigits)
{
    struct Case {
        QString displayName;
        QString namePart;
    };
    // ASCII letters are lowered, each run of other characters becomes one hyphen, and hyphens at
    // the ends are dropped. So "My Notes!" turns into "my-notes-" and then "my-notes".
    const QList<Case> cases{
        {QStringLiteral("My Notes!"), QStringLiteral("my-notes")},
        {QStringLiteral("--\u00C4rger--"), QStringLiteral("rger")},
        {QStringLiteral("Caf\u00E9 Ideas"), QStringLiteral("caf-ideas")},  // precomposed: a separator
        {QStringLiteral("Cafe\u0301 Ideas"), QStringLiteral("cafe-ideas")}, // decomposed: base letter stays
        {QStringLiteral("2024 Q1 Plans"), QStringLiteral("2024-q1-plans")},
        {QStringLiteral("\u00C9T\u00C9 \u2603 \U0001F600"), QStringLiteral("t")},
        {QStringLiteral("!!!"), QString()},
        {QString(), QString()},
    };
    const QString digits = FileTreeConfig::makeStableSlug(QStringLiteral("abc"), QString());
    for (const Case& c : cases) {
        // With no name part left, the hyphen goes too and the slug is digits alone.
        const QString expected = c.namePart.isEmpty() ? digits : digits + u'-' + c.namePart;
        EXPECT_EQ(FileTreeConfig::makeStableSlug(QStringLiteral("abc"), c.displayName), expected)
            << c.displayName.toStdString();
    }
}

TEST(FileTreeConfig, SlugHashesTheRootPathNotTheName)
{
    const QString a = FileTreeConfig::makeSlug(QStringLiteral("/a/Notes"), QStringLiteral("Notes"), pinnedTime);
    const QString b = FileTreeConfig::makeSlug(QStringLiteral("/b/Notes"), QStringLiteral("Notes"), pinnedTime);
    // Same name and same time, so only the path hash can keep the two slugs apart.
    EXPECT_NE(a, b);
    EXPECT_TRUE(a.startsWith(u"s44we8"));
    EXPECT_TRUE(a.endsWith(u"-notes"));
    EXPECT_EQ(FileTreeConfig::makeSlug(QStringLiteral("/a/Notes"), QStringLiteral("Notes"), pinnedTime), a);
    EXPECT_EQ(FileTreeConfig::makeStableSlug(QStringLiteral("/Users/ana/Caf\u00E9"), QString()), u"0exfj38");
}

TEST(FileTreeConfig, DisplayNameIsTheLabelOrTheLastComponent)
{
    struct Case {
        QString rootPath;
        std::optional<QString> label;
        QString displayName;
    };
    // Trailing slashes do not count as a component, and the bare root keeps its slash. A label
    // that is present but empty still wins over the path, so the last row gives an empty name.
    const QList<Case> cases{
        {QStringLiteral("/Volumes/Work/Notes"), std::nullopt, QStringLiteral("Notes")},
        {QStringLiteral("/Volumes/Work/Notes/"), std::nullopt, QStringLiteral("Notes")},
        {QStringLiteral("/Volumes/Work/Notes//"), std::nullopt, QStringLiteral("Notes")},
        {QStringLiteral("Notes"), std::nullopt, QStringLiteral("Notes")},
        {QStringLiteral("/"), std::nullopt, QStringLiteral("/")},
        {QStringLiteral("/Volumes/Work/Notes"), QStringLiteral("Work"), QStringLiteral("Work")},
        {QStringLiteral("/Volumes/Work/Notes"), QString(), QString()},
    };
    for (const Case& c : cases) {
        const FileTreeConfig tree{treeId, c.rootPath, c.label, QString(), false, true};
        EXPECT_EQ(tree.displayName(), c.displayName) << c.rootPath.toStdString();
    }
}

TEST(FileTreeConfig, MakeStampsASlugFromTheDisplayName)
{
    const FileTreeConfig named =
        FileTreeConfig::make(treeId, QStringLiteral("abc/"), std::nullopt, true, false, pinnedTime);
    // The path is hashed as given, with its trailing slash, while the name part comes from the
    // trimmed "abc". The paths "abc" and "abc/" therefore get different hash digits.
    EXPECT_EQ(named.slug, FileTreeConfig::makeSlug(QStringLiteral("abc/"), QStringLiteral("abc"), pinnedTime));
    EXPECT_TRUE(named.autoTrackNewFiles);
    EXPECT_FALSE(named.isActive);

    // QString() makes a label that is present and empty, unlike std::nullopt above, so the slug
    // has no name part.
    const FileTreeConfig emptyLabel =
        FileTreeConfig::make(treeId, QStringLiteral("abc"), QString(), false, true, pinnedTime);
    EXPECT_EQ(emptyLabel.slug, u"s44we810u0");

    // No time is passed below, so the current clock is used; reading it before and after gives
    // bounds that hold even if a second ticks over in between.
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    FileTreeConfig now = FileTreeConfig::make(treeId, QStringLiteral("abc"), std::nullopt, false, true);
    const qint64 after = QDateTime::currentSecsSinceEpoch();
    // The first hyphen ends the digits, and the four before it are the path hash. In
    // s44we810u0-abc the hyphen is at index 10, so the first 6 characters, s44we8, are the time.
    const QString stamp = now.slug.left(now.slug.indexOf(u'-') - 4);
    const qint64 seconds = stamp.toLongLong(nullptr, 36);
    EXPECT_GE(seconds, before);
    EXPECT_LE(seconds, after);

    now.label = QStringLiteral("Renamed");
    // Setting the label leaves the slug as it was; it has to be regenerated by an explicit call.
    // The hash digits stay 10u0 because the path did not change.
    now.regenerateSlug(pinnedTime);
    EXPECT_EQ(now.slug, u"s44we810u0-renamed");
}

TEST(FileTreeConfig, JsonRoundTripWritesOptionalKeysOnlyWhenPresent)
{
    const FileTreeConfig labelled{treeId, QStringLiteral("/a/Notes"), QStringLiteral("Work"),
                                  QStringLiteral("s44we810u0-work"), true, false};
    const FileTreeConfig unlabelled{treeId, QStringLiteral("/a/Notes"), std::nullopt,
                                    QStringLiteral("s44we810u0-notes"), false, true};
    // Between them the two trees hold both values of each flag, so a flag left out of the JSON
    // would come back as its default in one of them.
    for (const FileTreeConfig& tree : {labelled, unlabelled}) {
        const QJsonObject json = tree.toJson();
        EXPECT_EQ(json.contains(u"label"), tree.label.has_value());
        EXPECT_EQ(json.size(), tree.label ? 6 : 5);
        const RecordJsonResult<FileTreeConfig> back = FileTreeConfig::fromJson(json);
        ASSERT_TRUE(back.value.has_value()) << back.error.toStdString();
        EXPECT_EQ(*back.value, tree);
    }
    const QByteArray compact = QJsonDocument(labelled.toJson()).toJson(QJsonDocument::Compact);
    EXPECT_FALSE(compact.contains('\n'));
}

TEST(FileTreeConfig, IdIsWrittenUpperCaseAndReadInEitherCase)
{
    const FileTreeConfig tree{treeId, QStringLiteral("/a"), std::nullopt, QStringLiteral("x"), false, true};
    // QUuid's own text form is lower case with braces, so the record needs its own formatting.
    EXPECT_EQ(tree.toJson().value(u"id").toString(), u"6F1C2A9E-0B7D-4C55-9E1A-3D2F8B7C6A10");
    const FileTreeConfig lower = readTree(R"({"id":"6f1c2a9e-0b7d-4c55-9e1a-3d2f8b7c6a10","rootPath":"/a"})");
    const FileTreeConfig upper = readTree(R"({"id":"6F1C2A9E-0B7D-4C55-9E1A-3D2F8B7C6A10","rootPath":"/a"})");
    EXPECT_EQ(lower.id, treeId);
    EXPECT_EQ(upper.id, treeId);
    // An all-zero id is a readable one. A null id therefore does not mean that reading failed;
    // only a missing value in the result does.
    const FileTreeConfig zero = readTree(R"({"id":"00000000-0000-0000-0000-000000000000","rootPath":"/a"})");
    EXPECT_TRUE(zero.id.isNull());
}

TEST(FileTreeConfig, MissingOrNullKeysTakeTheirDefaults)
{
    // A null counts as a missing key, and unknown keys are skipped whatever their type; "slugs" is
    // not taken for "slug".
    const FileTreeConfig tree = readTree(R"({"id":"6f1c2a9e-0b7d-4c55-9e1a-3d2f8b7c6a10",
        "rootPath":"/Volumes/Work/Notes/","label":null,"isActive":null,"extra":[1,{"x":2}],"slugs":5})");
    EXPECT_FALSE(tree.label.has_value());
    EXPECT_TRUE(tree.isActive);
    EXPECT_FALSE(tree.autoTrackNewFiles);
    EXPECT_EQ(tree.slug, FileTreeConfig::makeStableSlug(QStringLiteral("/Volumes/Work/Notes/"), QStringLiteral("Notes")));
    EXPECT_TRUE(tree.slug.endsWith(u"-notes"));

    const FileTreeConfig again = readTree(R"({"id":"6f1c2a9e-0b7d-4c55-9e1a-3d2f8b7c6a10",
        "rootPath":"/Volumes/Work/Notes/","label":null,"isActive":null,"extra":[1,{"x":2}],"slugs":5})");
    // Two reads of the same record must agree, which a slug with the time in it could not promise.
    EXPECT_EQ(again.slug, tree.slug);

    const FileTreeConfig labelled = readTree(R"({"id":"6f1c2a9e-0b7d-4c55-9e1a-3d2f8b7c6a10",
        "rootPath":"/x/abc","label":"My Notes!","slug":null})");
    EXPECT_EQ(labelled.slug, FileTreeConfig::makeStableSlug(QStringLiteral("/x/abc"), QStringLiteral("My Notes!")));
}

TEST(FileTreeConfig, UnreadableRecordsSayWhy)
{
    struct Case {
        const char* json;
        const char* errorKey;
    };
    // Only id and rootPath are required. An optional key may be missing or null, but a value of
    // the wrong type rejects the whole record: 1 is not a boolean. The id must be in the
    // hyphenated form without braces, although QUuid itself also parses the braced one.
    const QList<Case> cases{
        {R"({"rootPath":"/a"})", "\"id\""},
        {R"({"id":null,"rootPath":"/a"})", "\"id\""},
        {R"({"id":"6f1c2a9e-0b7d-4c55-9e1a-3d2f8b7c6a10"})", "\"rootPath\""},
        {R"({"id":"{6f1c2a9e-0b7d-4c55-9e1a-3d2f8b7c6a10}","rootPath":"/a"})", "\"id\""},
        {R"({"id":"6f1c2a9e0b7d4c559e1a3d2f8b7c6a10","rootPath":"/a"})", "\"id\""},
        {R"({"id":"6f1c2a9e-0b7d-4c55-9e1a-3d2f8b7c6a1g","rootPath":"/a"})", "\"id\""},
        {R"({"id":42,"rootPath":"/a"})", "\"id\""},
        {R"({"id":"6f1c2a9e-0b7d-4c55-9e1a-3d2f8b7c6a10","rootPath":["/a"]})", "\"rootPath\""},
        {R"({"id":"6f1c2a9e-0b7d-4c55-9e1a-3d2f8b7c6a10","rootPath":"/a","label":7})", "\"label\""},
        {R"({"id":"6f1c2a9e-0b7d-4c55-9e1a-3d2f8b7c6a10","rootPath":"/a","slug":false})", "\"slug\""},
        {R"({"id":"6f1c2a9e-0b7d-4c55-9e1a-3d2f8b7c6a10","rootPath":"/a","isActive":1})", "\"isActive\""},
        {R"({"id":"6f1c2a9e-0b7d-4c55-9e1a-3d2f8b7c6a10","rootPath":"/a","autoTrackNewFiles":"yes"})",
         "\"autoTrackNewFiles\""},
    };
    for (const Case& c : cases) {
        const RecordJsonResult<FileTreeConfig> result = FileTreeConfig::fromJson(parse(c.json));
        EXPECT_FALSE(result.value.has_value()) << c.json;
        EXPECT_TRUE(result.error.startsWith(QLatin1String(c.errorKey))) << result.error.toStdString();
    }
}

TEST(FileTreeConfig, StoredSlugIsKeptOnlyWhenItIsOnePlainFolderName)
{
    struct Case {
        QString stored;
        bool kept;
    };
    // The slug must work as a single folder name, so separators of both kinds, control characters
    // and the special names "." and ".." are refused. Three dots are an ordinary name and stay, as
    // do blanks, capitals and accents that a generated slug would not contain.
    const QList<Case> cases{
        {QStringLiteral("s44we810u0-abc"), true},
        {QStringLiteral("My Notes"), true},
        {QStringLiteral("..."), true},
        {QStringLiteral("caf\u00E9"), true},
        {QString(), false},
        {QStringLiteral("."), false},
        {QStringLiteral(".."), false},
        {QStringLiteral("../outside"), false},
        {QStringLiteral("/"), false},
        {QStringLiteral("a\\b"), false},
        {QStringLiteral("a\tb"), false},
        {QString(QChar(0)), false},
        {QStringLiteral("x\u007F"), false},
        {QStringLiteral("x\u0085"), false},
    };
    const QString stable = FileTreeConfig::makeStableSlug(QStringLiteral("/x/abc"), QStringLiteral("abc"));
    for (const Case& c : cases) {
        // The log is shared by the whole process, so entries from earlier rows or tests would
        // spoil the count below.
        LogStore::shared().clear();
        QJsonObject json = parse(R"({"id":"6f1c2a9e-0b7d-4c55-9e1a-3d2f8b7c6a10","rootPath":"/x/abc"})");
        // An empty QString is stored as an empty JSON string, not as null, so that row tests a
        // refused slug and not a missing one.
        json.insert(u"slug", c.stored);
        // A refused slug does not make the record unreadable; value() would throw if it did.
        const FileTreeConfig tree = FileTreeConfig::fromJson(json).value.value();
        // Delivers anything still waiting in the event queue, so that an entry posted there is in
        // the store before it is counted.
        QCoreApplication::sendPostedEvents();
        const QList<LogEntry> entries = LogStore::shared().entries();
        EXPECT_EQ(tree.slug, c.kept ? c.stored : stable) << c.stored.toStdString();
        // Fatal on purpose: first() below must not be called on an empty list.
        ASSERT_EQ(entries.size(), c.kept ? 0 : 1) << c.stored.toStdString();
        if (!c.kept) {
            EXPECT_EQ(entries.first().level, LogEntry::Level::warning);
        }
    }
}

} // namespace
