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

} // namespace
