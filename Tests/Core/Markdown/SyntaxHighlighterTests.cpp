/*
 * Runs the highlighter over small pieces of code and compares the tokens as readable "kind:text"
 * lines. The first tests cover the names of token kinds and the lookup of a language definition by
 * alias; tables of rules then fix how the generic scanner splits comments, strings, numbers and
 * words. The last tests check what must hold for any input: a custom tokenizer takes over
 * completely, tokens stay ordered and on character boundaries for random code, and concurrent
 * calls give the same result as a single thread.
 */
#include "MirelNotesCore/Markdown/SyntaxHighlighter.h"

#include "MirelNotesCore/Markdown/SyntaxLanguages.h"
#include "MirelNotesCore/Markdown/YAMLLanguage.h"
#include "SyntaxTokenChecks.h"

#include <gtest/gtest.h>

#include <random>
#include <thread>

namespace {

using SyntaxTokenChecks::describe;
using Lines = std::vector<std::string>;

// Goes the whole way from language name to token lines. An unknown name yields a line that no real
// token produces, so a mistyped language in a table fails visibly and does not pass for code
// without tokens.
Lines highlight(const QString& language, const QString& code)
{
    const auto definition = SyntaxHighlighter::definition(language);
    if (!definition)
        return {"no definition"};
    return describe(SyntaxHighlighter::tokenize(code, *definition), code);
}

// Compares field by field, so a setting added to LanguageDefinition must be added here as well, or
// the alias test will not notice a difference in it.
bool sameSettings(const LanguageDefinition& a, const LanguageDefinition& b)
{
    return a.lineCommentPrefix == b.lineCommentPrefix && a.blockCommentStart == b.blockCommentStart
           && a.blockCommentEnd == b.blockCommentEnd && a.stringDelimiters == b.stringDelimiters
           && a.keywords == b.keywords && a.typeKeywords == b.typeKeywords
           && a.customTokenize == b.customTokenize && a.wordsMayContainHyphens == b.wordsMayContainHyphens;
}

TEST(SyntaxTokenKind, RawValuesAreTheCaseNamesInOrder)
{
    const QStringList names{"keyword", "string", "comment", "number", "type",
                            "function", "property", "operator", "plain"};
    // Both lists are indexed in step below, so unequal sizes have to end the test here.
    ASSERT_EQ(qsizetype(allSyntaxTokenKinds.size()), names.size());
    for (qsizetype i = 0; i < names.size(); ++i) {
        EXPECT_EQ(rawValue(allSyntaxTokenKinds[size_t(i)]), names[i]);
        EXPECT_EQ(syntaxTokenKindFromRawValue(names[i]), allSyntaxTokenKinds[size_t(i)]);
    }
    // Reading a raw value is an exact match: another case, an extra character or a blank at either
    // end gives no kind, and the empty string gives none either.
    for (const char* raw : {"", "Keyword", "operator_", " plain", "plain ", "strings"})
        EXPECT_EQ(syntaxTokenKindFromRawValue(QString(raw)), std::nullopt) << raw;
}

TEST(SyntaxHighlighter, DefinitionForEveryAliasAfterFullLowerCasing)
{
    struct Case {
        QString name;
        LanguageDefinition expected;
    };
    // Each alias is tried against the definition its language class builds, and several appear in
    // mixed or upper case, since the lookup lower-cases the name first.
    const QList<Case> cases{
        {"swift", SwiftLanguage()},          {"Swift", SwiftLanguage()},
        {"python", PythonLanguage()},        {"py", PythonLanguage()},
        {"Py", PythonLanguage()},            {"javascript", JavaScriptLanguage()},
        {"js", JavaScriptLanguage()},        {"JavaScript", JavaScriptLanguage()},
        {"typescript", TypeScriptLanguage()}, {"ts", TypeScriptLanguage()},
        {"bash", BashLanguage()},            {"sh", BashLanguage()},
        {"SH", BashLanguage()},              {"shell", BashLanguage()},
        {"json", JSONLanguage()},            {"JSON", JSONLanguage()},
        {"html", HTMLLanguage()},            {"css", CSSLanguage()},
        {"rust", RustLanguage()},            {"rs", RustLanguage()},
        {"go", GoLanguage()},                {"GO", GoLanguage()},
        {"sql", SQLLanguage()},              {"yaml", YAMLLanguage()},
        {"yml", YAMLLanguage()},             {"YML", YAMLLanguage()},
    };
    for (const Case& c : cases) {
        const auto definition = SyntaxHighlighter::definition(c.name);
        // The definition is dereferenced on the next line, so a missing one must stop the test.
        ASSERT_TRUE(definition.has_value()) << c.name.toStdString();
        EXPECT_TRUE(sameSettings(*definition, c.expected)) << c.name.toStdString();
    }
}

TEST(SyntaxHighlighter, UnknownNamesGiveNoDefinition)
{
    // Holds near misses: names close to an alias, blanks or line ends around a real one, which are
    // not trimmed, and letters that merely look like a known name. The last entry is a very long
    // name, which must simply be unknown.
    const QStringList names{
        "", "golang", "c", "htm", " swift", "swift ", "swift\n", "yaml\t", "javascript1", "j s",
        QString::fromUtf8("ｓｗｉｆｔ"),   // full-width letters stay full-width
        QString::fromUtf8("swİft"),        // İ lower-cases to i and a combining dot
        QString::fromUtf8("日本語"),
        QString(100000, u'x'),
    };
    // Cutting the name to 20 characters keeps the failure message short for the entry of 100000.
    for (const QString& name : names)
        EXPECT_FALSE(SyntaxHighlighter::definition(name).has_value()) << name.left(20).toStdString();
}

TEST(SyntaxHighlighter, EachDefinitionIsAFreshValue)
{
    auto first = SyntaxHighlighter::definition("swift");
    ASSERT_TRUE(first.has_value());
    // Changes both a word set and a plain field, as shared data could leak through either one. The
    // second lookup must show neither change.
    first->keywords.insert("banana");
    first->lineCommentPrefix = "#";
    const auto second = SyntaxHighlighter::definition("swift");
    EXPECT_FALSE(second->keywords.contains("banana"));
    EXPECT_EQ(second->lineCommentPrefix, QStringLiteral("//"));
}

// One line of a rule table. The expected list holds each token of the code in order, so characters
// the scanner skips show by being absent.
struct RuleCase {
    const char* language;
    QString code;
    Lines expected;
};

void expectRules(const std::vector<RuleCase>& cases)
{
    for (const RuleCase& c : cases)
        EXPECT_EQ(highlight(c.language, c.code), c.expected) << c.language << ": " << c.code.toStdString();
}

// Where a token may begin, a block comment is tried before a line comment, and an unclosed block
// runs to the end of the code. A marker inside a string is never looked at, because the string has
// already taken it.
TEST(SyntaxHighlighter, CommentsBlockBeforeLineAndOnlyWhereATokenMayBegin)
{
    expectRules({
        {"swift", "let x = 42 // answer",
         {"keyword:let", "plain:x", "operator:=", "number:42", "comment:// answer"}},
        {"swift", "a // b\nc", {"plain:a", "comment:// b", "plain:c"}},
        {"js", "/* a */ // b", {"comment:/* a */", "comment:// b"}},
        {"js", "/* open", {"comment:/* open"}},
        {"js", "/**/x", {"comment:/**/", "plain:x"}},
        // The end is searched after the whole start: "/*/" does not close itself.
        {"js", "/*/ x */y", {"comment:/*/ x */", "plain:y"}},
        {"js", "/* a */ b */", {"comment:/* a */", "plain:b", "operator:*", "operator:/"}},
        {"js", "//* c", {"comment://* c"}},
        {"sql", "-- note", {"comment:-- note"}},
        {"sql", "/* a */ -- b", {"comment:/* a */", "comment:-- b"}},
        {"html", "<!-- c --> <div>",
         {"comment:<!-- c -->", "operator:<", "keyword:div", "operator:>"}},
        {"html", "<!-->", {"comment:<!-->"}},
        {"python", "x = \"# not\" # yes",
         {"plain:x", "operator:=", "string:\"# not\"", "comment:# yes"}},
        {"js", "'// not' // yes", {"string:'// not'", "comment:// yes"}},
        // JSON has no comments at all.
        {"json", "// x", {"operator:/", "operator:/", "plain:x"}},
        // A line ends only at a line feed; CR LF is one character that is not one.
        {"bash", "# a\r\nb", {"comment:# a\r\nb"}},
        {"bash", "# a\r\n\nb", {"comment:# a\r\n", "plain:b"}},
        // "#" with a combining mark is another character.
        {"python", "#\u0301 x", {"plain:x"}},
    });
}

// A string ends at its own delimiter, before a bare line feed or at the end of the code, and is a
// string token even when unclosed. Other quote characters inside it are ordinary text, and a quote
// that the language does not list as a delimiter is skipped.
TEST(SyntaxHighlighter, StringsEscapesAndUnterminatedEnds)
{
    // SQL's doubled quote is not treated as an escape: 'it''s' closes after "it" and opens again
    // at once, which gives two strings side by side.
    expectRules({
        {"js", "'abc\nx", {"string:'abc", "plain:x"}},
        {"js", "\"a\\\"b\" c", {"string:\"a\\\"b\"", "plain:c"}},
        {"js", "`tpl`", {"string:`tpl`"}},
        {"js", "\"abc\\", {"string:\"abc\\"}},
        {"js", "\"abc", {"string:\"abc"}},
        {"js", "\"", {"string:\""}},
        // A backslash escapes the line feed, so the string goes on.
        {"js", "\"a\\\nb\" c", {"string:\"a\\\nb\"", "plain:c"}},
        {"js", "'a\"b'", {"string:'a\"b'"}},
        {"swift", "'a'", {"plain:a"}},
        {"go", "`raw` 'r'", {"string:`raw`", "plain:r"}},
        {"sql", "'it''s'", {"string:'it'", "string:'s'"}},
        // A string runs on over CR LF.
        {"js", "'a\r\nb' c", {"string:'a\r\nb'", "plain:c"}},
        // A quote with a combining mark opens nothing.
        {"js", "\"\u0301abc", {"plain:abc"}},
    });
}

// Once begun, a number takes digits, dots, underscores, x and the letters a to f, without checking
// that the whole makes sense. So "42abc" is one number, while "2px" stops at the p. A hyphen joins
// the number only when a digit follows directly, whatever stands before it: "x-1" is x and then
// -1, not a subtraction.
TEST(SyntaxHighlighter, NumbersSwallowHexLettersAndTakeALeadingHyphen)
{
    expectRules({
        {"js", "0x1F 1e5 42abc 2px",
         {"number:0x1F", "number:1e5", "number:42abc", "number:2", "plain:px"}},
        {"js", "1.5.6 3_000 0b101", {"number:1.5.6", "number:3_000", "number:0b101"}},
        {"sql", "x - 1", {"plain:x", "operator:-", "number:1"}},
        {"sql", "x -1", {"plain:x", "number:-1"}},
        {"js", "x-1", {"plain:x", "number:-1"}},
        {"js", "--1", {"operator:-", "number:-1"}},
        {"js", "- 1", {"operator:-", "number:1"}},
        {"js", "-", {"operator:-"}},
        // Any character with a numeric value.
        {"js", "\u00BD \u0663\u0664", {"number:\u00BD", "number:\u0663\u0664"}},
        {"js", "1\u0301", {"number:1\u0301"}},
    });
}

// A complete word is looked up among the keywords, then the type keywords, and is plain otherwise.
// Each operator character becomes a token of its own, so "==" gives two. Brackets, commas, dots
// and other signs give no token.
TEST(SyntaxHighlighter, WordsOperatorsAndIgnoredCharacters)
{
    expectRules({
        {"python", "def f(): return None",
         {"keyword:def", "plain:f", "operator::", "keyword:return", "keyword:None"}},
        {"js", "a == b", {"plain:a", "operator:=", "operator:=", "plain:b"}},
        {"js", "+-*/%=<>!&|^~?:",
         {"operator:+", "operator:-", "operator:*", "operator:/", "operator:%", "operator:=",
          "operator:<", "operator:>", "operator:!", "operator:&", "operator:|", "operator:^",
          "operator:~", "operator:?", "operator::"}},
        {"js", "x.y, (z); [w] {v} @#$\\", {"plain:x", "plain:y", "plain:z", "plain:w", "plain:v"}},
        {"js", "_private9 a_b", {"plain:_private9", "plain:a_b"}},
        {"js", "caf\u00E9 e\u0301x \u65E5\u672C",
         {"plain:caf\u00E9", "plain:e\u0301x", "plain:\u65E5\u672C"}},
        {"js", "=\u0301", {}},
        {"rust", "let s: String = Vec::new();",
         {"keyword:let", "plain:s", "operator::", "type:String", "operator:=", "type:Vec", "operator::",
          "operator::", "plain:new"}},
        // Keywords win over type keywords: TypeScript lists void, never, unknown
        // and any in both sets.
        {"ts", "void never unknown any Record string",
         {"keyword:void", "keyword:never", "keyword:unknown", "keyword:any", "type:Record", "plain:string"}},
        {"js", "any Promise", {"plain:any", "type:Promise"}},
        // SQL words match in all upper or all lower case only.
        {"sql", "SELECT select Select INT int Int",
         {"keyword:SELECT", "keyword:select", "plain:Select", "type:INT", "type:int", "plain:Int"}},
        {"js", " ", {}},
        {"js", "", {}},
        {"js", "\n\t\r\n", {}},
    });
}

// With hyphens allowed, the whole of "min-width" is looked up as one word, and "a-1" stays
// together where JavaScript would split off -1. A hyphen cannot begin a word, so "-webkit-box"
// starts with an operator.
TEST(SyntaxHighlighter, CssWordsMayHoldHyphens)
{
    expectRules({
        {"css", "min-width: 0;", {"keyword:min-width", "operator::", "number:0"}},
        {"css", "font-size font", {"keyword:font-size", "keyword:font"}},
        {"css", "margin-top", {"plain:margin-top"}},
        {"css", "-webkit-box", {"operator:-", "plain:webkit-box"}},
        {"css", "a-1", {"plain:a-1"}},
        {"css", "/* c */ .x { color: red; }",
         {"comment:/* c */", "plain:x", "keyword:color", "operator::", "plain:red"}},
        // Elsewhere a hyphen ends the word.
        {"js", "min-width", {"plain:min", "operator:-", "plain:width"}},
    });
}

TEST(SyntaxHighlighter, CustomTokenizerReplacesTheGenericScanner)
{
    // Starts from a language whose own rules would make "// x" a comment, so the single property
    // token can only come from the replacement.
    LanguageDefinition language = JavaScriptLanguage();
    language.customTokenize = [](const QString& code) {
        return QList<SyntaxToken>{{SyntaxTokenKind::property, {0, code.size()}}};
    };
    EXPECT_EQ(SyntaxHighlighter::tokenize("// x", language),
              (QList<SyntaxToken>{{SyntaxTokenKind::property, {0, 4}}}));
}

// Random code over the characters that steer the scanners, with combining marks,
// CR LF, joiners and characters outside the BMP among them.
QString randomCode(std::mt19937& random)
{
    // Some pieces are several units long, such as the joined emoji and the YAML words and markers,
    // because single random characters would rarely form them.
    static const QStringList pieces{
        "/", "*", "-", "#", "\"", "'", "`", "\\", "\n", "\r", "\r\n", "\t", " ", "&", "!", ":", "[",
        "]", "{", "}", ",", ".", "0", "1", "x", "e", "_", "a", "Z", "<", "!--", "-->", "~", "=",
        "\u0301", "\u200D", "\U0001F600", "\U0001F469\u200D\U0001F4BB", "\u00E9", "\u0663", "\u00BD",
        "\u3000", "\u0600", "yes", "on", "---", "...", "!!",
    };
    std::uniform_int_distribution<int> length(0, 24);
    // Both bounds of the distribution are included, hence the size minus one.
    std::uniform_int_distribution<qsizetype> pick(0, pieces.size() - 1);
    QString code;
    for (int i = length(random); i > 0; --i)
        code += pieces[pick(random)];
    return code;
}

TEST(SyntaxHighlighter, TokensAreOrderedInsideTheCodeAndOnCharacterBoundaries)
{
    const QStringList languages{"swift", "python", "js", "ts", "bash", "json",
                                "html", "css", "rust", "go", "sql", "yaml"};
    // The fixed seed makes a failure repeatable: with the same standard library, each run gets the
    // same random codes.
    std::mt19937 random(20261212);
    // The short samples stop right after an opener, an escape or a sign, where a scanner that
    // looks one character ahead could run past the end. The runs of 3000 equal characters put the
    // same decision through the scanner many times over.
    QStringList samples{
        "", "\\", "-", "!", "&", "*", "\"\\", "'", "/*", "<!--", "e\u0301\r\n1\u0301",
        QString(3000, u'-'), QString(3000, u'"'), QString(3000, u'/') + "*",
    };
    for (int i = 0; i < 3000; ++i)
        samples.append(randomCode(random));
    for (const QString& language : languages) {
        const auto definition = SyntaxHighlighter::definition(language);
        ASSERT_TRUE(definition.has_value());
        for (const QString& code : samples) {
            // Each of the 12 languages gets the 14 fixed samples and the 3000 random ones, 36168
            // runs in all. The assertion below ends the test at the first violation and prints the
            // code that caused it.
            const auto violation =
                SyntaxTokenChecks::firstViolation(SyntaxHighlighter::tokenize(code, *definition), code);
            ASSERT_EQ(violation, std::nullopt) << language.toStdString() << ": " << code.toStdString();
        }
    }
}

// Threads make definitions and tokenize at once from the first call, while the
// shared word sets (YAML's included) are built; each sees what one thread sees.
TEST(SyntaxHighlighter, ConcurrentCallsAgreeWithOneThread)
{
    const QStringList languages{"swift", "python", "js", "ts", "bash", "json",
                                "html", "css", "rust", "go", "sql", "yaml"};
    // One text with something for several scanners at once: YAML keys, anchors and tags, two
    // comment styles, a string, a negative number, an SQL word and a hyphenated CSS property.
    const QString code = QStringLiteral("key: yes # c\nlet x = \"s\" // c\n- &a *b !!str SELECT int -1 min-width\n");
    const auto highlightAll = [&] {
        std::vector<Lines> results;
        for (const QString& language : languages)
            results.push_back(highlight(language, code));
        return results;
    };
    // Sized before any thread starts and never resized, so the reference each thread holds stays
    // valid, and each thread writes only to its own element.
    std::vector<std::vector<Lines>> perThread(4);
    std::vector<std::thread> threads;
    for (std::vector<Lines>& results : perThread)
        threads.emplace_back([&results, &highlightAll] { results = highlightAll(); });
    // The results may be read only after the threads have been joined.
    for (std::thread& thread : threads)
        thread.join();
    // Runs after the threads on purpose. Done first, it would build the shared word sets by
    // itself, and the threads would no longer meet while they are being built.
    const std::vector<Lines> alone = highlightAll();
    for (const std::vector<Lines>& results : perThread)
        EXPECT_EQ(results, alone);
}

} // namespace
