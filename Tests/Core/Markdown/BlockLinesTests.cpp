/*
 * Checks the functions that recognise a single Markdown line as a fence, an underline, a table
 * separator row or a link definition, and the pass that gathers definitions from a whole text. The
 * line tests run tables of cases: each line is wrapped in TextClusters and passed with the range
 * to read, and a null optional stands for a line that is not the construct. The collection tests
 * build multi-line texts and compare the gathered references with a map built by hand. Ranges are
 * half-open offsets in UTF-16 code units.
 */
#include "MirelNotesCore/Markdown/BlockLines.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace MarkdownTokenizer;

namespace {

// A combining mark joins the cluster of the character before it, so "-" followed by this is two
// code units but one cluster, which no longer equals a plain "-".
const QString acute = QStringLiteral("\u0301");

// Expected maps go through the same insert as collected ones, so both treat labels alike: a
// definition written "[A]" can be compared with an entry given here as "a".
LinkReferences refs(const std::vector<std::pair<QString, QString>>& definitions)
{
    LinkReferences result;
    for (const auto& [label, url] : definitions)
        result.insert(label, url);
    return result;
}

TextRange whole(const TextClusters& text)
{
    return {0, text.size()};
}

// A fence takes at most three spaces of indent and at least three marks; four spaces or a tab rule
// it out. The info text is trimmed and is null when nothing follows the marks. A grave accent in
// the info text spoils a grave fence but not a tilde one.
TEST(BlockLines, FenceOpenings)
{
    struct Case {
        QString line;
        std::optional<FenceInfo> fence;
    };
    const std::vector<Case> cases{
        {QStringLiteral("```"), FenceInfo{u'`', 3, std::nullopt}},
        {QStringLiteral("````swift"), FenceInfo{u'`', 4, QStringLiteral("swift")}},
        {QStringLiteral("   ~~~  Two Words  "), FenceInfo{u'~', 3, QStringLiteral("Two Words")}},
        {QStringLiteral("~~~ a`b"), FenceInfo{u'~', 3, QStringLiteral("a`b")}},
        {QStringLiteral("``` a`b"), std::nullopt},
        {QStringLiteral("    ```"), std::nullopt},
        {QStringLiteral("\t```"), std::nullopt},
        {QStringLiteral("``"), std::nullopt},
        {QStringLiteral("   "), std::nullopt},
        {QString(), std::nullopt},
        {QStringLiteral("``") + acute + QStringLiteral("`"), std::nullopt}, // a marked accent is another character
        {QStringLiteral("```") + acute, std::nullopt}, // the third accent carries the mark
    };
    for (const Case& c : cases) {
        const TextClusters text(c.line);
        EXPECT_EQ(parseFenceOpening(whole(text), text), c.fence) << c.line.toStdString();
    }
}

// A closer needs the opener's character, at least the opener's length and nothing but spaces or
// tabs after it. Four marks therefore close a fence of three, while three do not close a fence of
// four.
TEST(BlockLines, ClosingFences)
{
    struct Case {
        QString line;
        char16_t fenceChar;
        qsizetype minLength;
        bool closes;
    };
    const std::vector<Case> cases{
        {QStringLiteral("```"), u'`', 3, true},
        {QStringLiteral("   ````  \t"), u'`', 3, true},
        {QStringLiteral("```"), u'`', 4, false},
        {QStringLiteral("```"), u'~', 3, false},
        {QStringLiteral("``` word"), u'`', 3, false},
        {QStringLiteral("    ```"), u'`', 3, false},
        {QString(), u'`', 3, false},
        {QStringLiteral("  "), u'`', 3, false},
    };
    for (const Case& c : cases) {
        const TextClusters text(c.line);
        EXPECT_EQ(isClosingFence(whole(text), text, c.fenceChar, c.minLength), c.closes) << c.line.toStdString();
    }
}

TEST(BlockLines, SetextUnderlinesAndSeparatorRows)
{
    struct Case {
        QString line;
        // The heading level: 1 for a line of "=", 2 for a line of "-".
        std::optional<int> underline;
        bool separator;
    };
    const std::vector<Case> cases{
        {QStringLiteral("==="), 1, false},
        {QStringLiteral("  -  "), 2, true},
        {QStringLiteral("---"), 2, true},
        {QStringLiteral("- -"), std::nullopt, true},
        {QStringLiteral("=-"), std::nullopt, false},
        {QStringLiteral("|:--|--:|"), std::nullopt, true},
        {QStringLiteral(":-:"), std::nullopt, true},
        {QStringLiteral("|::|"), std::nullopt, false},
        {QStringLiteral("|--\t|--|"), std::nullopt, false},
        {QStringLiteral("|--|x|"), std::nullopt, false},
        {QStringLiteral("   "), std::nullopt, false},
        {QString(), std::nullopt, false},
        {QStringLiteral("-") + acute, std::nullopt, false},
    };
    // Both functions see each line because the answers overlap: "---" is an underline and a
    // separator row at once, so the choice between them falls to the caller. "- -" is only a
    // separator, since an underline must be one unbroken run.
    for (const Case& c : cases) {
        const TextClusters text(c.line);
        EXPECT_EQ(parseSetextUnderline(whole(text), text), c.underline) << c.line.toStdString();
        EXPECT_EQ(isSeparatorRow(whole(text), text), c.separator) << c.line.toStdString();
    }
}

// A line that ends inside a character (a space with a mark on it) holds no
// underline, and nothing past its end is read, also at the end of the text.
TEST(BlockLines, UnderlineOfALineEndingInsideACharacter)
{
    for (const QString& source : {QStringLiteral(" \u0301"), QStringLiteral("\t \u0301"), QStringLiteral(" \u0301=")}) {
        const TextClusters text(source);
        // The line stops just before the mark, so its end splits a cluster: for the first source
        // the line is 0..1 but the cluster 0..2. A scan that steps over whole clusters lands
        // beyond the end without ever equalling it, and in the third source it would then meet a
        // "=".
        const TextRange line{0, source.indexOf(QChar(0x0301))};
        EXPECT_EQ(parseSetextUnderline(line, text), std::nullopt) << source.toStdString();
    }
}

// The label runs to the first "]" and keeps its case, and the colon must follow at once. Leading
// indent and the gap before the destination may hold spaces but no tab. Angle brackets allow
// spaces in the destination, and "<>" still defines, with an empty one; without a closing ">" the
// "<" is ordinary text.
TEST(BlockLines, LinkReferenceDefinitions)
{
    struct Case {
        QString line;
        std::optional<LinkRefDef> def;
    };
    const std::vector<Case> cases{
        {QStringLiteral("[Label]: https://x.org"), LinkRefDef{QStringLiteral("Label"), QStringLiteral("https://x.org")}},
        {QStringLiteral("      [a]:   /u \"title\""), LinkRefDef{QStringLiteral("a"), QStringLiteral("/u")}},
        {QStringLiteral("[a]: <with space> t"), LinkRefDef{QStringLiteral("a"), QStringLiteral("with space")}},
        {QStringLiteral("[a]: <>"), LinkRefDef{QStringLiteral("a"), QString()}},
        {QStringLiteral("[a]: <open"), LinkRefDef{QStringLiteral("a"), QStringLiteral("<open")}},
        {QStringLiteral("[a [b]: /u"), LinkRefDef{QStringLiteral("a [b"), QStringLiteral("/u")}},
        {QStringLiteral("[]: /u"), std::nullopt},
        {QStringLiteral("[a] : /u"), std::nullopt},
        {QStringLiteral("[a]:"), std::nullopt},
        {QStringLiteral("[a]:   "), std::nullopt},
        {QStringLiteral("[a]: \t/u"), std::nullopt},
        {QStringLiteral("\t[a]: /u"), std::nullopt},
        {QStringLiteral("> [a]: /u"), std::nullopt},
        {QStringLiteral("[a"), std::nullopt},
    };
    for (const Case& c : cases) {
        const TextClusters text(c.line);
        EXPECT_EQ(parseLinkRefDef(whole(text), text), c.def) << c.line.toStdString();
    }
}

TEST(BlockLines, CollectLinkRefsSkipsFencesAndLetsLaterDefinitionsWin)
{
    // The fence of four stays open across the line of three, so both inside labels are skipped.
    // "[A]" and "[a]" are one key, which ends up with the later destination.
    const TextClusters text(QStringLiteral("[A]: /first\n"
                                           "````\n"
                                           "[inside]: /no\n"
                                           "```\n"
                                           "[inside2]: /no\n"
                                           "````\n"
                                           "para [b]: /mid\n"
                                           "[b]: /b\n"
                                           "    [c]: /indented\n"
                                           "> [q]: /quoted\n"
                                           "[a]: /second"));
    const LinkReferences expected = refs({{"a", "/second"}, {"b", "/b"}, {"c", "/indented"}});
    EXPECT_EQ(collectLinkRefs(whole(text), text), expected);
}

// Brackets, grave accents and tildes inside a line lead nothing: neither a
// definition nor a fence starts or ends there.
TEST(BlockLines, CollectLinkRefsHeedsOnlyWhatLeadsALine)
{
    // Had "text ```" opened a fence, [f] would be lost; had "not ~~~ a closer" ended one, [e]
    // would be lost, because "   ~~~~" would then open a new fence.
    const TextClusters text(QStringLiteral("a `code` and [x]: /no here\n"
                                           "[d]: /d\n"
                                           "~~~\n"
                                           "[in]: /no\n"
                                           "not ~~~ a closer [in2]: /no\n"
                                           "   ~~~~\n"
                                           "  [e]: /e\n"
                                           "text ```\n"
                                           "[f]: /f"));
    EXPECT_EQ(collectLinkRefs(whole(text), text), refs({{"d", "/d"}, {"e", "/e"}, {"f", "/f"}}));
}

// The collection names the lines that define, whether it reads the text or
// a line table: those outside fences that lead with a definition, and only
// with their whole range. Asked in order, each of those is found and no other
// line; asked behind the last one asked, nothing is.
TEST(BlockLines, CollectLinkRefsNamesTheLinesThatDefine)
{
    const QStringList lines{"[A]: /first", "````", "[inside]: /no", "```", "[inside2]: /no", "````", "para [b]: /mid",
                            "[b]: /b", "    [c]: /indented", "> [q]: /quoted", "[a]: /second", "[a]: <x y>", "[b]:"};
    // Runs parallel to lines. A definition that is later overridden still counts as defining, so
    // all three lines for "a" are true; "[b]:" has no destination, so it is false and leaves /b in
    // place.
    const std::vector<bool> defines{true, false, false, false, false, false, false, true, true, false, true, true, false};
    const TextClusters text(lines.join(u'\n'));
    std::vector<TextRange> ranges;
    for (qsizetype start = 0; const QString& line : lines) {
        ranges.push_back({start, start + line.size()});
        // The extra one skips the line feed put in by join: the first line is 0..11, so the second
        // starts at 12.
        start += line.size() + 1;
    }
    LineTable table(whole(text), text);
    for (const bool fromTable : {false, true}) {
        // Made anew for each pass, because the lookups below move forward through it and cannot be
        // started over.
        DefinitionLines found;
        const LinkReferences collected
            = fromTable ? collectLinkRefs(*table.allWithin(100), text, &found) : collectLinkRefs(whole(text), text, &found);
        EXPECT_EQ(collected, refs({{"a", "x y"}, {"b", "/b"}, {"c", "/indented"}}));
        for (size_t i = 0; i < ranges.size(); ++i) {
            // The range one unit short is asked first, so this also shows that a miss at the same
            // start does not use up the answer for the full range.
            EXPECT_FALSE(found.holds({ranges[i].start, ranges[i].end - 1})) << fromTable << " " << i;
            EXPECT_EQ(found.holds(ranges[i]), defines[i]) << fromTable << " " << i;
        }
        // This line was found at the start of the loop; it is refused now only because later lines
        // have been asked since.
        EXPECT_FALSE(found.holds(ranges[0])) << fromTable;
    }
}

TEST(BlockLines, CollectLinkRefsReadsOnlyItsSlice)
{
    const TextClusters text(QStringLiteral("[a]: /a\n[b]: /b\n[c]: /c"));
    // The range 8..15 is exactly the second line: the first takes 0..7 and its line feed is at 7.
    EXPECT_EQ(collectLinkRefs({8, 15}, text), refs({{"b", "/b"}}));
}

// CR LF forms a single cluster that differs from a lone line feed, so the text is one line. The
// destination ends at the pair, and [b] does not lead a line.
TEST(BlockLines, CrLfIsNoLineBreak)
{
    const TextClusters text(QStringLiteral("[a]: /a\r\n[b]: /b"));
    EXPECT_EQ(collectLinkRefs(whole(text), text), refs({{"a", "/a"}}));
}

} // namespace
