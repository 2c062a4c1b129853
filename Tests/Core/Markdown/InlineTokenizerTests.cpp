#include "InlineOracle.h"
#include "SpanChecks.h"

#include "MirelNotesCore/Markdown/MarkdownTokenizer.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <thread>

namespace {

struct Case {
    QString input;
    QString expected; // SpanChecks::describe of the spans over the whole input
};

struct Reference {
    QString label;
    QString url;
};

const std::vector<Reference> defaultReferences{
    {"r", "R"}, {"t", "T"}, {"a", "A"}, {QStringLiteral("\u00E9"), "E"}, {"[", "B"}};

LinkReferences referenceMap(const std::vector<Reference>& references)
{
    LinkReferences map;
    for (const Reference& reference : references)
        map.insert(reference.label, reference.url);
    return map;
}

QHash<QString, QString> oracleMap(const std::vector<Reference>& references)
{
    QHash<QString, QString> map;
    for (const Reference& reference : references)
        map.insert(LinkReferences::key(reference.label), reference.url);
    return map;
}

// Tokenizes slice of input with the real scan, checks the invariants and
// that the slow transcription agrees, and returns the spans' text form.
QString tokenize(const QString& input, std::optional<TextRange> slice = std::nullopt,
                 const std::vector<Reference>& references = defaultReferences)
{
    const TextClusters text(input);
    const TextRange range = slice.value_or(TextRange{0, text.size()});
    const std::vector<Span> spans = MarkdownTokenizer::tokenizeInline(range, text, referenceMap(references));
    if (auto broken = SpanChecks::findBreak(spans, range, text))
        ADD_FAILURE() << broken->toStdString() << " in " << input.toStdString();
    const std::vector<Span> expected = InlineOracle::tokenizeInline(range, text, oracleMap(references));
    EXPECT_EQ(SpanChecks::describe(spans), SpanChecks::describe(expected)) << "oracle differs on " << input.toStdString();
    return SpanChecks::describe(spans);
}

void expectCases(const std::vector<Case>& cases)
{
    for (const Case& c : cases)
        EXPECT_EQ(tokenize(c.input), c.expected) << "input: " << c.input.toStdString();
}

TEST(InlineTokenizer, PlainWordsYieldNothing)
{
    expectCases({
        {"", ""},
        {"just some plain words, nothing else", ""},
        {"a\\", ""},
        {"1 + 2 = 3 - 4", ""},
    });
}

TEST(InlineTokenizer, Escapes)
{
    expectCases({
        {"\\*a*", ""},
        {"*a\\*", ""},
        {"\\\\*a*", "italic 2..5"},
        {"\\a*b*", "italic 2..5"},
        {"\\[x](y)", ""},
        {"\\`a`", ""},
        {"**a\\**", "italic 1..6"},
        {"\\:smile:", ""},
        {"\\\\:smile:", "emoji \"smile\" - 2..9"},
    });
}

TEST(InlineTokenizer, CodeRuns)
{
    expectCases({
        {"`a`", "inlineCode 0..3"},
        {"``a`b``", "inlineCode 0..7"},
        {"`a``b`", "inlineCode 0..6"},
        {"``a`", ""},
        {"`*b*", "italic 1..4"},
        {"`\\`a`", "inlineCode 0..3"},
        {"a```", ""},
        {"`a` and ``**b**``", "inlineCode 0..3; inlineCode 8..17"},
        {"```a`` b```", "inlineCode 0..11"},
    });
}

// An opening run pairs with the next run of its own length only: runs of
// other lengths between, none of its length left after it, runs of its
// length only before it, escaped openers and runs past the inner text of an
// emphasis.
TEST(InlineTokenizer, CodeRunsPairByLength)
{
    expectCases({
        {"``a`b```c``", "inlineCode 0..11"},
        {"``a`b```c`", "inlineCode 3..10"},
        {"`a``b", ""},
        {"``a`` ``b", "inlineCode 0..5"},
        {"``a`` `b``", "inlineCode 0..5"},
        {"`````a`````", "inlineCode 0..11"},
        {"````a```b``c`d`", "inlineCode 12..15"},
        {"a` ``b``", "inlineCode 3..8"},
        {"\\``a`", "inlineCode 2..5"},
        {"\\```a``", "inlineCode 2..7"},
        {"*a `b* c`", "italic 0..6"},
        {"``a``a``a``a", "inlineCode 0..5; inlineCode 6..11"},
    });
}

TEST(InlineTokenizer, WikiEmbedsAndLinks)
{
    expectCases({
        {"[[Note]]", "wikilink \"Note\" 0..8"},
        {"[[]]", "wikilink \"\" 0..4"},
        {"[[a\nb]]", "wikilink \"a\nb\" 0..7"},
        {"![[img.png|400]]", "wikiImage \"img.png|400\" 0..16"},
        {"[[a|alias#h]]", "wikilink \"a|alias#h\" 0..13"},
        {"[[a]", "link \"A\" 1..4"},
        {"![[x", ""},
        {"[[a]]]", "wikilink \"a\" 0..5"},
    });
}

TEST(InlineTokenizer, Links)
{
    expectCases({
        {"[t](http://a.b)", "link \"http://a.b\" 0..15"},
        {"[t](<a b> \"T\")", "link \"a b\" 0..14"},
        {"[t](<a b>)", "link \"a b\" 0..10"},
        {"[t](u 'T')", "link \"u\" 0..10"},
        {"[t](u \"T\")", "link \"u\" 0..10"},
        {"[t](u \"T)", "link \"u \"T\" 0..9"},
        {"[t](u (T))", "link \"u (T)\" 0..10"},
        {"[t](a(b)c)", "link \"a(b)c\" 0..10"},
        {"[t](  u  )", "link \"u\" 0..10"},
        {"[t](<u> x)", ""},
        {"[t](u", ""},
        {"[t](<u", ""},
        {"[x][r]", "link \"R\" 0..6"},
        {"[t][]", "link \"T\" 0..5"},
        {"[t]", "link \"T\" 0..3"},
        {"[T] and [R]", "link \"T\" 0..3; link \"R\" 8..11"},
        {"[t][zz]", "link \"T\" 0..3"},
        {"[q][zz]", ""},
        {"[e\u0301]", "link \"E\" 0..4"},
        {"[a [b] c](u)", "link \"u\" 0..12"},
        {"[a \\] b](u)", "link \"u\" 0..11"},
        {"[a]b", "link \"A\" 0..3"},
        {"![alt](u.png)", "image \"u.png\" \"alt\" 0..13"},
        {"![a][r]", "image \"R\" \"a\" 0..7"},
        {"![no](", ""},
        {"[*a*](u)", "link \"u\" 0..8"},
    });
}

TEST(InlineTokenizer, CheckboxVersusLink)
{
    expectCases({
        {"[x] task", "checkbox checked 0..3"},
        {"[X]", "checkbox checked 0..3"},
        {"[ ]", "checkbox unchecked 0..3"},
        {"[-] ", "checkbox indeterminate 0..3"},
        {"[x](u)", "link \"u\" 0..6"},
        {"[x][r]", "link \"R\" 0..6"},
        {"[x][q]", ""},
        {"[y]", ""},
    });
}

// Every construct that starts with "[" needs a "]" within the slice being
// scanned, the inner text of an emphasis included: a "]" past that limit,
// or behind the position, opens nothing.
TEST(InlineTokenizer, BracketsNeedACloserAheadWithinTheSlice)
{
    expectCases({
        {"*[a* b]", "italic 0..4"},
        {"**[a** ]", "bold 0..6"},
        {"[a] [t", "link \"A\" 0..3"},
        {"[a [t]", "link \"T\" 3..6"},
        {"[a\\]", ""},
        {"[ \\]", ""},
        {"![a]", "image \"A\" \"a\" 0..4"},
        {"*[x]* [ ]", "italic 0..5 {checkbox checked 1..4}; checkbox unchecked 6..9"},
        {"a] [[b", ""},
    });
    EXPECT_EQ(tokenize("[t] x", TextRange{0, 2}), "");
    EXPECT_EQ(tokenize("[t] x", TextRange{0, 3}), "link \"T\" 0..3");
}

TEST(InlineTokenizer, AngleAutolinks)
{
    expectCases({
        {"<https://a.b>", "autoURL \"https://a.b\" 0..13"},
        {"<me@x.y>", "autoURL \"mailto:me@x.y\" 0..8"},
        {"<@x>", ""},
        {"<>", ""},
        {"<a\nb://>", ""},
        {"<a\r\nb://>", "autoURL \"a\r\nb://\" 0..9"},
        {"<abc>", ""},
        {"<a <b://c>", "autoURL \"a <b://c\" 0..10"},
    });
}

// Each "<" closes at the first ">" after it, unless a line feed comes first:
// many "<" on a line or on lines of their own, some without a ">" ahead.
TEST(InlineTokenizer, AngleAutolinksAmongOtherAngles)
{
    expectCases({
        {"<x\n<h://y>", "autoURL \"h://y\" 3..10"},
        {"<a>\n<b://c>", "autoURL \"b://c\" 4..11"},
        {"<>\n<a://b> <c>", "autoURL \"a://b\" 3..10"},
        {"<a <b://c> <d://e>", "autoURL \"a <b://c\" 0..10; autoURL \"d://e\" 11..18"},
        {"<<a://b>", "autoURL \"<a://b\" 0..8"},
        {"<\u00e9\n<a://b>", "autoURL \"a://b\" 3..10"},
        {"<\r\n<a://b>", "autoURL \"\r\n<a://b\" 0..10"},
        {"<a\n<b\n<c", ""},
        {"x <y> <z:/w> <", ""},
    });
}

// Short addresses are read where they stand and long ones found through the
// index: both give the same autolinks, at every length, with the marks at
// either end of the address, after another "<" and before another ">".
TEST(InlineTokenizer, AngleAutolinksOfEveryLength)
{
    for (int length = 0; length <= 40; ++length) {
        const QString filler(length, u'a');
        const QString url = filler + "://b";
        const QString mail = "x@" + filler;
        expectCases({
            {"<" + url + ">", QString("autoURL \"%1\" 0..%2").arg(url).arg(url.size() + 2)},
            {"<" + mail + "> >", QString("autoURL \"mailto:%1\" 0..%2").arg(mail).arg(mail.size() + 2)},
            {"<<" + filler + "b://>", QString("autoURL \"<%1b://\" 0..%2").arg(filler).arg(length + 7)},
            {"<@" + filler + ">", ""},
            {"<" + filler + ":/b>", ""},
            {"<" + filler + "\n://>", ""},
        });
    }
}

TEST(InlineTokenizer, Emphasis)
{
    expectCases({
        {"**bold**", "bold 0..8"},
        {"***bi***", "boldItalic 0..8"},
        {"*it*", "italic 0..4"},
        {"__b__", "bold 0..5"},
        {"_i_", "italic 0..3"},
        {"snake_case_word", ""},
        {"a*b*c", "italic 1..4"},
        {"** a**", ""},
        {"* a*", ""},
        {"*a *", "italic 0..4"},
        {"***a*", "italic 2..5"},
        {"***a**", "bold 0..6"},
        {"*a **b** c*", "italic 0..11 {bold 3..8}"},
        {"**a *b* c**", "bold 0..11 {italic 4..7}"},
        {"x_a_", "italic 1..4"},
        {"_a_x", "italic 0..3"},
        {"x__a__y", ""},
        {"x___a___y", "boldItalic 1..8"},
        {"__init__", "bold 0..8"},
        {"*a**b*", "italic 0..6"},
        {"**", ""},
        {"*\n*", ""},
    });
}

TEST(InlineTokenizer, StrikethroughAndHighlight)
{
    expectCases({
        {"~~a~~", "strikethrough 0..5"},
        {"==a==", "highlight 0..5"},
        {"~~ a~~", ""},
        {"~~a ~~", ""},
        {"~~~~", ""},
        {"~~a\\~~", "strikethrough 0..6"},
        {"~~**a**~~", "strikethrough 0..9"},
        {"==a [t](u)==", "highlight 0..12"},
        {"~~a", ""},
        // Inside a run of four or more the first closer leaves nothing inside;
        // the run's last pair but one opens a span that a later pair closes.
        {"====a==", "highlight 1..7"},
        {"~~~~~a~~", "strikethrough 2..8"},
        {"========", ""},
        {"~~~~ ~~", ""},
    });
}

TEST(InlineTokenizer, WebAddresses)
{
    expectCases({
        {"see www.a.com. Next", "autoURL \"www.a.com\" 4..13"},
        {"xwww.a.com", ""},
        {"1www.a.com", ""},
        {"(https://a.b/c_(d))", "autoURL \"https://a.b/c_(d)\" 1..18"},
        {"http://a.b).", "autoURL \"http://a.b\" 0..10"},
        {"http://a.b.)", "autoURL \"http://a.b.\" 0..11"},
        {"https://", "autoURL \"https://\" 0..8"},
        {"http://a.b/?q=\"x\"!", "autoURL \"http://a.b/?q=\"x\" 0..16"},
        {"www.a.com\u00A0b", "autoURL \"www.a.com\" 0..9"},
        {"http://a https://b www.c", "autoURL \"http://a\" 0..8; autoURL \"https://b\" 9..18; autoURL \"www.c\" 19..24"},
        {"www.a.,;:!?'\"", "autoURL \"www.a\" 0..5"},
        {"http:/a htt ww.a", ""},
    });
}

TEST(InlineTokenizer, EmailAddresses)
{
    expectCases({
        {"me@x.org", "autoURL \"mailto:me@x.org\" 0..8"},
        {"a.b+c@d-e.f", "autoURL \"mailto:a.b+c@d-e.f\" 0..11"},
        {"me@xorg", ""},
        {"me@x.org-", ""},
        {"me@.org", ""},
        {"@x.y", ""},
        {"j\u00F6rg@ex\u00E4mple.de", "autoURL \"mailto:j\u00F6rg@ex\u00E4mple.de\" 0..15"},
        {"\u0663@x.y", "autoURL \"mailto:\u0663@x.y\" 0..5"},
        {"a%b@x.y", "autoURL \"mailto:a%b@x.y\" 0..7"},
        {"%a@x.y", "autoURL \"mailto:a@x.y\" 1..6"},
        {"mail me@x.y.", ""},
        {"mail me@x.y", "autoURL \"mailto:me@x.y\" 5..11"},
        // The domain needs a dot of its own, not one after it or in the next address.
        {"a@b@c.d", "autoURL \"mailto:b@c.d\" 2..7"},
        {"a@b c.d", ""},
        {"a@b-c@d.e", "autoURL \"mailto:b-c@d.e\" 2..9"},
        {"x@a*b.c*", "italic 3..8"},
        {"a@b\u0301.c", "autoURL \"mailto:a@b\u0301.c\" 0..6"},
        {"a@b.\u0301c", ""},
        {"@a@b.c@", "autoURL \"mailto:a@b.c\" 1..6"},
    });
}

// Inside a long word, "h" and "w" open a web address only where its whole
// literal starts ("http://" anywhere, "www." after no letter or digit), and
// each "@" ends an e-mail address only with a local part and a dotted
// domain around it; the rest of the word is passed.
TEST(InlineTokenizer, WebAddressesAndEmailAddressesInsideLongWords)
{
    const QString w40(40, u'w');
    expectCases({
        {w40, ""},
        {w40 + ".a.b", ""},
        {w40 + " www.a", "autoURL \"www.a\" 41..46"},
        {"x " + w40.left(3) + ".a", "autoURL \"www.a\" 2..7"},
        {w40 + "@a.b", "autoURL \"mailto:" + w40 + "@a.b\" 0..44"},
        {w40 + "@ab", ""},
        {QString("ht").repeated(20) + "tp://a", "autoURL \"http://a\" 38..46"},
        {QString("ht").repeated(20) + "tps://a b", "autoURL \"https://a\" 38..47"},
        {QString("htt").repeated(15) + "p:/a", ""},
        {QString(30, u'h') + "ttp://a", "autoURL \"http://a\" 29..37"},
        {QString("a@").repeated(20) + "b.c", "autoURL \"mailto:a@b.c\" 38..43"},
        {QString("a@").repeated(20), ""},
        {QString("@h-").repeated(15) + ".x", "autoURL \"mailto:h-@h-.x\" 40..47"},
        {QString("@h-").repeated(15) + "_x", ""},
        {QString("@h-").repeated(15) + "@x.y", "autoURL \"mailto:h-@x.y\" 43..49"},
        {QString(".-@").repeated(15) + "a.b", "autoURL \"mailto:.-@a.b\" 42..48"},
        {QString("ww@").repeated(15) + "w.ww", "autoURL \"mailto:ww@w.ww\" 42..49"},
        {QString("1@\n").repeated(15) + "1@a.b", "autoURL \"mailto:1@a.b\" 45..50"},
        {w40 + QStringLiteral("\u00E9 www.a"), "autoURL \"www.a\" 42..47"},
        {QStringLiteral("\u00E9") + QString("ht").repeated(20) + "tp://a", "autoURL \"http://a\" 39..47"},
        {QStringLiteral("\u00E9") + w40 + "@a.b", "autoURL \"mailto:\u00E9" + w40 + "@a.b\" 0..45"},
    });
}

// An "@" ends an address only where a letter or digit starts its domain
// and a "." lies within it; the text before any other "@" is passed, in
// short slices and long ones, before and after an "@" that does end one.
// Only the domain's last character depends on where the slice ends.
TEST(InlineTokenizer, AnAtSignWithoutADomainEndsNoAddress)
{
    expectCases({
        {"a@", ""},
        {"a@ b.c", ""},
        {"a@-b.c", ""},
        {"a@.b", ""},
        {"a@_b.c", ""},
        {"a@\nb.c", ""},
        {"a@b.c", "autoURL \"mailto:a@b.c\" 0..5"},
        {"a@1.b", "autoURL \"mailto:a@1.b\" 0..5"},
        {QStringLiteral("a@\u00E9.b"), "autoURL \"mailto:a@\u00E9.b\" 0..5"},
        {QString("a@b ").repeated(10) + "c@d.e", "autoURL \"mailto:c@d.e\" 40..45"},
        {"c@d.e " + QString("a@b ").repeated(10), "autoURL \"mailto:c@d.e\" 0..5"},
        {QString(20, u'@') + "a.b", ""},
        {"a" + QString(20, u'@') + "b.c", ""},
        {QString("a@b-").repeated(8) + ".c", "autoURL \"mailto:b-a@b-.c\" 26..34"},
        {QStringLiteral("a@b.\u0301c ").repeated(5), ""},
    });
    const QString trailingDot = QString(20, u'x') + " a@b.c.";
    EXPECT_EQ(tokenize(trailingDot), "");
    EXPECT_EQ(tokenize(trailingDot, TextRange{0, trailingDot.size() - 1}), "autoURL \"mailto:a@b.c\" 21..26");
}

// A run of one or two "_" with a letter before it opens no emphasis when its
// closer, the first run of the same length, has a letter after it. The
// second "_" of such a pair has no letter before it: it still opens on a
// single closer ahead, and it starts an e-mail address where an address
// ended at the letter before the pair, so that no earlier position of the
// word was tried.
TEST(InlineTokenizer, UnderscoresBetweenLetters)
{
    const QString letters32 = "abcdefghijklmnopqrstuvwxyzabcdef";
    expectCases({
        {"a_b_c", ""},
        {"a__b__c", ""},
        {"a_b_1", "italic 1..4"},
        {"a_b_ c", "italic 1..4"},
        {"a__b__1", "bold 1..6"},
        {"a___b___c", "boldItalic 1..8"},
        {"a_b__c_d", "italic 4..7"},
        {"a__b_c__d", "italic 2..5"},
        {"a_b\\_c_", "italic 1..7"},
        {"a_b__c_ d", "italic 1..7"},
        {"a__b_c__ d", "bold 1..8"},
        {"a____b_ c", "italic 4..7"},
        {"a____b__ c", "bold 2..8"},
        {"a__b__c_", "italic 2..8"},
        {"a__b__c _d_", "italic 2..9"},
        {"x_" + letters32 + "_y_", "italic 34..37"},
        {"x_" + letters32 + "g_y", ""},
        {"a__b__c@d.e", "autoURL \"mailto:a__b__c@d.e\" 0..11"},
        {"x@a.bc_d_e@f.g", "autoURL \"mailto:x@a.bc\" 0..6; autoURL \"mailto:d_e@f.g\" 7..14"},
        {"x@a.bc__d__e@f.g", "autoURL \"mailto:x@a.bc\" 0..6; autoURL \"mailto:_d__e@f.g\" 7..16"},
        {"x@a.bc__d__e", "autoURL \"mailto:x@a.bc\" 0..6"},
    });
}

TEST(InlineTokenizer, EmojiShortcodes)
{
    expectCases({
        {":smile:", "emoji \"smile\" - 0..7"},
        {":SMILE:", "emoji \"SMILE\" - 0..7"},
        {":smile|32:", "emoji \"smile\" 32 0..10"},
        {":smile|abc:", "emoji \"smile\" - 0..11"},
        {":smile|:", "emoji \"smile\" - 0..8"},
        {":smile|-7:", "emoji \"smile\" -7 0..10"},
        {":smile|+7:", "emoji \"smile\" 7 0..10"},
        {":smile|9223372036854775807:", "emoji \"smile\" 9223372036854775807 0..27"},
        {":smile|9223372036854775808:", "emoji \"smile\" - 0..27"},
        {":smile|99999999999999999999:", "emoji \"smile\" - 0..28"},
        // A size is digits alone: no white space around them, no line break after.
        {":smile|2\n:", "emoji \"smile\" - 0..10"},
        {":smile| 2:", "emoji \"smile\" - 0..10"},
        {":smile|2 :", "emoji \"smile\" - 0..10"},
        {":nope:", ""},
        {":100:", ""},
        {":+1: :-1:", "emoji \"+1\" - 0..4; emoji \"-1\" - 5..9"},
        {"a:smile:b", "emoji \"smile\" - 1..8"},
        {":smile::smile:", "emoji \"smile\" - 0..7; emoji \"smile\" - 7..14"},
        {": smile:", ""},
        {":x:smile:", "emoji \"x\" - 0..3"},
        {":caf\u00E9:", ""},
        {":\u212Aey:", "emoji \"\u212Aey\" - 0..5"},
        {":" + QString(60, u'a') + ":", ""},
        // The name ends at its first character that no name holds; a size
        // runs from a "|" after a shortcode to the next colon, wherever it is.
        {"::smile:", "emoji \"smile\" - 1..8"},
        {":smile::SMILE::smile::x:", "emoji \"smile\" - 0..7; emoji \"SMILE\" - 7..14; emoji \"smile\" - 14..21; emoji \"x\" - 21..24"},
        {":x|:smile:", "emoji \"x\" - 0..4"},
        {":nope|3:smile:", "emoji \"smile\" - 7..14"},
        {":smile|2", ""},
        {":smile|1 2 3 a:", "emoji \"smile\" - 0..15"},
        {":smile|12|3:", "emoji \"smile\" - 0..12"},
        {":sm ile:", ""},
        {":sm.ile:x:", "emoji \"x\" - 7..10"},
        {"*:smile*:", "italic 0..8"},
        {"*:x|*:", "italic 0..5"},
        {":SmIlE|4:", "emoji \"SmIlE\" 4 0..9"},
        // U+0130 lower-cases to "i" and a combining dot, which no name holds.
        {":\u0130mp:", ""},
        {":\u212Aey|7:", "emoji \"\u212Aey\" 7 0..7"},
        {":\U0001D400:", ""},
        // The characters of a name that is no shortcode start what they would
        // anywhere else: an emphasis, a web address, an e-mail address after
        // the name, and the next name at its closing colon.
        {":b_c_:", "italic 2..5"},
        {":ab_c_d:", ""},
        {":ahttp://a.b:", "autoURL \"http://a.b\" 2..12"},
        {":xhttps://a.b c", "autoURL \"https://a.b\" 2..13"},
        {":w:www.a.b", "autoURL \"www.a.b\" 3..10"},
        {":ab:c@d.ef", "autoURL \"mailto:c@d.ef\" 4..10"},
        {":a+b-c:d@e.fg", "autoURL \"mailto:d@e.fg\" 7..13"},
        {":nope:x:", "emoji \"x\" - 5..8"},
        {":h:h:h:x:h:", "emoji \"x\" - 6..9"},
        {":nope:*a*:", "italic 6..9"},
    });
}

TEST(InlineTokenizer, CharactersAreGraphemeClusters)
{
    const QString acute = QStringLiteral("\u0301");
    expectCases({
        {"*" + acute + "a*", ""},
        {"*a*" + acute, ""},
        {"`a`" + acute, ""},
        {"**a\r\n**", "bold 0..7"},
        {"~~a\r\n~~", ""},
        {"\U0001F600*a*", "italic 2..5"},
        {"www.a\U0001F600b.c", "autoURL \"www.a\U0001F600b.c\" 0..10"},
        {"[[\U0001F44D\U0001F3FD]]", "wikilink \"\U0001F44D\U0001F3FD\" 0..8"},
        {"[x" + acute + "]", ""},
        {":smile:" + acute, ""},
        {"e\u0301_a_e\u0301", ""},
        {"\u00E9_a_", "italic 1..4"},
        {"_a_\u0301b", ""},
    });
}

TEST(InlineTokenizer, SlicesAreBoundedAndTreatTheirEdgesAsSpace)
{
    EXPECT_EQ(tokenize("xx *a* yy", TextRange{3, 6}), "italic 3..6");
    EXPECT_EQ(tokenize("a_b_c"), "");
    EXPECT_EQ(tokenize("a_b_c", TextRange{1, 4}), "italic 1..4");
    EXPECT_EQ(tokenize("**a** b", TextRange{0, 4}), "italic 1..4");
    EXPECT_EQ(tokenize("xwww.a.b", TextRange{1, 8}), "autoURL \"www.a.b\" 1..8");
    EXPECT_EQ(tokenize("me@x.org", TextRange{0, 5}), "");
}

TEST(InlineTokenizer, WithoutReferencesOnlyInlineLinksResolve)
{
    EXPECT_EQ(tokenize("[t] [t](u)", std::nullopt, {}), "link \"u\" 4..10");
}

// Without references a link needs a "(" and a ")" after its label, within
// the slice being scanned; parentheses that are part of a longer character,
// or escaped, or behind the position, or past the inner text of an emphasis,
// make none. A nested link's ")" lies before that of the link around it,
// which is tried first.
TEST(InlineTokenizer, InlineLinksNeedParenthesesAheadWithinTheSlice)
{
    const std::vector<Case> cases{
        {"[a](b)", "link \"b\" 0..6"},
        {"![a](b)", "image \"b\" \"a\" 0..7"},
        {"[a] (b)", ""},
        {"[a](b", ""},
        {"(b) [a]", ""},
        {") [a](b", ""},
        {"[a](b [c] d)", "link \"b [c] d\" 0..12"},
        {"[a]\\(b)", ""},
        {QStringLiteral("[a](\u0301b)"), ""},
        {QStringLiteral("[a](b)\u0301"), ""},
        {"[a [b](c) ](d", "link \"c\" 3..9"},
        {"[a [b](c) ](d)", "link \"d\" 0..14"},
        {"[x [a [b](c) ](d ](e", "link \"c\" 6..12"},
        {"*[a](b* c)", "italic 0..7"},
        {"*[a](b)*", "italic 0..8 {link \"b\" 1..7}"},
        {"[a] [b] [c](d)", "link \"d\" 8..14"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tokenize(c.input, std::nullopt, {}), c.expected) << "input: " << c.input.toStdString();
    EXPECT_EQ(tokenize("[a](b) x", TextRange{0, 5}, {}), "");
    EXPECT_EQ(tokenize("[a] (b)"), "link \"A\" 0..3");
}

int depth(const std::vector<Span>& spans)
{
    int deepest = 0;
    for (const Span& span : spans)
        deepest = std::max(deepest, 1 + depth(span.children));
    return deepest;
}

// The fast scan and the transcription agree on many generated inputs over
// small alphabets of the characters the constructs turn on.
struct RandomInput {
    QString text;
    int pieces = 0;
};

// Fewer than maxPieces pieces drawn at random.
RandomInput randomInput(QRandomGenerator& random, const QStringList& pieces, int maxPieces)
{
    RandomInput input;
    input.pieces = random.bounded(1, maxPieces);
    for (int i = 0; i < input.pieces; ++i)
        input.text += pieces[random.bounded(int(pieces.size()))];
    return input;
}

// Mostly the whole text; now and then a slice starting or ending inside it,
// where nothing beyond the slice may count.
TextRange randomSlice(QRandomGenerator& random, const TextClusters& text, int pieces)
{
    const qsizetype start = random.bounded(4) == 0 ? text.advance(0, random.bounded(3), text.size()) : 0;
    const qsizetype end = random.bounded(4) == 0 ? text.advance(start, random.bounded(pieces + 1), text.size()) : text.size();
    return {start, end};
}

TEST(InlineTokenizer, AgreesWithTheDirectTranscription)
{
    const QStringList pieces{"*", "*", "_", "_", "**", "__", "***", "`", "[", "]", "(", ")", "!", "<", ">", "~", "=", "\\",
                             "a", "b", " ", "@", ".", ":", "|", "\n", "x", "-", "\"", "'", "w", "/",
                             "e\u0301", "\r\n", "smile", "www.", "http://", "1", "t", "r", "\u00E9", "+"};
    QRandomGenerator random(2024);
    for (int round = 0; round < 30000; ++round) {
        const auto [input, length] = randomInput(random, pieces, 24);
        const TextClusters text(input);
        const auto [start, end] = randomSlice(random, text, length);
        const std::vector<Span> fast = MarkdownTokenizer::tokenizeInline({start, end}, text, referenceMap(defaultReferences));
        const std::vector<Span> slow = InlineOracle::tokenizeInline({start, end}, text, oracleMap(defaultReferences));
        ASSERT_EQ(SpanChecks::describe(fast), SpanChecks::describe(slow)) << input.toStdString() << " " << start << ".." << end;
        ASSERT_EQ(fast, slow);
        ASSERT_EQ(SpanChecks::findBreak(fast, {start, end}, text), std::nullopt) << input.toStdString();
        // Closers are first occurrences, so each emphasis kind nests at most once.
        ASSERT_LE(depth(fast), 6) << input.toStdString();
    }
}

// A character of several code units counts as one by its first code point
// where the scan looks back (a letter before "_" or "www.", white space
// before a closing "~~") and where it trims a link destination.
TEST(InlineTokenizer, CharactersOfSeveralCodeUnitsCountWhole)
{
    const QString ideographicSpaceAcute = QStringLiteral("\u3000\u0301");
    expectCases({
        {"[a](x" + ideographicSpaceAcute + ")", "link \"x\" 0..8"},
        {"[a](" + ideographicSpaceAcute + "x)", "link \"x\" 0..8"},
        {"[a](x" + ideographicSpaceAcute + " \"t\")", "link \"x\" 0..12"},
        {"~~a" + ideographicSpaceAcute + "~~", ""},
        {QStringLiteral("e\u0301_a_b"), ""},
        {QStringLiteral("\U0001D400www.a.b"), ""},
        {QStringLiteral("\u0663www.a.b"), ""},
        {QStringLiteral(":smile\u0301:"), ""},
    });
}

// Characters of several code units (a base with a combining mark, a prepended
// sign, a surrogate pair, CR LF, a space cluster) next to the ASCII marks:
// no span may start or end inside one, and each counts as the one character
// its first code point classifies.
TEST(InlineTokenizer, ClustersOfSeveralCodeUnitsAgreeWithTheTranscription)
{
    const QStringList pieces{"*", "_", "**", "_a_", "__", "`", "[", "]", "(", ")", "!", "<", ">", "~~", "==", "\\", "a", " ", "@",
                             ".", ":", "-", "\"", "w", "www.", "http://", "smile", "x", "\n", "\r\n", "](", "( '",
                             QStringLiteral("e\u0301"), QStringLiteral("*\u0301"), QStringLiteral("_\u0301"),
                             QStringLiteral("\u0600*"), QStringLiteral("\u0600 "), QStringLiteral(" \u0301"),
                             QStringLiteral("\u3000\u0301"), QStringLiteral("\u3000"), QStringLiteral("\u00E9"),
                             QStringLiteral("\U0001F600"), QStringLiteral("\U0001D400"), QStringLiteral("\u0663"),
                             QString(QChar(0xD800)), QStringLiteral(".\u0301"), QStringLiteral("-\u0301")};
    QRandomGenerator random(77);
    for (int round = 0; round < 20000; ++round) {
        const auto [input, length] = randomInput(random, pieces, 20);
        const TextClusters text(input);
        const auto [start, end] = randomSlice(random, text, length);
        const std::vector<Span> fast = MarkdownTokenizer::tokenizeInline({start, end}, text, referenceMap(defaultReferences));
        const std::vector<Span> slow = InlineOracle::tokenizeInline({start, end}, text, oracleMap(defaultReferences));
        ASSERT_EQ(fast, slow) << input.toStdString() << " " << start << ".." << end << "\n"
                              << SpanChecks::describe(fast).toStdString() << "\n" << SpanChecks::describe(slow).toStdString();
        ASSERT_EQ(SpanChecks::findBreak(fast, {start, end}, text), std::nullopt) << input.toStdString();
    }
}

// A paragraph that opens many brackets before any closes has its matching
// brackets and parentheses found through the nesting kept from then on
// rather than by reading a few brackets ahead: what follows such a run
// (links inside emphasis, escaped closers, brackets in code, clusters around
// brackets) must still come out as the transcription has it.
TEST(InlineTokenizer, BracketsAfterManyUnclosedOnesAgreeWithTheTranscription)
{
    const QStringList pieces{"[", "[", "]", "]", "(", ")", "](", "![", "[[", "]]", "\\", "\\]", "\\)", "*", "_", "**",
                             "`", "a", "t", " ", "<", ">", "http://", "[ ]", "\n", "\r\n",
                             QStringLiteral("]\u0301"), QStringLiteral("(\u0301"), QStringLiteral("\u0600]"),
                             QStringLiteral("\U0001F600")};
    const QStringList openers{"[a ", "[", "[(", "[a](("};
    QRandomGenerator random(31);
    for (int round = 0; round < 1500; ++round) {
        QString unclosed;
        for (int i = random.bounded(18, 30); i > 0; --i)
            unclosed += openers[random.bounded(int(openers.size()))];
        const auto [tail, length] = randomInput(random, pieces, 60);
        // Closers enough, now and then, for the first brackets to close after all.
        const QString closers = random.bounded(2) == 0 ? QString(random.bounded(40), u']') + QString(random.bounded(12), u')') : "";
        const QString input = (random.bounded(3) == 0 ? "a] " : "") + unclosed + tail + closers;
        const TextClusters text(input);
        const auto [start, end] = randomSlice(random, text, int(input.size()));
        const std::vector<Span> fast = MarkdownTokenizer::tokenizeInline({start, end}, text, referenceMap(defaultReferences));
        const std::vector<Span> slow = InlineOracle::tokenizeInline({start, end}, text, oracleMap(defaultReferences));
        ASSERT_EQ(SpanChecks::describe(fast), SpanChecks::describe(slow)) << input.toStdString() << " " << start << ".." << end;
        ASSERT_EQ(fast, slow) << input.toStdString();
    }
}

// Calls check with every text of one to pieceCount pieces of the alphabet,
// until a check fails fatally.
template <typename Check>
void forEveryText(const QStringList& alphabet, int pieceCount, Check check)
{
    std::vector<int> digits;
    for (int length = 1; length <= pieceCount; ++length) {
        digits.assign(size_t(length), 0);
        for (;;) {
            QString input;
            for (int digit : digits)
                input += alphabet[digit];
            check(input);
            if (::testing::Test::HasFatalFailure())
                return;
            size_t place = 0;
            while (place < digits.size() && ++digits[place] == int(alphabet.size()))
                digits[place++] = 0;
            if (place == digits.size())
                break;
        }
    }
}

// The slice's spans must be the transcription's.
void expectSliceAgrees(const QString& input, const TextClusters& text, TextRange slice)
{
    static const LinkReferences references = referenceMap(defaultReferences);
    static const QHash<QString, QString> oracleReferences = oracleMap(defaultReferences);
    const std::vector<Span> fast = MarkdownTokenizer::tokenizeInline(slice, text, references);
    const std::vector<Span> slow = InlineOracle::tokenizeInline(slice, text, oracleReferences);
    ASSERT_EQ(fast, slow) << input.toStdString() << " " << slice.start << ".." << slice.end << "\n"
                          << SpanChecks::describe(fast).toStdString() << "\n" << SpanChecks::describe(slow).toStdString();
}

// Every text of up to pieceCount pieces of the alphabet, as a whole slice,
// must agree with the transcription.
void expectEveryTextAgrees(const QStringList& alphabet, int pieceCount)
{
    forEveryText(alphabet, pieceCount, [](const QString& input) {
        const TextClusters text(input);
        expectSliceAgrees(input, text, {0, text.size()});
    });
}

// A short slice is searched for anything a construct needs before the scan
// is set up: every character that begins one, an "@" for an e-mail address
// (which "." "-" "+" and letters begin), "ht" or "ww" for a web address,
// each also beside characters of several code units, CR LF and non-ASCII.
TEST(InlineTokenizer, EveryShortTextOfFewPiecesAgreesWithTheTranscription)
{
    expectEveryTextAgrees({"*", "_", "~", "=", "a", " ", "\n", "@", ".", "-", "+", "h", "t", "w", "ww", "tp://", "b.co", ":",
                           "smile", "\\", "[", "]", "(", "<", ">", "`", "!", "|", QStringLiteral("\u00E9"),
                           QStringLiteral("e\u0301"), QStringLiteral("h\u0301"), "\r\n"},
                          3);
}

// Runs of delimiters beside white space, letters, other delimiters and an
// "@" (which makes "_" begin an e-mail address): a run that opens nothing
// is passed whole, and must be passed exactly where every length of it
// fails.
TEST(InlineTokenizer, EveryRunOfDelimitersAgreesWithTheTranscription)
{
    expectEveryTextAgrees({"*", "**", "_", "__", "~~", "=", "a", " ", "\n", "@"}, 5);
}

// Words of the letters that open web addresses, among the characters of an
// e-mail address and "@" with and without a domain, as the whole slice after
// a run of plain letters that puts them anywhere in a block of sixteen
// units, and repeated: the scan passes an "h" or "w" that opens no address
// wherever it lies.
TEST(InlineTokenizer, EveryWordOfWebAddressLettersAgreesWithTheTranscription)
{
    forEveryText({"w", "www", "www.", "h", "ht", "http", "tp://", "s://", "@", "a.b", "_", "-", ".", " ", QStringLiteral("\u00E9")}, 3,
                 [](const QString& word) {
                     for (const int lead : {0, 1, 9, 15, 16, 17}) {
                         const QString input = QString(lead, u'x') + word.repeated(3);
                         const TextClusters text(input);
                         expectSliceAgrees(input, text, {0, text.size()});
                         if (::testing::Test::HasFatalFailure())
                             return;
                     }
                 });
}

// Every slice between two cluster starts of every text of up to pieceCount
// pieces must agree with the transcription: what lies outside a slice, even
// one unit away, counts for nothing.
void expectEverySliceAgrees(const QStringList& alphabet, int pieceCount)
{
    forEveryText(alphabet, pieceCount, [](const QString& input) {
        const TextClusters text(input);
        for (qsizetype start = 0; start < text.size(); start = text.next(start)) {
            for (qsizetype end = text.next(start); end <= text.size(); end = end < text.size() ? text.next(end) : end + 1) {
                expectSliceAgrees(input, text, {start, end});
                if (::testing::Test::HasFatalFailure())
                    return;
            }
        }
    });
}

// Runs of delimiters are passed whole before white space that is not a
// plain space (a tab, a no-break or wide space, a space with a combining
// mark) or before a delimiter holding a combining mark; short slices are
// read for a construct's first character by their code units, among lone
// surrogates, combining marks and CR LF, and cut anywhere in a longer text.
TEST(InlineTokenizer, EverySliceOfDelimitersBesideUnusualCharactersAgreesWithTheTranscription)
{
    expectEverySliceAgrees({"*", "**", "_", "~", "~~", "=", "==", "\t", QStringLiteral("\u00A0"), QStringLiteral("\u3000"),
                            QStringLiteral(" \u0301"), QStringLiteral("*\u0301"), QStringLiteral("\u0301"),
                            QString(QChar(0xD800)), QString(QChar(0xDC00)), "\r\n", "a", "@", "h", "t", "w", "<", ">",
                            "://"},
                           3);
}

// Each character a construct needs makes a span in a short slice, which the
// same slice without it does not.
TEST(InlineTokenizer, ShortSlicesNeedOneCharacterForASpan)
{
    expectCases({
        {"a b", ""},
        {"`a`", "inlineCode 0..3"},
        {"'a'", ""},
        {"[ ]", "checkbox unchecked 0..3"},
        {"( )", ""},
        {"*a*", "italic 0..3"},
        {"-a-", ""},
        {"_a_", "italic 0..3"},
        {"~~a~~", "strikethrough 0..5"},
        {"--a--", ""},
        {"==a==", "highlight 0..5"},
        {"++a++", ""},
        {":smile:", "emoji \"smile\" - 0..7"},
        {";smile;", ""},
        {"a@b.co", "autoURL \"mailto:a@b.co\" 0..6"},
        {"a#b.co", ""},
        {"http://a", "autoURL \"http://a\" 0..8"},
        {"hxtp://a", ""},
        {"www.a.co", "autoURL \"www.a.co\" 0..8"},
        {"wxw.a.co", ""},
        {"<a://b>", "autoURL \"a://b\" 0..7"},
        {"(a://b)", ""},
        {"![[a]]", "wikiImage \"a\" 0..6"},
        {"[[a]]", "wikilink \"a\" 0..5"},
        {"\\`a`", ""},
        {"/`a`", "inlineCode 1..4"},
    });
}

// A short slice whose one enabler cannot start a span alone is answered
// before the scan is set up; one whose enabler can, with what it needs
// around it ("]" after "[", a local part before "@"), still makes its span.
TEST(InlineTokenizer, ShortSlicesWithOneEnablerMakeOnlyTheSpansItCanStart)
{
    expectCases({
        {"[", ""},
        {"[ ]", "checkbox unchecked 0..3"},
        {"a [ b", ""},
        {"[a]", "link \"A\" 0..3"},
        {"<", ""},
        {"<a b", ""},
        {"<a.b>", ""},
        {"@b.co", ""},
        {"a@b.co", "autoURL \"mailto:a@b.co\" 0..6"},
        {"`", ""},
        {"a ` b", ""},
        {"\\", ""},
        {"\\a", ""},
        {":smile", ""},
        {"!", ""},
        {"*a", ""},
        {"a_b", ""},
        {"~a", ""},
        {"=a", ""},
    });
}

// Every slice of input between two characters agrees with the transcription.
void expectEverySliceAgrees(const QString& input)
{
    const LinkReferences references = referenceMap(defaultReferences);
    const QHash<QString, QString> oracleReferences = oracleMap(defaultReferences);
    const TextClusters text(input);
    std::vector<qsizetype> bounds{0};
    while (bounds.back() < text.size())
        bounds.push_back(text.advance(bounds.back(), 1, text.size()));
    for (size_t first = 0; first < bounds.size(); ++first) {
        for (size_t last = first; last < bounds.size(); ++last) {
            const TextRange slice{bounds[first], bounds[last]};
            const std::vector<Span> fast = MarkdownTokenizer::tokenizeInline(slice, text, references);
            const std::vector<Span> slow = InlineOracle::tokenizeInline(slice, text, oracleReferences);
            ASSERT_EQ(fast, slow) << input.toStdString() << " " << slice.start << ".." << slice.end << "\n"
                                  << SpanChecks::describe(fast).toStdString() << "\n"
                                  << SpanChecks::describe(slow).toStdString();
        }
    }
}

// Every slice of a short text holding one enabler, among characters that
// start nothing alone or that a lone enabler needs, agrees with the
// transcription.
TEST(InlineTokenizer, EverySliceAroundOneEnablerAgreesWithTheTranscription)
{
    const QStringList enablers{"\\", "`", "!", "*", "_", "~", "=", ":", "[", "<", "@"};
    const QStringList around{"", "a", " ", "]", ">", "x]", "a.b", "b.co", "-", "+", "\n",
                             QStringLiteral("\u00E9"), QStringLiteral("e\u0301"), "\r\n", "h", "smile"};
    for (const QString& enabler : enablers) {
        for (const QString& before : around) {
            for (const QString& after : around)
                expectEverySliceAgrees(before + enabler + after);
        }
    }
}

// Every paragraph of a unit repeated a few or many times, between each lead
// and tail, agrees with the transcription, whole and cut just inside
// either end.
void expectLongParagraphsAgree(const QStringList& units, const QStringList& leads, const QStringList& tails)
{
    for (const QString& unit : units) {
        for (const int repeats : {4, 30}) {
            for (const QString& lead : leads) {
                for (const QString& tail : tails) {
                    const QString input = lead + unit.repeated(repeats) + tail;
                    const TextClusters text(input);
                    for (const qsizetype start : {0, 1}) {
                        for (const qsizetype cut : {0, 1}) {
                            expectSliceAgrees(input, text, {start, text.size() - cut});
                            if (::testing::Test::HasFatalFailure())
                                return;
                        }
                    }
                }
            }
        }
    }
}

// "_" between letters and digits, where an "_" is turned down from the
// units around it and its closer: a closer with a letter, a digit,
// punctuation or white space after it, runs of one to three, an escaped
// closer, a closer beyond a long word, a single closer far ahead (which the
// second "_" of every pair then opens on), an "@" ahead.
TEST(InlineTokenizer, LongParagraphsOfUnderscoresBetweenLettersAgreeWithTheTranscription)
{
    expectLongParagraphsAgree({"_x", "_x_", "__x", "__a", "_a_", "_h_", "_w_", "a__", "x__", "ab_cd", "ab__cd", "a_1",
                               "1_a", "a_b.", "a__b ", "a_\\_b", "a\\__b", "a___b", "a_*b", "ht_tp", "a_b@c",
                               "_abcdefghijklmnopqrstuvwxyzabcdefgh", QStringLiteral("\u00E9_a")},
                              {"", "_", "a"}, {"", "_", "__", "___", " _x_", "a@b.co", ".", "\\_"});
}

// Grave accents inside emphasis that closes a few characters on, where a
// code span's closer is read up to the emphasis's end: runs of one to
// three, a closer just at, before or past that end, and a code span that
// does close across the emphasis.
TEST(InlineTokenizer, LongParagraphsOfGraveAccentsInsideEmphasisAgreeWithTheTranscription)
{
    expectLongParagraphsAgree({"`_*", "*`_", "`*_", "!_`", "`@_", ":_`", "~*`", "\"_`", "``_*", "`_``*", "_``_", "*`*",
                               "_`a_", "*a``*", "_```_`", "`_a_`", "_`_`", "*``a`*"},
                              {"", "`", "_"}, {"", "`", "``", "_", "*`a`"});
}

// "*" and "_" between punctuation, where emphasis closes two or three
// characters on and leaves a frame of one or two units whose own delimiter
// has no room for a closer: single, double and triple delimiters, the
// inner unit a letter, punctuation, white space, a line feed or an "@",
// and tails that hold a real closer or an e-mail address.
TEST(InlineTokenizer, LongParagraphsOfDelimitersBetweenPunctuationAgreeWithTheTranscription)
{
    expectLongParagraphsAgree({"_!*", "!*_", "~_*", ")*_", "*_\n", "_*\n", ":*_", "*!_", "_@*", "*a_", "_a*", "**!_",
                               "__!*", "*__*", "_**_", "***_", "_*a*_", "**a**_", "__a__*", "*\\_*",
                               QStringLiteral("_\u00E9*")},
                              {"", "a", "_", "*"}, {"", "_", "*", "a_b_", "*c*", "a@b.co", "x__y__"});
}

// Runs of "=" and "~" of every length from one to seven, with and without
// text between them, white space or a letter after them, the other
// delimiter inside, and a closing pair ahead or none: of a long run only
// its last positions may open, and the earlier ones are passed whole.
TEST(InlineTokenizer, LongParagraphsOfEqualsAndTildeRunsAgreeWithTheTranscription)
{
    expectLongParagraphsAgree({"=", "==", "===a", "====a", "=====a ", "a=======", "==a", "=a=", "~=~", "~~_", "a~~~~~ ",
                               "~~~~~~~a", "=~~==~", "==~~~~==", "a===b===", "x== y", QStringLiteral("=\u0301==")},
                              {"", "a", "==", "~~~~"}, {"", "a", "==", "~~", " ==", "a==b", "====="});
}

TEST(InlineTokenizer, HostileInputStaysInsideTheSlice)
{
    const QStringList inputs{
        QString(100000, u'['),
        QString(100000, u'*') + "a",
        QString("[a ").repeated(30000) + QString("] ").repeated(30000),
        QString("*a ").repeated(30000),
        QString("_").repeated(50001),
        QString(QChar(0)) + "*a*" + QString(QChar(0xD800)) + "**b**" + QString(QChar(0xDC00)),
        QString("(").repeated(50000) + "[x](" + QString(")").repeated(50000),
        ":" + QString(100000, u'a') + ":",
        QString("*_**__").repeated(10000) + "x" + QString("__**_*").repeated(10000),
    };
    for (const QString& input : inputs) {
        const TextClusters text(input);
        const std::vector<Span> spans = MarkdownTokenizer::tokenizeInline({0, text.size()}, text, referenceMap(defaultReferences));
        EXPECT_EQ(SpanChecks::findBreak(spans, {0, text.size()}, text), std::nullopt) << input.left(20).toStdString();
        EXPECT_LE(depth(spans), 6);
    }
}

// Each thread keeps its span stack from paragraph to paragraph and sizes it
// by the paragraphs before, so a paragraph's spans must come out the same
// after any others as on a thread that tokenized nothing before.
TEST(InlineTokenizer, LargeParagraphsDoNotDependOnTheOnesBefore)
{
    const QStringList inputs{
        QString("*a ").repeated(20000),
        QString("*a ").repeated(20000),
        QString("**a *b ***c ").repeated(6000),
        QString("plain words ").repeated(6000) + "*x*",
        QString("_a ").repeated(30000),
        QString("*a ").repeated(21000),
        QString("[x](y) *a* ").repeated(2000),
    };
    const LinkReferences references = referenceMap(defaultReferences);
    for (const QString& input : inputs) {
        const TextClusters text(input);
        const std::vector<Span> after = MarkdownTokenizer::tokenizeInline({0, text.size()}, text, references);
        std::vector<Span> alone;
        std::thread([&] { alone = MarkdownTokenizer::tokenizeInline({0, text.size()}, text, references); }).join();
        EXPECT_FALSE(alone.empty()) << input.left(20).toStdString();
        EXPECT_EQ(after, alone) << input.left(20).toStdString();
    }
}

} // namespace
