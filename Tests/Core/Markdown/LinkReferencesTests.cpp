#include "MirelNotesCore/Markdown/LinkReferences.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

TEST(LinkReferences, LabelsMatchIgnoringCaseAndComposition)
{
    LinkReferences refs;
    refs.insert(QStringLiteral("Caf\u00E9 Notes"), QStringLiteral("u1"));
    const std::vector<std::pair<QString, std::optional<QString>>> cases{
        {QStringLiteral("caf\u00E9 notes"), QStringLiteral("u1")},
        {QStringLiteral("CAFE\u0301 NOTES"), QStringLiteral("u1")}, // decomposed accent
        {QStringLiteral("CAF\u00C9 NOTES"), QStringLiteral("u1")},
        {QStringLiteral("cafe notes"), std::nullopt},
        {QStringLiteral("caf\u00E9 notes "), std::nullopt},
        {QString(), std::nullopt},
    };
    for (const auto& [label, url] : cases)
        EXPECT_EQ(refs.url(label), url) << label.toStdString();
}

// ASCII labels take a shorter road to their key; every label must still get
// the key of full lower-casing and NFC, so ASCII and non-ASCII spellings of
// one label meet.
TEST(LinkReferences, KeysAreTheLowerCasedComposedLabel)
{
    const QStringList labels{
        QStringLiteral("Node.js API [v20] @ 2024 ~ZZ_aa-09"),
        QStringLiteral("`fs.readFile()`"),
        QString(),
        QStringLiteral("Stra\u00DFe"),
        QStringLiteral("\u0130stanbul"),
        QStringLiteral("E\u0301COLE"),
        QStringLiteral("\u03A3\u039F\u03A3"),
    };
    for (const QString& label : labels) {
        EXPECT_EQ(LinkReferences::key(label), label.toLower().normalized(QString::NormalizationForm_C))
            << label.toStdString();
    }
    LinkReferences refs;
    refs.insert(QStringLiteral("MiXeD @[Case]"), QStringLiteral("u"));
    EXPECT_EQ(refs.url(QStringLiteral("mixed @[case]")), QStringLiteral("u"));
    EXPECT_EQ(refs.url(QStringLiteral("MIXED @{CASE}")), std::nullopt);
}

TEST(LinkReferences, ALaterDefinitionReplacesTheEarlier)
{
    LinkReferences refs;
    refs.insert(QStringLiteral("Ref"), QStringLiteral("first"));
    refs.insert(QStringLiteral("REF"), QStringLiteral("second"));
    EXPECT_EQ(refs.size(), 1);
    EXPECT_EQ(refs.url(QStringLiteral("ref")), QStringLiteral("second"));
}

TEST(LinkReferences, LongLabelsStillMatchWhenTheyComposeToAKey)
{
    // Three marks compose with alpha into one code unit, so a label four
    // times longer than the key still names it.
    LinkReferences refs;
    refs.insert(QStringLiteral("\u1F87"), QStringLiteral("u"));
    EXPECT_EQ(refs.url(QStringLiteral("\u03B1\u0314\u0342\u0345")), QStringLiteral("u"));
    EXPECT_EQ(refs.url(QString(5, u'a')), std::nullopt);
    EXPECT_EQ(LinkReferences().url(QStringLiteral("a")), std::nullopt);
}

// Thousands of definitions grow the table many times over; every one must
// still be found, a redefinition must win however often it is repeated, and
// two maps of the same definitions must be equal whatever their order.
TEST(LinkReferences, ManyDefinitionsKeepEveryLabel)
{
    constexpr int count = 5000;
    LinkReferences forward;
    LinkReferences backward;
    for (int i = 0; i < count; ++i) {
        forward.insert(QStringLiteral("Label %1").arg(i), QStringLiteral("u%1").arg(i));
        backward.insert(QStringLiteral("label %1").arg(count - 1 - i), QStringLiteral("u%1").arg(count - 1 - i));
    }
    forward.insert(QStringLiteral("LABEL 7"), QStringLiteral("again"));
    forward.insert(QStringLiteral("label 7"), QStringLiteral("again"));
    forward.insert(QStringLiteral("label 9"), QString());
    EXPECT_EQ(forward.size(), count);
    for (int i = 0; i < count; ++i) {
        const QString expected = i == 7 ? QStringLiteral("again") : i == 9 ? QString() : QStringLiteral("u%1").arg(i);
        ASSERT_EQ(forward.url(QStringLiteral("LABEL %1").arg(i)), expected) << i;
        ASSERT_EQ(backward.url(QStringLiteral("label %1").arg(i)), QStringLiteral("u%1").arg(i)) << i;
    }
    EXPECT_EQ(forward.url(QStringLiteral("label %1").arg(count)), std::nullopt);
    EXPECT_FALSE(forward == backward);
    backward.insert(QStringLiteral("label 7"), QStringLiteral("again"));
    backward.insert(QStringLiteral("label 9"), QString());
    EXPECT_TRUE(forward == backward);
    EXPECT_TRUE(backward == forward);
    backward.insert(QStringLiteral("label 5000"), QStringLiteral("u5000"));
    EXPECT_FALSE(forward == backward);
    EXPECT_FALSE(backward == forward);
    EXPECT_TRUE(LinkReferences() == LinkReferences());
    EXPECT_FALSE(LinkReferences() == forward);
}

// A long list is entered in the order of the table's slots rather than the
// text's; the result must still be the text's order: the last definition of
// a key wins, wherever its copies lie, in ASCII and non-ASCII spellings.
TEST(LinkReferences, AListEntersAsEachInTurn)
{
    std::vector<QString> labels;
    std::vector<QString> urls;
    for (int i = 0; i < 12000; ++i) {
        const int label = i % 7 == 0 ? i / 3 : i;
        labels.push_back(i % 5 == 0 ? QStringLiteral("LABEL \u00C9%1").arg(label) : QStringLiteral("Label %1").arg(label));
        urls.push_back(QStringLiteral("u%1").arg(i % 11 == 0 ? 0 : i));
    }
    labels.push_back(QStringLiteral("label \u0065\u0301%1").arg(10)); // the decomposed spelling of an earlier key
    urls.push_back(QStringLiteral("decomposed"));
    for (const size_t count : {size_t(0), size_t(3), size_t(4095), size_t(4096), labels.size()}) {
        LinkReferences oneByOne;
        std::vector<LinkReferences::Definition> definitions;
        for (size_t i = 0; i < count; ++i) {
            oneByOne.insert(labels[i], urls[i]);
            definitions.push_back({labels[i], urls[i]});
        }
        LinkReferences all;
        all.insertAll(definitions);
        EXPECT_EQ(all.size(), oneByOne.size()) << count;
        EXPECT_TRUE(all == oneByOne) << count;
        for (size_t i = 0; i < count; ++i)
            ASSERT_EQ(all.url(labels[i]), oneByOne.url(labels[i])) << count << " " << i;
    }
}

// The URLs of a long list share one buffer; each must still behave as a
// string of its own: null-terminated, alive after the map is gone, and
// changed without changing any other.
TEST(LinkReferences, URLsOfAListAreStringsOfTheirOwn)
{
    std::vector<QString> urls;
    std::vector<LinkReferences::Definition> definitions;
    for (int i = 0; i < 6000; ++i)
        urls.push_back(i % 3 == 0 ? QString() : QStringLiteral("https://e.org/%1").arg(i));
    for (int i = 0; i < 6000; ++i)
        definitions.push_back({u"ref", urls[size_t(i)]}); // a label defined again and again keeps its last URL
    const std::vector<QString> labels{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("\u00C9")};
    for (size_t i = 0; i < labels.size(); ++i)
        definitions.push_back({labels[i], urls[i + 1]});
    std::vector<QString> found;
    {
        LinkReferences refs;
        refs.insertAll(definitions);
        for (const QString& label : {QStringLiteral("ref"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("\u00E9")})
            found.push_back(refs.url(label).value_or(QStringLiteral("none")));
    }
    const std::vector<QString> expected{urls[5999], urls[1], urls[2], urls[3]};
    ASSERT_EQ(found, expected);
    for (const QString& url : found)
        EXPECT_EQ(url.utf16()[url.size()], 0) << url.toStdString();
    found[1].append(QStringLiteral("/more"));
    found[2][0] = u'H';
    EXPECT_EQ(found[1], urls[1] + QStringLiteral("/more"));
    EXPECT_EQ(found[2], QStringLiteral("H") + urls[2].mid(1));
    EXPECT_EQ(found[3], urls[3]);
    EXPECT_EQ(found[0], urls[5999]);
}

} // namespace
