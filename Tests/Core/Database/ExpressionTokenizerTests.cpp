/*
 * Checks the token list that tokenize makes from a text, before any parsing. Each row gives a text
 * and the full list expected, so a missing, extra or reordered token fails it. Input that fits no
 * token is dropped without an error, and many rows therefore expect a shorter list or an empty
 * one.
 */
#include "ExpressionTestValues.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace ExpressionTest;
using ExpressionParser::Token;
using ExpressionParser::tokenize;

struct TokenCase {
    const char* text;
    std::vector<Token> expected;
};

// Spells tokens as kind:text:number for failure messages. The kind is its enum value and the
// number has six decimals, so 3.25 shows as 3.250000.
std::string show(const QList<Token>& tokens)
{
    std::string out;
    for (const Token& token : tokens)
        out += std::to_string(static_cast<int>(token.kind)) + ":" + token.text.toStdString() + ":"
             + std::to_string(token.number) + " ";
    return out;
}

void checkTokens(const std::vector<TokenCase>& cases)
{
    for (const TokenCase& c : cases) {
        const QList<Token> actual = tokenize(QString::fromUtf8(c.text));
        EXPECT_EQ(actual, QList<Token>(c.expected.begin(), c.expected.end()))
            << "text: " << c.text << "\ngot: " << show(actual);
    }
}

const Token a = tok(TokenKind::identifier, "a");
const Token b = tok(TokenKind::identifier, "b");

// Takes the normalized spelling: the word and is expected as op("&&"), so both spellings give the
// same token.
Token op(const char* text)
{
    return tok(TokenKind::op, text);
}

TEST(ExpressionTokenizer, BlankTextGivesNoTokens)
{
    checkTokens({
        {"", {}},
        {"   \t\n\r", {}},
        {"\u0085\u1680\u2028\u3000", {}},
        // U+0085 and U+1680 are white space between two names; U+200B is not,
        // and is skipped as an unknown character.
        {"a\u0085b", {a, b}},
        {"a\u1680b", {a, b}},
        {"a\u200Bb", {a, b}},
    });
}

TEST(ExpressionTokenizer, Operators)
{
    // Two-character operators are matched before single ones, and a space splits them: in "a ! =
    // b" the ! stays and the lone = is dropped. For the same reason => leaves only >. A minus sign
    // is its own token, never part of the number.
    checkTokens({
        {"a==b", {a, op("=="), b}},
        {"a != b", {a, op("!="), b}},
        {">=<=&&||", {op(">="), op("<="), op("&&"), op("||")}},
        {"+-*/%", {op("+"), op("-"), op("*"), op("/"), op("%")}},
        {"<>", {op("<"), op(">")}},
        {"=>", {op(">")}},
        {"!!", {op("!"), op("!")}},
        {"a ! = b", {a, op("!"), b}},
        {"a = b", {a, b}},
        {"& | =", {}},
        {"= =", {}},
        {"-5", {op("-"), numberToken(5)}},
        // A literal character is only a cluster of that one code point.
        {"+\u0301", {}},
        {"=\u0301=", {}},
    });
}

TEST(ExpressionTokenizer, Punctuation)
{
    checkTokens({
        {"(),?:", {tok(TokenKind::lparen), tok(TokenKind::rparen), tok(TokenKind::comma), tok(TokenKind::question),
                   tok(TokenKind::colon)}},
        {"#[]{};.", {}},
        {"\U0001F600", {}},
    });
}

TEST(ExpressionTokenizer, Numbers)
{
    // A dot belongs to a number only after a digit, and only once: ".5" loses its dot and gives 5,
    // and "1.2.3" gives 1.2 and then 3. There is no exponent form, so 1e5 is the number 1 and the
    // name e5. Integers too long for 64 bits are read as doubles, as with 1e20.
    checkTokens({
        {"42", {numberToken(42)}},
        {"007", {numberToken(7)}},
        {"3.0", {numberToken(3)}},
        {"3.25", {numberToken(3.25)}},
        {"12.", {numberToken(12)}},
        {".5", {numberToken(5)}},
        {"1.2.3", {numberToken(1.2), numberToken(3)}},
        {"1e5", {numberToken(1), tok(TokenKind::identifier, "e5")}},
        {"9223372036854775807", {numberToken(9223372036854775807.0)}},
        {"99999999999999999999", {numberToken(1e20)}},
        // Digits of other scripts, fractions and numeric ideographs start a
        // number that neither reading accepts: no token.
        {"\u0664\u0662", {}},
        {"\u00BD", {}},
        {"1\u00BD", {}},
        {"\u00B2", {}},
        {"\u56DB", {}},
        {"\u0664\u0662 + 1", {op("+"), numberToken(1)}},
        // A number followed by a combining mark is no number either.
        {"1\u0301", {}},
    });
}

TEST(ExpressionTokenizer, Strings)
{
    const auto s = [](const char* text) { return tok(TokenKind::string, text); };
    // A backslash keeps the next character as it is and has no special codes, so \n inside quotes
    // gives the letter n. A string without its closing quote runs to the end of the text, and a
    // backslash with nothing after it is kept.
    checkTokens({
        {"'abc'", {s("abc")}},
        {"\"abc\"", {s("abc")}},
        {"'it\\'s'", {s("it's")}},
        {"\"it's\"", {s("it's")}},
        {"'a\"b'", {s("a\"b")}},
        {"'a\\nb'", {s("anb")}},
        {"'a\\\\b'", {s("a\\b")}},
        {"'abc", {s("abc")}},
        {"'ab\\", {s("ab\\")}},
        {"''", {s("")}},
        {"'", {s("")}},
        {"'x'y", {s("x"), tok(TokenKind::identifier, "y")}},
        {"'a == b'", {s("a == b")}},
        {"'e\u0301'", {s("e\u0301")}},
        // The backslash takes the whole next character, marks included.
        {"'\\e\u0301x'", {s("e\u0301x")}},
    });
}

TEST(ExpressionTokenizer, NamesAndKeywords)
{
    const auto id = [](const char* text) { return tok(TokenKind::identifier, text); };
    // Keywords match whole names in exact case, so trueish and True stay identifiers. Dots and @
    // are part of a name, but a hyphen is not: due-date reads as a subtraction. Digits of other
    // scripts may continue a name, though they cannot start a number.
    checkTokens({
        {"true false null", {tok(TokenKind::boolTrue), tok(TokenKind::boolFalse), tok(TokenKind::null)}},
        {"True NULL And", {id("True"), id("NULL"), id("And")}},
        {"and or not", {op("&&"), op("||"), op("!")}},
        {"contains startsWith endsWith", {op("contains"), op("startsWith"), op("endsWith")}},
        {"@index this.title a.b.c _x", {id("@index"), id("this.title"), id("a.b.c"), id("_x")}},
        {"x1 x\u0664 x\u56DB", {id("x1"), id("x\u0664"), id("x\u56DB")}},
        {"due-date", {id("due"), op("-"), id("date")}},
        {"trueish", {id("trueish")}},
        {"e\u0301t\u00E9", {id("e\u0301t\u00E9")}},
        // Alphabetic, not only category L: circled letters and vowel signs.
        {"\u24B6b", {id("\u24B6b")}},
        {"\u24D0", {id("\u24D0")}},
        // Numeric comes first: a letter number starts a number lexeme.
        {"\u2160", {}},
    });
}

} // namespace
