#pragma once

#include "Expression.h"

#include <QList>
#include <QString>

#include <optional>

// Turns expression text into an Expression tree: a tokenizer that never fails
// (characters it does not know are skipped) and a recursive-descent parser
// with one function per precedence level, lowest first. Text that is no
// expression gives no tree. Pure functions; any thread may call them.
namespace ExpressionParser {

struct Token {
    enum class Kind { number, string, identifier, op, lparen, rparen, comma, question, colon, boolTrue, boolFalse, null };
    Kind kind = Kind::null;
    double number = 0; // number
    QString text;      // string, identifier, op

    friend bool operator==(const Token& a, const Token& b);
};

} // namespace ExpressionParser

// Tokens move as bytes when a token list grows (measured: without this, most
// of the tokenizer's time went into copying tokens on growth).
Q_DECLARE_TYPEINFO(ExpressionParser::Token, Q_RELOCATABLE_TYPE);

namespace ExpressionParser {

// Where a level function reads (advanced past what it consumed) and how deep
// the parse is nested in parentheses, prefixes, ternary branches and call
// arguments. Plug-in files are outside text: past Expression::maxDepth the
// parse gives no tree instead of exhausting the stack.
struct Position {
    qsizetype index = 0;
    int depth = 0;
};

// The tokens of the text, by user-perceived character; blank text gives none.
QList<Token> tokenize(const QString& text);
// The first complete expression of the text (leftover tokens are ignored), or
// none when the text does not start with one.
std::optional<Expression> parse(const QString& text);

std::optional<Expression> parseTernary(const QList<Token>& tokens, Position& position);
std::optional<Expression> parseOr(const QList<Token>& tokens, Position& position);
std::optional<Expression> parseAnd(const QList<Token>& tokens, Position& position);
std::optional<Expression> parseEquality(const QList<Token>& tokens, Position& position);
std::optional<Expression> parseComparison(const QList<Token>& tokens, Position& position);
std::optional<Expression> parseAddition(const QList<Token>& tokens, Position& position);
std::optional<Expression> parseMultiply(const QList<Token>& tokens, Position& position);
std::optional<Expression> parseUnary(const QList<Token>& tokens, Position& position);
std::optional<Expression> parseCall(const QList<Token>& tokens, Position& position);
std::optional<Expression> parsePrimary(const QList<Token>& tokens, Position& position);

} // namespace ExpressionParser
