#pragma once

#include "TextClusters.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>

// What a piece of code is, for colouring. The raw values are the case names.
enum class SyntaxTokenKind {
    keyword,
    string,
    comment,
    number,
    type,
    function,
    property,
    operator_, // raw value "operator" (a reserved word in C++)
    plain,
};

inline constexpr std::array<SyntaxTokenKind, 9> allSyntaxTokenKinds{
    SyntaxTokenKind::keyword,  SyntaxTokenKind::string,   SyntaxTokenKind::comment,
    SyntaxTokenKind::number,   SyntaxTokenKind::type,     SyntaxTokenKind::function,
    SyntaxTokenKind::property, SyntaxTokenKind::operator_, SyntaxTokenKind::plain,
};

QString rawValue(SyntaxTokenKind kind);
// Exactly the nine raw values give a kind; any other text gives none.
std::optional<SyntaxTokenKind> syntaxTokenKindFromRawValue(QStringView raw);

// A classified stretch of the scanned code, in QString indices on
// user-perceived character boundaries.
struct SyntaxToken {
    SyntaxTokenKind kind = SyntaxTokenKind::plain;
    TextRange range;

    bool operator==(const SyntaxToken&) const = default;
};

// The settings that drive the generic scanner for one language.
struct LanguageDefinition {
    // A language's own scanner, used instead of the generic one.
    using CustomTokenizer = QList<SyntaxToken> (*)(const QString& code);

    std::optional<QString> lineCommentPrefix;
    // Used only when both are present.
    std::optional<QString> blockCommentStart;
    std::optional<QString> blockCommentEnd;
    QList<QChar> stringDelimiters;
    QSet<QString> keywords;     // wins over typeKeywords
    QSet<QString> typeKeywords;
    CustomTokenizer customTokenize = nullptr;
    // Lets "-" continue a word, so that CSS names such as "min-width" match.
    bool wordsMayContainHyphens = false;
};

namespace SyntaxHighlighter {

// The definition for a fence's language name, matched exactly after full
// lower-casing (no trimming); none for a name it does not know.
std::optional<LanguageDefinition> definition(const QString& languageName);

// The tokens of the code, in ascending order and never overlapping. Text
// between tokens (white space, brackets, punctuation) has none.
QList<SyntaxToken> tokenize(const QString& code, const LanguageDefinition& language);

// Rules that YAML's own scanner shares with the generic one.

// The end of the string whose quote is at `open`: just past the closing quote,
// or at the line feed or the end of the code that comes first. A backslash
// escapes the character after it, a line feed included.
qsizetype quotedStringEnd(const TextClusters& code, qsizetype open, char16_t quote);

// True when a number starts at p: a numeric character, or "-" followed by one.
bool startsNumber(const TextClusters& code, qsizetype p);

} // namespace SyntaxHighlighter
