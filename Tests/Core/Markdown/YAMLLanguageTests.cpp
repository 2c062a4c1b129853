/*
 * Pins down which pieces of a YAML snippet get coloured, and as what. Each table pairs a snippet
 * with its expected tokens, written as "kind:text" in source order. Text that gets no token is
 * simply absent, so an empty list means that nothing is coloured. The whole list is compared, so
 * an extra token fails a case just as a missing one does.
 */
#include "MirelNotesCore/Markdown/YAMLLanguage.h"

#include "SyntaxTokenChecks.h"

#include <gtest/gtest.h>

namespace {

using Lines = std::vector<std::string>;

// The code is handed over a second time so that each token can be described by the text it covers.
Lines yaml(const QString& code)
{
    return SyntaxTokenChecks::describe(YAMLLanguage().customTokenize(code), code);
}

struct Case {
    QString code;
    Lines expected;
};

// A mismatch doesn't stop the loop: the other snippets still run, and the failing one is printed.
void expectCases(const std::vector<Case>& cases)
{
    for (const Case& c : cases)
        EXPECT_EQ(yaml(c.code), c.expected) << c.code.toStdString();
}

// Blanks may stand before the colon and stay out of the token. After it, a space, a line end, the
// end of the text or "#" makes the word a key. "on: push" shows that the key test wins over the
// boolean word "on", and a combining mark stays part of its key.
TEST(YAMLLanguage, KeysAreWordsBeforeAColonAndABlank)
{
    expectCases({
        {"name: John", {"property:name"}},
        {"enabled: yes", {"property:enabled", "keyword:yes"}},
        {"count: 42", {"property:count", "number:42"}},
        {"key:value", {}},
        {"key \t: v", {"property:key"}},
        // A tab after the colon does not make a key.
        {"key:\tv", {}},
        {"key:", {"property:key"}},
        {"key:\nx", {"property:key"}},
        {"key:\r\nx", {"property:key"}},
        {"key:# c", {"property:key", "comment:# c"}},
        {"on: push", {"property:on"}},
        {"a.b-c_d: 1", {"property:a.b-c_d", "number:1"}},
        {"_x: ~", {"property:_x"}},
        {"caf\u00E9\u0301: 1", {"property:caf\u00E9\u0301", "number:1"}},
        {"a: b # note", {"property:a", "comment:# note"}},
    });
}

// Only listed spellings count, and only as whole words: "tRUE" and "truest" give nothing.
TEST(YAMLLanguage, BooleanAndNullWordsAreCaseSensitive)
{
    expectCases({
        {"[true, false]", {"keyword:true", "keyword:false"}},
        {"yes no on off", {"keyword:yes", "keyword:no", "keyword:on", "keyword:off"}},
        {"True FALSE Null NULL", {"keyword:True", "keyword:FALSE", "keyword:Null", "keyword:NULL"}},
        {"tRUE nULL yES Y n", {}},
        {"truest", {}},
        // "~" never starts a word, so it stays uncoloured.
        {"a: ~", {"property:a"}},
    });
}

// A document marker takes the rest of its line, so "--- # c" is one keyword with no comment token.
// Elsewhere "#" starts a comment even inside a word, but not inside quotes, nor when a combining
// mark is attached to it.
TEST(YAMLLanguage, CommentsAndDocumentMarkers)
{
    expectCases({
        {"# c\nk: v", {"comment:# c", "property:k"}},
        {"---", {"keyword:---"}},
        {"--- # c\nk: v", {"keyword:--- # c", "property:k"}},
        {"...\n", {"keyword:..."}},
        {"----x", {"keyword:----x"}},
        // Two hyphens at the end: the first is passed over, the last is a
        // sequence marker.
        {"--", {"operator:-"}},
        {"..", {}},
        {"-.-", {"operator:-"}},
        {"a#b", {"comment:#b"}},
        {"\"a#b\"", {"string:\"a#b\""}},
        {"#\u0301 x", {}},
    });
}

// A hyphen is a sequence marker before a space or a line end, or at the end of the text. Before a
// digit it joins the number, as in "-5", while a plus sign is left out of "+1".
TEST(YAMLLanguage, SequenceMarkersAndNumbers)
{
    expectCases({
        {"- item", {"operator:-"}},
        {"-\n", {"operator:-"}},
        {"-", {"operator:-"}},
        {"-5", {"number:-5"}},
        {"-x", {}},
        {"-\t1", {"number:1"}},
        {"2024-01-15 1.0e-5 1_000 +1", {"number:2024-01-15", "number:1.0e-5", "number:1_000", "number:1"}},
        {"0x1F", {"number:0"}},
    });
}

// The name after "&" or "*" ends at a blank, a comma or a closing bracket. A sign with no name is
// still a token.
TEST(YAMLLanguage, AnchorsAliasesAndTags)
{
    expectCases({
        {"base: &base", {"property:base", "type:&base"}},
        {"<<: *base", {"function:*base"}},
        {"[*a, *b]", {"function:*a", "function:*b"}},
        {"{x: &a}", {"property:x", "type:&a"}},
        {"&a\tb", {"type:&a"}},
        {"&", {"type:&"}},
        {"*", {"function:*"}},
        {"!!str x", {"type:!!str"}},
        {"!local", {"type:!local"}},
        {"[!!int]", {"type:!!int]"}},
        {"!t,x", {"type:!t"}},
        {"!", {"type:!"}},
    });
}

// Only double quotes can make a key. An escaped quote, or a doubled one in single quotes, doesn't
// close the string. An unclosed string ends with its line, so the key on the next line is still
// found.
TEST(YAMLLanguage, QuotedScalarsAndDoubleQuotedKeys)
{
    expectCases({
        {"\"key\": v", {"property:\"key\""}},
        {"\"key\"  :\n", {"property:\"key\""}},
        {"\"key\":x", {"string:\"key\""}},
        // No "#" after the colon for quoted keys.
        {"\"key\":#", {"string:\"key\"", "comment:#"}},
        {"'key': v", {"string:'key'"}},
        {"\"a\\\"b\"", {"string:\"a\\\"b\""}},
        {"\"open\nk: v", {"string:\"open", "property:k"}},
        {"\"end\\", {"string:\"end\\"}},
        {"'it''s' x", {"string:'it''s'"}},
        {"'open\nx", {"string:'open"}},
        {"'", {"string:'"}},
        {"'a''", {"string:'a''"}},
    });
}

TEST(YAMLLanguage, BoolNullHoldsTwentyTwoWords)
{
    // Every listed word as a value is a keyword; "~" is listed but unreachable.
    const QStringList words{"true", "false", "null", "yes", "no", "on", "off", "True", "False", "Null",
                            "Yes", "No", "On", "Off", "TRUE", "FALSE", "NULL", "YES", "NO", "ON", "OFF"};
    // The leading "- " puts the word in value position and adds the operator token before it.
    for (const QString& word : words)
        EXPECT_EQ(yaml("- " + word), (Lines{"operator:-", "keyword:" + word.toStdString()}));
}

TEST(YAMLLanguage, EmptyCodeGivesNoTokens)
{
    EXPECT_TRUE(YAMLLanguage().customTokenize("").isEmpty());
    EXPECT_TRUE(YAMLLanguage().customTokenize(" \n\t").isEmpty());
}

} // namespace
