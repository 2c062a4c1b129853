/*
 * Short inline wrappers around the factories of FrontMatterValue, Expression and
 * ExpressionParser::Token, so that a table row fits on a line. Value builders feed the tree
 * builders: num, for one, goes through integer and lit. Text is passed as UTF-8 C strings and
 * converted here, which lets rows spell accents as escapes.
 */
#pragma once

// Short builders for values, trees and tokens in the expression tables.
#include "MirelNotesCore/Database/Expression.h"
#include "MirelNotesCore/Database/ExpressionParser.h"

#include <QDateTime>
#include <QString>

#include <initializer_list>
#include <utility>

namespace ExpressionTest {

inline FrontMatterValue str(const char* text)
{
    return FrontMatterValue::fromString(QString::fromUtf8(text));
}
inline FrontMatterValue integer(qint64 number)
{
    return FrontMatterValue::fromInt(number);
}
inline FrontMatterValue real(double number)
{
    return FrontMatterValue::fromDouble(number);
}
inline FrontMatterValue flag(bool value)
{
    return FrontMatterValue::fromBool(value);
}
inline FrontMatterValue null()
{
    return FrontMatterValue();
}
inline FrontMatterValue date(const QDateTime& instant)
{
    return FrontMatterValue::fromDate(instant);
}
inline FrontMatterValue array(std::initializer_list<FrontMatterValue> elements)
{
    return FrontMatterValue::fromArray(FrontMatterValue::Array(elements));
}
// Gives the bare FrontMatter that evaluate takes as its context; dict wraps the same entries as a
// value, so both convert keys in one place.
inline FrontMatter context(std::initializer_list<std::pair<const char*, FrontMatterValue>> entries)
{
    FrontMatter dict;
    for (const auto& [key, value] : entries)
        dict.insert(QString::fromUtf8(key), value);
    return dict;
}
inline FrontMatterValue dict(std::initializer_list<std::pair<const char*, FrontMatterValue>> entries)
{
    return FrontMatterValue::fromDict(context(entries));
}

// Trees.
inline Expression lit(const FrontMatterValue& value)
{
    return Expression::literal(value);
}
// Builds an int literal. A double with a whole value needs lit(real(...)), since the two trees are
// not equal.
inline Expression num(qint64 number)
{
    return lit(integer(number));
}
inline Expression fld(const char* path)
{
    return Expression::field(QString::fromUtf8(path));
}
inline Expression bin(const Expression& left, BinaryOp op, const Expression& right)
{
    return Expression::binary(left, op, right);
}
inline Expression call(const char* name, std::initializer_list<Expression> arguments)
{
    return Expression::function(QString::fromUtf8(name), QList<Expression>(arguments));
}

// Tokens.
using TokenKind = ExpressionParser::Token::Kind;
// The defaults let a token that carries neither text nor number be written by its kind alone.
inline ExpressionParser::Token tok(TokenKind kind, const char* text = "", double number = 0)
{
    ExpressionParser::Token token;
    token.kind = kind;
    token.text = QString::fromUtf8(text);
    token.number = number;
    return token;
}
inline ExpressionParser::Token numberToken(double number)
{
    return tok(TokenKind::number, "", number);
}

// A readable form of a value for failure messages: kind and text.
inline std::string describe(const FrontMatterValue& value)
{
    // Indexed by the numeric value of Kind, so the names must follow the order of that
    // enumeration, and a new kind needs an entry here or the lookup reads past the end. The kind
    // is printed because text alone may not tell an int from a string: "7" could be either.
    static const char* const kinds[] = {"string", "int", "double", "bool", "date", "array", "dict", "null"};
    return std::string(kinds[static_cast<int>(value.kind())]) + " " + value.asString().toStdString();
}

} // namespace ExpressionTest
