#include "MirelNotesCore/Database/TextCollation.h"

#include <QCoreApplication>
#include <QLocale>
#include <QProcess>

#include <gtest/gtest.h>

#include <vector>

namespace {

struct OrderCase {
    const char* a;
    const char* b;
    std::weak_ordering order;
};

// What every locale the tests run under must give: these run in the test
// program's own locale, and again below under fixed ones.
TEST(TextCollationInLocale, LocalizedStandardOrder)
{
    const QByteArray expected = qgetenv("MIREL_EXPECTED_LANG");
    if (!expected.isEmpty()) {
        ASSERT_EQ(qgetenv("LANG"), expected);
    }
    const TextCollation collation;
    const std::vector<OrderCase> cases{
        {"item 9", "item 10", std::weak_ordering::less},
        {"9", "10", std::weak_ordering::less},
        {"apple", "Banana", std::weak_ordering::less},
        {"\xef\xbc\xa1\x62", "Ac", std::weak_ordering::less}, // a fullwidth A is an A
        {"caf\xc3\xa9", "cafe\xcc\x81", std::weak_ordering::equivalent},
        {"same", "same", std::weak_ordering::equivalent},
    };
    for (const OrderCase& c : cases) {
        const QString a = QString::fromUtf8(c.a);
        const QString b = QString::fromUtf8(c.b);
        EXPECT_EQ(collation.localizedStandardCompare(a, b), c.order) << c.a << " " << c.b;
        EXPECT_EQ(collation.localizedStandardCompare(b, a), 0 <=> c.order) << c.b << " " << c.a;
    }
    // Only equivalent texts compare equivalent; the others get a fixed order.
    for (const auto& [a, b] : std::vector<std::pair<const char*, const char*>>{
             {"Item", "item"}, {"007", "7"}, {"\xef\xbc\xa1", "A"}}) {
        const std::weak_ordering forward = collation.localizedStandardCompare(QString::fromUtf8(a), QString::fromUtf8(b));
        EXPECT_NE(forward, std::weak_ordering::equivalent) << a << " " << b;
        EXPECT_EQ(collation.localizedStandardCompare(QString::fromUtf8(b), QString::fromUtf8(a)), 0 <=> forward);
    }
}

// A sort by keys orders every pair of texts as the direct comparison does:
// digit runs, case, width, composed and decomposed accents, leading zeros,
// characters past U+FFFF and the empty text.
TEST(TextCollationInLocale, KeysOrderAsTheStandardComparison)
{
    const TextCollation collation;
    const char* const texts[] = {"item 9", "item 10", "Item 10", "item 010", "apple", "Banana", "banana",
                                 "\xef\xbc\xa1\x62", "Ac", "caf\xc3\xa9", "cafe\xcc\x81", "Caf\xc3\xa9", "007", "7",
                                 "\xf0\x9f\x98\x80 smile", "\xee\x80\x80 private", "", " ", "- [x] done", "\xc3\x9f", "ss"};
    for (const char* left : texts) {
        for (const char* right : texts) {
            const QString a = QString::fromUtf8(left);
            const QString b = QString::fromUtf8(right);
            EXPECT_EQ(TextCollation::compareKeys(collation.standardKey(a), collation.standardKey(b)),
                      collation.localizedStandardCompare(a, b))
                << left << " / " << right;
        }
    }
}

TEST(TextCollationInLocale, LocalizedCaseInsensitiveOrder)
{
    const TextCollation collation;
    const std::vector<OrderCase> cases{
        {"apple", "Banana", std::weak_ordering::less},
        {"Banana", "cherry", std::weak_ordering::less},
        {"item 10", "item 9", std::weak_ordering::less}, // digits one by one, unlike the standard order
        {"caf\xc3\xa9", "cafe\xcc\x81", std::weak_ordering::equivalent},
        {"plan", "plan", std::weak_ordering::equivalent},
    };
    for (const OrderCase& c : cases) {
        const QString a = QString::fromUtf8(c.a);
        const QString b = QString::fromUtf8(c.b);
        EXPECT_EQ(collation.localizedCaseInsensitiveCompare(a, b), c.order) << c.a << " " << c.b;
        EXPECT_EQ(collation.localizedCaseInsensitiveCompare(b, a), 0 <=> c.order) << c.b << " " << c.a;
    }
    // Texts that differ only in case still get a fixed order.
    const std::weak_ordering forward = collation.localizedCaseInsensitiveCompare(QStringLiteral("Plan"), QStringLiteral("plan"));
    EXPECT_NE(forward, std::weak_ordering::equivalent);
    EXPECT_EQ(collation.localizedCaseInsensitiveCompare(QStringLiteral("plan"), QStringLiteral("Plan")), 0 <=> forward);
}

TEST(TextCollationInLocale, CaseInsensitiveContainment)
{
    const std::vector<std::tuple<const char*, const char*, bool>> cases{
        {"Meeting Notes", "notes", true},
        {"Meeting Notes", "", false},
        {"cafe\xcc\x81 au lait", "CAF\xc3\x89", true},
        {"Stra\xc3\x9f" "e", "SS", false}, // full lower-casing keeps the sharp s
        {"STRASSE", "stra\xc3\x9f" "e", false},
        {"\xc3\x9f", "\xe1\xba\x9e", true}, // the capital sharp s lowers to it
    };
    for (const auto& [text, needle, holds] : cases)
        EXPECT_EQ(TextCollation::localizedCaseInsensitiveContains(QString::fromUtf8(text), QString::fromUtf8(needle)),
                  holds)
            << text << " / " << needle;
}

// The collator follows the locale fixed before the process starts: the C
// locale (where Qt's collator orders neither numbers nor accents) and German.
TEST(TextCollation, SameRulesUnderTheCAndGermanLocales)
{
    for (const char* lang : {"C.UTF-8", "de_DE.UTF-8"}) {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"LC_ALL", "LC_COLLATE", "LC_CTYPE", "LANGUAGE"})
            environment.remove(QString::fromLatin1(name));
        environment.insert(QStringLiteral("LANG"), QString::fromLatin1(lang));
        environment.insert(QStringLiteral("MIREL_EXPECTED_LANG"), QString::fromLatin1(lang));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=TextCollationInLocale.*")});
        ASSERT_TRUE(child.waitForFinished(120000)) << lang;
        const QString output = QString::fromUtf8(child.readAll());
        EXPECT_EQ(child.exitCode(), 0) << lang << "\n" << output.toStdString();
        EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 4 tests"))) << lang << "\n" << output.toStdString();
    }
}

} // namespace
