/*
 * Splits a block of code into classified ranges for colouring. A fence's language name is turned
 * into a set of rules, and tokenize hands the code either to that language's own scanner or to the
 * generic one. The generic scanner moves through the text cluster by cluster: at a position it
 * tries its rules in a fixed order, records a token if one fits, and goes on from the position the
 * rule returns. The string and number rules stand outside the scanner class so that another
 * scanner can apply the same ones.
 */
#include "SyntaxHighlighter.h"

#include "SyntaxLanguages.h"
#include "YAMLLanguage.h"

QString rawValue(SyntaxTokenKind kind)
{
    // There is no default case, so a compiler can warn when a new kind is not handled. The empty
    // return below serves only values outside the enumeration.
    switch (kind) {
    case SyntaxTokenKind::keyword: return QStringLiteral("keyword");
    case SyntaxTokenKind::string: return QStringLiteral("string");
    case SyntaxTokenKind::comment: return QStringLiteral("comment");
    case SyntaxTokenKind::number: return QStringLiteral("number");
    case SyntaxTokenKind::type: return QStringLiteral("type");
    case SyntaxTokenKind::function: return QStringLiteral("function");
    case SyntaxTokenKind::property: return QStringLiteral("property");
    case SyntaxTokenKind::operator_: return QStringLiteral("operator");
    case SyntaxTokenKind::plain: return QStringLiteral("plain");
    }
    return {};
}

std::optional<SyntaxTokenKind> syntaxTokenKindFromRawValue(QStringView raw)
{
    // Searching through rawValue keeps the two directions in step. A new kind must also join
    // allSyntaxTokenKinds, or its text will not be recognised here.
    for (SyntaxTokenKind kind : allSyntaxTokenKinds) {
        if (rawValue(kind) == raw)
            return kind;
    }
    return std::nullopt;
}


namespace {

constexpr QStringView operatorCharacters = u"+-*/%=<>!&|^~?:";
// After the first digit a number swallows these, so 0x1F and 1e5 stay whole.
constexpr QStringView numberCharacters = u"._xbaAbBcCdDeEfF";

// The code unit of the cluster at p when that cluster is a single code unit.
std::optional<QChar> soleCharAt(const TextClusters& text, qsizetype p)
{
    // A base character with a combining mark is one cluster of several units and gives none, so a
    // quote or sign carrying a mark does not act as a delimiter or operator.
    if (text.next(p) != p + 1)
        return std::nullopt;
    return text.text()[p];
}

// One pass of the generic scanner over one block of code.
class GenericScanner {
public:
    GenericScanner(const QString& code, const LanguageDefinition& definition)
        : text(code)
        , language(definition)
    {
    }

    QList<SyntaxToken> run()
    {
        qsizetype p = 0;
        // The loop ends because scanAt returns a position beyond p; a new rule must consume at
        // least one cluster too.
        while (p < text.size())
            p = scanAt(p);
        return tokens;
    }

private:
    // Applies the first rule that fits at p; returns where scanning goes on.
    qsizetype scanAt(qsizetype p)
    {
        if (const auto end = blockCommentEnd(p))
            return add(SyntaxTokenKind::comment, p, *end);
        if (language.lineCommentPrefix && text.startsWith(p, *language.lineCommentPrefix, text.size()))
            return add(SyntaxTokenKind::comment, p, text.lineEnd(p, text.size()));
        const std::optional<QChar> c = soleCharAt(text, p);
        if (c && language.stringDelimiters.contains(*c))
            return add(SyntaxTokenKind::string, p, SyntaxHighlighter::quotedStringEnd(text, p, c->unicode()));
        // Numbers come before operators so that "-5" is one token. The sign is taken without
        // looking back, so "a-1" gives the word "a" and the number "-1" when hyphens do not
        // continue words.
        if (SyntaxHighlighter::startsNumber(text, p))
            return add(SyntaxTokenKind::number, p, numberEnd(p));
        if (text.isLetter(p) || c == u'_')
            return addWord(p, wordEnd(p));
        if (c && operatorCharacters.contains(*c))
            return add(SyntaxTokenKind::operator_, p, p + 1);
        // White space, brackets and other unmatched clusters are stepped over without a token.
        return text.next(p);
    }

    qsizetype add(SyntaxTokenKind kind, qsizetype start, qsizetype end)
    {
        tokens.append({kind, {start, end}});
        return end;
    }

    // The end of a block comment that starts at p; its closing delimiter is
    // searched only after the whole opening one, so "/*/" does not close itself.
    std::optional<qsizetype> blockCommentEnd(qsizetype p) const
    {
        if (!language.blockCommentStart || !language.blockCommentEnd
            || !text.startsWith(p, *language.blockCommentStart, text.size()))
            return std::nullopt;
        const QString& close = *language.blockCommentEnd;
        const qsizetype bodyStart = p + language.blockCommentStart->size();
        const auto found = text.find(close, {bodyStart, text.size()});
        return found ? *found + close.size() : text.size();
    }

    qsizetype numberEnd(qsizetype p) const
    {
        // The first cluster was accepted by startsNumber and may be "-", which the loop would
        // reject. After it, "10px" stops at "p", giving the number "10" and then the word "px".
        qsizetype i = text.next(p);
        while (i < text.size()) {
            const std::optional<QChar> c = soleCharAt(text, i);
            if (!text.isNumeric(i) && !(c && numberCharacters.contains(*c)))
                break;
            i = text.next(i);
        }
        return i;
    }

    qsizetype wordEnd(qsizetype p) const
    {
        qsizetype i = text.next(p);
        while (i < text.size() && continuesWord(i))
            i = text.next(i);
        return i;
    }

    // Digits and hyphens can continue a word but not begin one, so "h1" is looked up whole.
    bool continuesWord(qsizetype i) const
    {
        return text.isLetter(i) || text.isNumeric(i) || text.isChar(i, u'_')
               || (language.wordsMayContainHyphens && text.isChar(i, u'-'));
    }

    qsizetype addWord(qsizetype start, qsizetype end)
    {
        // Looked up through a view of the code, without copying the word.
        const QStringView view = text.view({start, end});
        // The string borrows the code's buffer, so it must not be kept beyond this call; the sets
        // are only searched with it.
        const QString word = QString::fromRawData(view.data(), view.size());
        SyntaxTokenKind kind = SyntaxTokenKind::plain;
        if (language.keywords.contains(word))
            kind = SyntaxTokenKind::keyword;
        else if (language.typeKeywords.contains(word))
            kind = SyntaxTokenKind::type;
        return add(kind, start, end);
    }

    const TextClusters text;
    // Held by reference, so the definition must outlive the scanner; tokenize uses the scanner
    // within a single expression.
    const LanguageDefinition& language;
    QList<SyntaxToken> tokens;
};

} // namespace

namespace SyntaxHighlighter {

std::optional<LanguageDefinition> definition(const QString& languageName)
{
    // The language objects below are returned as plain LanguageDefinition values, so whatever sets
    // a language apart must be held in that type's fields.
    const QString name = languageName.toLower();
    if (name == u"swift")
        return SwiftLanguage();
    if (name == u"python" || name == u"py")
        return PythonLanguage();
    if (name == u"javascript" || name == u"js")
        return JavaScriptLanguage();
    if (name == u"typescript" || name == u"ts")
        return TypeScriptLanguage();
    if (name == u"bash" || name == u"sh" || name == u"shell")
        return BashLanguage();
    if (name == u"json")
        return JSONLanguage();
    if (name == u"html")
        return HTMLLanguage();
    if (name == u"css")
        return CSSLanguage();
    if (name == u"rust" || name == u"rs")
        return RustLanguage();
    if (name == u"go")
        return GoLanguage();
    if (name == u"sql")
        return SQLLanguage();
    if (name == u"yaml" || name == u"yml")
        return YAMLLanguage();
    return std::nullopt;
}

QList<SyntaxToken> tokenize(const QString& code, const LanguageDefinition& language)
{
    // A language's own scanner takes over completely, even for empty code, and the other settings
    // are not consulted here.
    if (language.customTokenize)
        return language.customTokenize(code);
    if (code.isEmpty())
        return {};
    return GenericScanner(code, language).run();
}

qsizetype quotedStringEnd(const TextClusters& code, qsizetype open, char16_t quote)
{
    // The quote at open is stepped over unchecked. In "a\"b" with its quotes, the backslash at 2
    // skips the quote at 3, the one at 5 closes, and 6 is returned.
    qsizetype i = code.next(open);
    while (i < code.size()) {
        if (code.isChar(i, quote))
            return code.next(i);
        if (code.isChar(i, u'\\'))
            i = code.next(code.next(i));
        else if (code.isChar(i, u'\n'))
            return i;
        else
            i = code.next(i);
    }
    return code.size();
}

bool startsNumber(const TextClusters& code, qsizetype p)
{
    if (code.isNumeric(p))
        return true;
    const qsizetype after = code.next(p);
    // The bound is tested before the character is read, so a "-" that ends the code is not a
    // number.
    return code.isChar(p, u'-') && after < code.size() && code.isNumeric(after);
}

} // namespace SyntaxHighlighter
