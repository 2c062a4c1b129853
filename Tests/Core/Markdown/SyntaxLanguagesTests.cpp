/*
 * Pins the word lists and scanning settings of the language definitions. A table gives each
 * language one row of expected values, and a loop compares them with the definition's fields,
 * checking exact set sizes together with a few sample words. Two more tests check rules over whole
 * sets rather than samples: TypeScript must contain JavaScript's words, and each SQL word must be
 * present in both cases.
 */
#include "MirelNotesCore/Markdown/SyntaxLanguages.h"

#include "MirelNotesCore/Markdown/YAMLLanguage.h"

#include <gtest/gtest.h>

namespace {

using Text = std::optional<QString>;

struct LanguageCase {
    const char* name;
    // Held by value as the common LanguageDefinition, so all that the loop compares are fields of
    // that type.
    LanguageDefinition language;
    // No value means that the language has no such comment form. This differs from an empty
    // string, which would fail the comparison with an unset field.
    Text lineComment;
    Text blockStart;
    Text blockEnd;
    // A list, so the order of the delimiters is compared as well as their presence.
    QList<QChar> delimiters;
    // Sizes of sets, so a word listed twice in a definition counts once. Adding or removing a word
    // changes the size and needs a new number here, even if no sample names the word.
    qsizetype keywordCount;
    qsizetype typeCount;
    QStringList someKeywords;
    QStringList someTypes;
    QStringList neither;
};

TEST(SyntaxLanguages, CommentStringAndWordSettingsOfEachLanguage)
{
    // Some words are keywords and types at once, such as "void" and "never" in TypeScript, so the
    // two sample lists of a row may overlap.
    const QList<LanguageCase> cases{
        {"Swift", SwiftLanguage(), "//", "/*", "*/", {u'"'}, 58, 23,
         {"import", "nonisolated", "willSet", "didSet", "associatedtype"},
         {"Int", "AnyObject", "UInt64"},
         {"Import", "string", "fn"}},
        {"Python", PythonLanguage(), "#", {}, {}, {u'"', u'\''}, 35, 14,
         {"def", "None", "True", "nonlocal", "await"},
         {"int", "bytearray", "complex"},
         {"none", "Int", "print"}},
        {"JavaScript", JavaScriptLanguage(), "//", "/*", "*/", {u'"', u'\'', u'`'}, 40, 14,
         {"const", "instanceof", "undefined", "void"},
         {"Promise", "BigInt", "Function"},
         {"any", "interface", "Record"}},
        {"TypeScript", TypeScriptLanguage(), "//", "/*", "*/", {u'"', u'\'', u'`'}, 55, 27,
         {"const", "typeof", "interface", "satisfies", "keyof", "void", "never", "unknown", "any"},
         {"Promise", "Record", "NonNullable", "void", "never", "unknown", "any"},
         {"Interface", "string"}},
        {"Bash", BashLanguage(), "#", {}, {}, {u'"', u'\''}, 32, 0,
         {"fi", "esac", "typeset", "echo", "source"},
         {},
         {"ls", "cd"}},
        {"JSON", JSONLanguage(), {}, {}, {}, {u'"'}, 3, 0, {"true", "false", "null"}, {}, {"True", "NULL"}},
        {"HTML", HTMLLanguage(), {}, "<!--", "-->", {u'"', u'\''}, 41, 0,
         {"html", "p", "a", "h6", "figcaption"},
         {},
         {"DIV", "h7", "b"}},
        {"CSS", CSSLanguage(), {}, "/*", "*/", {u'"', u'\''}, 44, 0,
         {"color", "min-width", "pointer-events", "z-index", "font-family", "sticky"},
         {},
         {"Color", "margin-top"}},
        {"Rust", RustLanguage(), "//", "/*", "*/", {u'"'}, 39, 28,
         {"fn", "Self", "self", "dyn", "extern"},
         {"i128", "usize", "BTreeSet", "String"},
         {"string", "Fn"}},
        {"Go", GoLanguage(), "//", "/*", "*/", {u'"', u'`'}, 25, 20,
         {"fallthrough", "goto", "chan", "var"},
         {"complex128", "rune", "uintptr", "error"},
         {"nil", "String"}},
        {"SQL", SQLLanguage(), "--", "/*", "*/", {u'\''}, 124, 42,
         {"SELECT", "select", "TRANSACTION", "transaction", "ON", "on", "BY", "by"},
         {"INT", "int", "UUID", "uuid", "DATETIME", "datetime"},
         {"Select", "sElect", "Int", "Varchar"}},
        {"YAML", YAMLLanguage(), "#", {}, {}, {}, 0, 0, {}, {}, {"true", "yes"}},
    };
    for (const LanguageCase& c : cases) {
        // The checks below go on after a failure, and the trace tells which language each message
        // belongs to.
        SCOPED_TRACE(c.name);
        const LanguageDefinition& language = c.language;
        EXPECT_EQ(language.lineCommentPrefix, c.lineComment);
        EXPECT_EQ(language.blockCommentStart, c.blockStart);
        EXPECT_EQ(language.blockCommentEnd, c.blockEnd);
        EXPECT_EQ(language.stringDelimiters, c.delimiters);
        EXPECT_EQ(language.keywords.size(), c.keywordCount);
        EXPECT_EQ(language.typeKeywords.size(), c.typeCount);
        for (const QString& word : c.someKeywords)
            EXPECT_TRUE(language.keywords.contains(word)) << word.toStdString();
        for (const QString& word : c.someTypes)
            EXPECT_TRUE(language.typeKeywords.contains(word)) << word.toStdString();
        // Many of these differ from a real word only in case, such as "Import" beside "import",
        // which shows that lookups are case-sensitive.
        for (const QString& word : c.neither) {
            EXPECT_FALSE(language.keywords.contains(word)) << word.toStdString();
            EXPECT_FALSE(language.typeKeywords.contains(word)) << word.toStdString();
        }
        // Comparing through std::string compares the text; two plain char pointers would compare
        // addresses. Only the YAML row may have a tokenizer of its own.
        EXPECT_EQ(language.customTokenize != nullptr, std::string(c.name) == "YAML");
        // CSS needs this for keywords such as "min-width" to be read as one word.
        EXPECT_EQ(language.wordsMayContainHyphens, std::string(c.name) == "CSS");
    }
}

TEST(SyntaxLanguages, TypeScriptHoldsEveryJavaScriptWord)
{
    const JavaScriptLanguage javaScript;
    const TypeScriptLanguage typeScript;
    // With containment proven, the sizes in the table above mean 55 - 40 = 15 keywords and 27 - 14
    // = 13 types that only TypeScript has.
    EXPECT_TRUE(typeScript.keywords.contains(javaScript.keywords));
    EXPECT_TRUE(typeScript.typeKeywords.contains(javaScript.typeKeywords));
}

TEST(SyntaxLanguages, SqlWordsComeInUpperAndLowerCaseOnly)
{
    const SQLLanguage sql;
    // Both sets hold each word twice, so the table's 124 keywords are 62 pairs and its 42 types
    // are 21.
    for (const QSet<QString>* words : {&sql.keywords, &sql.typeKeywords}) {
        for (const QString& word : *words) {
            // "Select" would fail here, as it equals neither "SELECT" nor "select".
            EXPECT_TRUE(word == word.toUpper() || word == word.toLower()) << word.toStdString();
            const QString other = word == word.toUpper() ? word.toLower() : word.toUpper();
            EXPECT_TRUE(words->contains(other)) << word.toStdString();
        }
    }
}

} // namespace
