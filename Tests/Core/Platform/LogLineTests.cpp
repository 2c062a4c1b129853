/*
 * Checks how long texts and addresses are shortened for a log line. A table of texts runs through
 * the cut, which must return a short text whole, or else a start of it followed by a note of its
 * full length, all within the bound. The address test applies the same idea to a URL.
 */
#include "MirelNotesCore/Platform/LogLine.h"

#include <QUrl>
#include <gtest/gtest.h>

#include <vector>

namespace {

struct CutCase {
    const char* name;
    QString text;
    qsizetype maxChars;
    bool kept; // whole
};

TEST(LogLine, CutsTextPastItsBoundAndSaysHowLongItWas)
{
    // Each emoji is two UTF-16 units, so 200 of them count as 400. With a bound of 101, the ending
    // takes 18 units and leaves 83, an odd number: a plain cut there would end on half a pair.
    const QString emoji = QStringLiteral("\U0001F600");
    const std::vector<CutCase> cases{
        {"empty", QString(), 10, true},
        {"at the bound", QString(50, u'a'), 50, true},
        {"one past", QString(51, u'a'), 50, false},
        {"megabytes", QString(2 * 1024 * 1024, u'b'), 300, false},
        {"pairs of surrogates", emoji.repeated(200), 101, false},
    };
    for (const CutCase& c : cases) {
        const QString cut = LogLine::cut(c.text, c.maxChars);
        EXPECT_LE(cut.size(), c.maxChars) << c.name;
        if (c.kept) {
            EXPECT_EQ(cut, c.text) << c.name;
            continue;
        }
        const QString told = QStringLiteral("[%1 characters]").arg(c.text.size());
        EXPECT_TRUE(cut.endsWith(told)) << c.name << ": " << cut.toStdString();
        const QString kept = cut.first(cut.size() - told.size() - 2); // "… " before it
        EXPECT_GT(kept.size(), 0) << c.name;
        EXPECT_TRUE(c.text.startsWith(kept)) << c.name;
        EXPECT_FALSE(kept.back().isHighSurrogate()) << c.name << ": a character split in two";
    }
}

TEST(LogLine, AnAddressOfMegabytesKeepsItsStartWithinAFewHundredCharacters)
{
    // About 1.9 million characters, so only a bounded result can pass.
    const QUrl huge(QStringLiteral("https://example.com/") + QString(1900 * 1024, u'q'));
    const QString shown = LogLine::address(huge);
    EXPECT_LE(shown.size(), LogLine::maxAddressChars);
    EXPECT_TRUE(shown.startsWith(QStringLiteral("https://example.com/qqq"))) << shown.left(40).toStdString();
    const QUrl small(QStringLiteral("mailto:someone@example.com"));
    EXPECT_EQ(LogLine::address(small), small.toDisplayString());
}

} // namespace
