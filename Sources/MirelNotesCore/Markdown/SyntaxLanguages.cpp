/*
 * Supplies the settings with which the generic scanner colours each language defined here. A
 * constructor fills in comment delimiters, quote characters and word sets, and a setting it leaves
 * alone keeps its default, which turns the matching rule off. Words are compared exactly, case
 * included, and a word found in neither set still becomes a plain token. The scanner looks in the
 * keywords before the types, so a word listed in both is coloured as a keyword.
 */
#include "SyntaxLanguages.h"

#include <QStringList>

// Word sets are function-local statics: built once on first use, safely from any
// thread, and shared by every definition made afterwards.

namespace {

// A word listed twice is stored once, so repeats in a list do no harm.
QSet<QString> wordSet(const QStringList& words)
{
    return QSet<QString>(words.begin(), words.end());
}

// Each word as listed (upper case) and in lower case.
QSet<QString> upperAndLowerCase(const QStringList& upperCaseWords)
{
    // Lookup is exact, so "SELECT" and "select" match while a mixed form such as "Select" stays
    // plain.
    QSet<QString> words = wordSet(upperCaseWords);
    for (const QString& word : upperCaseWords)
        words.insert(word.toLower());
    return words;
}

void setCComments(LanguageDefinition& language)
{
    // Both delimiters must be set together, as the scanner ignores one without the other. The line
    // comment prefix is left alone, so a language can combine these with a prefix of its own, as
    // SQL does.
    language.blockCommentStart = QStringLiteral("/*");
    language.blockCommentEnd = QStringLiteral("*/");
}

void setCAndLineComments(LanguageDefinition& language)
{
    // Both forms begin with "/" but differ in the second character, so the order in which the
    // scanner tries them does not matter.
    language.lineCommentPrefix = QStringLiteral("//");
    setCComments(language);
}

} // namespace

SwiftLanguage::SwiftLanguage()
{
    // Case tells some words apart: "set" is a keyword here, while "Set" is a type.
    static const QSet<QString> keywordSet = wordSet({
        "import", "let", "var", "func", "class", "struct", "enum", "protocol", "extension", "if",
        "else", "guard", "return", "for", "in", "while", "switch", "case", "default", "break",
        "continue", "throw", "throws", "try", "catch", "async", "await", "actor", "nonisolated",
        "public", "private", "internal", "fileprivate", "open", "static", "final", "override",
        "init", "deinit", "self", "super", "nil", "true", "false", "where", "as", "is", "typealias",
        "associatedtype", "lazy", "weak", "unowned", "mutating", "nonmutating", "get", "set",
        "willSet", "didSet",
    });
    static const QSet<QString> typeSet = wordSet({
        "Int", "Double", "Float", "Bool", "String", "Character", "Array", "Dictionary", "Set",
        "Optional", "Any", "AnyObject", "Void", "Never", "UInt", "Int8", "Int16", "Int32", "Int64",
        "UInt8", "UInt16", "UInt32", "UInt64",
    });
    setCAndLineComments(*this);
    stringDelimiters = {u'"'};
    // Qt containers share their data until one is changed, so this assignment copies no words and
    // a definition is cheap to make for each block of code.
    keywords = keywordSet;
    typeKeywords = typeSet;
}

PythonLanguage::PythonLanguage()
{
    static const QSet<QString> keywordSet = wordSet({
        "import", "from", "as", "def", "class", "return", "if", "elif", "else", "for", "in",
        "while", "break", "continue", "pass", "try", "except", "finally", "raise", "with",
        "lambda", "yield", "del", "global", "nonlocal", "assert", "and", "or", "not", "is", "None",
        "True", "False", "async", "await",
    });
    static const QSet<QString> typeSet = wordSet({
        "int", "str", "float", "bool", "list", "dict", "tuple", "set", "type", "object", "bytes",
        "bytearray", "range", "complex",
    });
    // With no block delimiters set, a comment ends with its line.
    lineCommentPrefix = QStringLiteral("#");
    // A string closes at the same quote that opened it, so "it's" in double quotes is one token
    // and the apostrophe inside does not end it.
    stringDelimiters = {u'"', u'\''};
    keywords = keywordSet;
    typeKeywords = typeSet;
}

JavaScriptLanguage::JavaScriptLanguage()
{
    // "function" is a keyword and "Function" a type; the exact comparison keeps them apart.
    static const QSet<QString> keywordSet = wordSet({
        "const", "let", "var", "function", "return", "if", "else", "for", "in", "of", "while",
        "do", "switch", "case", "default", "break", "continue", "class", "extends", "import",
        "export", "from", "new", "this", "super", "try", "catch", "finally", "throw", "async",
        "await", "typeof", "instanceof", "delete", "void", "yield", "null", "undefined", "true",
        "false",
    });
    static const QSet<QString> typeSet = wordSet({
        "String", "Number", "Boolean", "Object", "Array", "Map", "Set", "Promise", "Symbol",
        "BigInt", "RegExp", "Date", "Error", "Function",
    });
    setCAndLineComments(*this);
    // The backtick makes a template literal on one line a single string token, with its "${...}"
    // parts coloured as string text too.
    stringDelimiters = {u'"', u'\'', u'`'};
    keywords = keywordSet;
    typeKeywords = typeSet;
}

// Building on the JavaScript definition brings its comment delimiters and quotes along, so a
// change to those reaches TypeScript as well.
TypeScriptLanguage::TypeScriptLanguage()
    : LanguageDefinition(JavaScriptLanguage())
{
    // void, never, unknown and any are in both sets; as keywords they win.
    static const QSet<QString> keywordSet = JavaScriptLanguage().keywords + wordSet({
        "type", "interface", "enum", "namespace", "declare", "abstract", "implements", "readonly",
        "as", "satisfies", "keyof", "infer", "never", "unknown", "any",
    });
    // The union makes a new set and leaves JavaScript's own untouched: "Promise" comes from there
    // and "Record" is added here.
    static const QSet<QString> typeSet = JavaScriptLanguage().typeKeywords + wordSet({
        "void", "never", "unknown", "any", "Record", "Partial", "Required", "Readonly", "Pick",
        "Omit", "Exclude", "Extract", "NonNullable",
    });
    // These replace the inherited sets, which is why the unions above must include JavaScript's
    // words; without them "const" would turn plain.
    keywords = keywordSet;
    typeKeywords = typeSet;
}

BashLanguage::BashLanguage()
{
    // Common commands such as "echo" and "read" are listed with the reserved words, so they get
    // the same colour. There is no type set, which leaves a word either keyword or plain.
    static const QSet<QString> keywordSet = wordSet({
        "if", "then", "else", "elif", "fi", "for", "do", "done", "while", "until", "case", "esac",
        "function", "return", "exit", "break", "continue", "local", "export", "readonly",
        "declare", "typeset", "true", "false", "in", "select", "time", "echo", "printf", "read",
        "test", "source",
    });
    lineCommentPrefix = QStringLiteral("#");
    stringDelimiters = {u'"', u'\''};
    keywords = keywordSet;
}

JSONLanguage::JSONLanguage()
{
    // Keys and text values are both quoted, so both become string tokens. {"a": -1} gives a
    // string, the operator ":" and the number "-1"; the braces get no token.
    static const QSet<QString> keywordSet = wordSet({"true", "false", "null"});
    stringDelimiters = {u'"'};
    keywords = keywordSet;
}

HTMLLanguage::HTMLLanguage()
{
    // Names are matched as bare words wherever they stand, not just inside tags. <div class="a">
    // gives the operator "<", the keyword "div", the plain word "class", the operator "=", a
    // string and the operator ">".
    static const QSet<QString> keywordSet = wordSet({
        "html", "head", "body", "div", "span", "p", "a", "img", "ul", "ol", "li", "h1", "h2", "h3",
        "h4", "h5", "h6", "table", "tr", "td", "th", "form", "input", "button", "script", "style",
        "link", "meta", "title", "header", "footer", "nav", "main", "section", "article", "aside",
        "canvas", "video", "audio", "figure", "figcaption",
    });
    // The opening delimiter begins with "<" and "!", both operator characters, and is recognised
    // because the scanner tries comments first.
    blockCommentStart = QStringLiteral("<!--");
    blockCommentEnd = QStringLiteral("-->");
    stringDelimiters = {u'"', u'\''};
    keywords = keywordSet;
}

CSSLanguage::CSSLanguage()
{
    // A hyphenated name needs an entry of its own: "background-color" is read as one word and
    // stays plain, although "background" and "color" are both listed.
    static const QSet<QString> keywordSet = wordSet({
        "color", "background", "font", "margin", "padding", "border", "display", "flex", "grid",
        "position", "top", "left", "right", "bottom", "width", "height", "min-width", "max-width",
        "overflow", "opacity", "transform", "transition", "animation", "content", "cursor",
        "pointer-events", "z-index", "box-shadow", "text-align", "line-height", "letter-spacing",
        "font-size", "font-weight", "font-family", "inherit", "initial", "auto", "none", "block",
        "inline", "absolute", "relative", "fixed", "sticky",
    });
    // No line prefix is set, because "//" does not start a comment in CSS and may occur inside an
    // unquoted address.
    setCComments(*this);
    stringDelimiters = {u'"', u'\''};
    keywords = keywordSet;
    // Without hyphens in words the listed property names such as "min-width"
    // could never match.
    wordsMayContainHyphens = true;
}

RustLanguage::RustLanguage()
{
    // "box" is a keyword and "Box" a type, while "self" and "Self" are both keywords.
    static const QSet<QString> keywordSet = wordSet({
        "fn", "let", "mut", "const", "static", "use", "mod", "pub", "crate", "super", "self",
        "Self", "impl", "trait", "struct", "enum", "type", "if", "else", "match", "for", "in",
        "while", "loop", "return", "break", "continue", "where", "as", "move", "ref", "box", "dyn",
        "async", "await", "unsafe", "extern", "true", "false",
    });
    static const QSet<QString> typeSet = wordSet({
        "i8", "i16", "i32", "i64", "i128", "isize", "u8", "u16", "u32", "u64", "u128", "usize",
        "f32", "f64", "bool", "char", "str", "String", "Vec", "Option", "Result", "Box", "Rc",
        "Arc", "HashMap", "HashSet", "BTreeMap", "BTreeSet",
    });
    setCAndLineComments(*this);
    // The single quote is left out because it also marks lifetimes, which have no closing quote.
    // As a delimiter it would turn the rest of the line after "&'a str" into a string; now "str"
    // is still found as a type.
    stringDelimiters = {u'"'};
    keywords = keywordSet;
    typeKeywords = typeSet;
}

GoLanguage::GoLanguage()
{
    // The predeclared "nil", "true" and "false" are not listed, so they come out as plain words.
    static const QSet<QString> keywordSet = wordSet({
        "break", "case", "chan", "const", "continue", "default", "defer", "else", "fallthrough",
        "for", "func", "go", "goto", "if", "import", "interface", "map", "package", "range",
        "return", "select", "struct", "switch", "type", "var",
    });
    static const QSet<QString> typeSet = wordSet({
        "bool", "byte", "complex64", "complex128", "error", "float32", "float64", "int", "int8",
        "int16", "int32", "int64", "rune", "string", "uint", "uint8", "uint16", "uint32", "uint64",
        "uintptr",
    });
    setCAndLineComments(*this);
    // Backticks delimit Go's raw strings; the single quote is not a delimiter, so the letter in a
    // rune literal is scanned as a word.
    stringDelimiters = {u'"', u'`'};
    keywords = keywordSet;
    typeKeywords = typeSet;
}

SQLLanguage::SQLLanguage()
{
    static const QSet<QString> keywordSet = upperAndLowerCase({
        "SELECT", "FROM", "WHERE", "JOIN", "LEFT", "RIGHT", "INNER", "OUTER", "FULL", "ON", "AS",
        "INSERT", "INTO", "VALUES", "UPDATE", "SET", "DELETE", "CREATE", "TABLE", "INDEX", "VIEW",
        "DROP", "ALTER", "ADD", "COLUMN", "PRIMARY", "KEY", "FOREIGN", "REFERENCES", "UNIQUE",
        "NOT", "NULL", "DEFAULT", "CONSTRAINT", "HAVING", "GROUP", "BY", "ORDER", "ASC", "DESC",
        "LIMIT", "OFFSET", "UNION", "ALL", "DISTINCT", "EXISTS", "IN", "BETWEEN", "LIKE", "AND",
        "OR", "IS", "CASE", "WHEN", "THEN", "ELSE", "END", "WITH", "BEGIN", "COMMIT", "ROLLBACK",
        "TRANSACTION",
    });
    static const QSet<QString> typeSet = upperAndLowerCase({
        "INT", "INTEGER", "BIGINT", "SMALLINT", "TINYINT", "DECIMAL", "NUMERIC", "FLOAT", "DOUBLE",
        "REAL", "VARCHAR", "CHAR", "TEXT", "BLOB", "BOOLEAN", "DATE", "TIME", "DATETIME",
        "TIMESTAMP", "JSON", "UUID",
    });
    // "-" is also an operator character, so this prefix works because comments are tried before
    // operators.
    lineCommentPrefix = QStringLiteral("--");
    setCComments(*this);
    // Double quotes enclose identifiers in standard SQL, so the words inside them are scanned like
    // others. A doubled quote splits a string without changing its colour: 'it''s' gives two
    // adjacent string tokens, 0 to 4 and 4 to 7.
    stringDelimiters = {u'\''};
    keywords = keywordSet;
    typeKeywords = typeSet;
}
