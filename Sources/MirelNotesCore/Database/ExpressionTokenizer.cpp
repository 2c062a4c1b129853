// The tokenizer of ExpressionParser: user-perceived characters, each class
// judged on a cluster's first code point, literal characters only as clusters
// of that one code point.
#include "ExpressionParser.h"

#include "MirelNotesCore/Markdown/CLocaleDouble.h"
#include "MirelNotesCore/Markdown/DecimalInteger.h"
#include "MirelNotesCore/Markdown/TextClusters.h"

#include <array>

namespace ExpressionParser {
namespace {

using Kind = Token::Kind;

Token token(Kind kind, const QString& text = QString(), double number = 0)
{
    Token made;
    made.kind = kind;
    made.text = text;
    made.number = number;
    return made;
}

std::optional<Kind> punctuation(const TextClusters& text, qsizetype pos)
{
    static constexpr std::array<std::pair<char16_t, Kind>, 5> marks{{
        {u'(', Kind::lparen}, {u')', Kind::rparen}, {u',', Kind::comma}, {u'?', Kind::question}, {u':', Kind::colon},
    }};
    for (const auto& [mark, kind] : marks) {
        if (text.isChar(pos, mark))
            return kind;
    }
    return std::nullopt;
}

bool isTwoCharacterOperator(const TextClusters& text, qsizetype pos, qsizetype next)
{
    static constexpr std::array<QStringView, 6> operators{u"==", u"!=", u">=", u"<=", u"&&", u"||"};
    for (QStringView op : operators) {
        if (text.isChar(pos, op[0].unicode()) && text.isChar(next, op[1].unicode()))
            return true;
    }
    return false;
}

bool isOneCharacterOperator(const TextClusters& text, qsizetype pos)
{
    for (char16_t op : u"+-*/%<>!") {
        if (op != 0 && text.isChar(pos, op))
            return true;
    }
    return false;
}

bool isNameStart(const TextClusters& text, qsizetype pos)
{
    return CharClass::isAlphabetic(text.codePoint(pos)) || text.isChar(pos, u'_') || text.isChar(pos, u'@');
}

bool isNamePart(const TextClusters& text, qsizetype pos)
{
    return isNameStart(text, pos) || CharClass::hasNumericType(text.codePoint(pos)) || text.isChar(pos, u'.');
}

// Digits (of any script), fractions and at most one point. A lexeme without
// a point is an ASCII integer when it fits in 64 bits; anything else must
// read whole as a C-locale double, or it gives no token.
qsizetype scanNumber(const TextClusters& text, qsizetype pos, QList<Token>& tokens)
{
    qsizetype end = pos;
    bool point = false;
    while (end < text.size()) {
        if (text.isChar(end, u'.') && !point)
            point = true;
        else if (!CharClass::hasNumericType(text.codePoint(end)))
            break;
        end = text.next(end);
    }
    const QStringView lexeme = text.view({pos, end});
    std::optional<double> value;
    if (!point) {
        if (const std::optional<qint64> integer = parseDecimalInteger(lexeme))
            value = static_cast<double>(*integer);
    }
    if (!value)
        value = parseCLocaleDouble(lexeme);
    if (value)
        tokens.append(token(Kind::number, QString(), *value));
    return end;
}

// Up to the same quote; a backslash takes the next character literally, and
// a string left open at the end of the text ends there.
qsizetype scanString(const TextClusters& text, qsizetype pos, QList<Token>& tokens)
{
    const char16_t quote = text.text().at(pos).unicode();
    QString content;
    qsizetype i = text.next(pos);
    while (i < text.size() && !text.isChar(i, quote)) {
        qsizetype taken = i;
        if (text.isChar(i, u'\\') && text.next(i) < text.size())
            taken = text.next(i);
        content += text.view({taken, text.next(taken)});
        i = text.next(taken);
    }
    tokens.append(token(Kind::string, content));
    return text.next(i);
}

Token nameToken(const QString& name)
{
    if (name == u"true")
        return token(Kind::boolTrue);
    if (name == u"false")
        return token(Kind::boolFalse);
    if (name == u"null")
        return token(Kind::null);
    if (name == u"contains" || name == u"startsWith" || name == u"endsWith")
        return token(Kind::op, name);
    if (name == u"and")
        return token(Kind::op, QStringLiteral("&&"));
    if (name == u"or")
        return token(Kind::op, QStringLiteral("||"));
    if (name == u"not")
        return token(Kind::op, QStringLiteral("!"));
    return token(Kind::identifier, name);
}

qsizetype scanName(const TextClusters& text, qsizetype pos, QList<Token>& tokens)
{
    qsizetype end = text.next(pos);
    while (end < text.size() && isNamePart(text, end))
        end = text.next(end);
    tokens.append(nameToken(text.string({pos, end})));
    return end;
}

// One token (or none, for a skipped character) from pos; the position after it.
qsizetype scanToken(const TextClusters& text, qsizetype pos, QList<Token>& tokens)
{
    const qsizetype next = text.next(pos);
    if (next < text.size() && isTwoCharacterOperator(text, pos, next)) {
        tokens.append(token(Kind::op, text.string({pos, text.next(next)})));
        return text.next(next);
    }
    if (isOneCharacterOperator(text, pos)) {
        tokens.append(token(Kind::op, text.string({pos, next})));
        return next;
    }
    if (const std::optional<Kind> kind = punctuation(text, pos)) {
        tokens.append(token(*kind));
        return next;
    }
    if (CharClass::hasNumericType(text.codePoint(pos)))
        return scanNumber(text, pos, tokens);
    if (text.isChar(pos, u'\'') || text.isChar(pos, u'"'))
        return scanString(text, pos, tokens);
    if (isNameStart(text, pos))
        return scanName(text, pos, tokens);
    return next;
}

} // namespace

bool operator==(const Token& a, const Token& b)
{
    return a.kind == b.kind && a.number == b.number && a.text == b.text;
}

QList<Token> tokenize(const QString& source)
{
    const TextClusters text(source);
    QList<Token> tokens;
    qsizetype pos = 0;
    while (pos < text.size()) {
        if (text.isWhiteSpace(pos))
            pos = text.next(pos);
        else
            pos = scanToken(text, pos, tokens);
    }
    return tokens;
}

} // namespace ExpressionParser
