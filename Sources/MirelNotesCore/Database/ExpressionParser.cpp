/*
 * Builds the tree by passing control from the loosest level, parseTernary, down to parsePrimary,
 * which takes single tokens; parentheses, ternary branches and call arguments start again at the
 * top. The levels share one Position, whose index is not moved back on failure, so a missing
 * result ends the whole parse and no other reading is tried. Depth is limited twice: Nesting
 * counts recursion on the way down, and bounded checks the trees on the way up, since a tree can
 * also grow in a loop.
 */
#include "ExpressionParser.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace ExpressionParser {
namespace {

using Kind = Token::Kind;
using Level = std::optional<Expression> (*)(const QList<Token>&, Position&);

// The double 2^63, the first value past the largest int.
constexpr double twoTo63 = 9223372036854775808.0;

// One level of nesting for as long as it lives; `fits` is false past the cap.
class Nesting {
public:
    // Counts the level even when it is past the cap; the destructor takes it back on every return
    // path, so neighbouring groups do not add up. Copying is deleted because a second destructor
    // would subtract the level twice.
    explicit Nesting(Position& position)
        : m_position(position)
    {
        ++m_position.depth;
    }
    ~Nesting() { --m_position.depth; }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;
    // Level 256 still fits; level 257 does not.
    bool fits() const { return m_position.depth <= Expression::maxDepth; }

private:
    Position& m_position;
};

bool isAt(const QList<Token>& tokens, const Position& position, Kind kind)
{
    // The bounds test comes first, so callers may look past the last token and simply get false.
    return position.index < tokens.size() && tokens.at(position.index).kind == kind;
}

bool isOperatorAt(const QList<Token>& tokens, const Position& position, QStringView op)
{
    return isAt(tokens, position, Kind::op) && tokens.at(position.index).text == op;
}

// Only looks and does not advance. An operator outside the accepted set is left for a looser
// level: in "1 * 2 + 3" parseMultiply stops at "+" and parseAddition takes it.
std::optional<BinaryOp> binaryOperatorAt(const QList<Token>& tokens, const Position& position,
                                         std::initializer_list<BinaryOp> accepted)
{
    if (!isAt(tokens, position, Kind::op))
        return std::nullopt;
    const std::optional<BinaryOp> op = binaryOpFromRawValue(tokens.at(position.index).text);
    if (op && std::find(accepted.begin(), accepted.end(), *op) != accepted.end())
        return op;
    return std::nullopt;
}

// No tree deeper than the cap leaves the parser.
std::optional<Expression> bounded(const Expression& expression)
{
    return expression.depth() <= Expression::maxDepth ? std::optional<Expression>(expression) : std::nullopt;
}

// Folds operands to the left as it reads: "8 - 3 - 2" becomes (8 - 3) - 2, which is 3.
std::optional<Expression> leftAssociative(const QList<Token>& tokens, Position& position, Level operand,
                                          std::initializer_list<BinaryOp> accepted)
{
    std::optional<Expression> left = operand(tokens, position);
    while (left) {
        const std::optional<BinaryOp> op = binaryOperatorAt(tokens, position, accepted);
        if (!op)
            break;
        ++position.index;
        const std::optional<Expression> right = operand(tokens, position);
        // An operator without a right operand fails the parse; "1 +" does not fall back to 1.
        if (!right)
            return std::nullopt;
        // Each round puts the old tree one level deeper without any recursion, so Nesting cannot
        // see it. A chain of 256 plain operands reaches depth 256; one more makes left empty,
        // which ends the loop with no tree.
        left = bounded(Expression::binary(*left, *op, *right));
    }
    return left;
}

// Whole numbers become ints however they were written: 3.0 gives the int 3, while 2.5 stays a
// double.
std::optional<Expression> numberLiteral(double number)
{
    // The range is tested in double: casting 2^63 or more is undefined.
    if (std::trunc(number) == number && number >= -twoTo63 && number < twoTo63)
        return Expression::literal(FrontMatterValue::fromInt(static_cast<qint64>(number)));
    return Expression::literal(FrontMatterValue::fromDouble(number));
}

std::optional<Expression> parenthesised(const QList<Token>& tokens, Position& position)
{
    // Parentheses leave no node in the tree: "((1))" is a tree of depth 1 read two levels deep.
    // The recursion must therefore be counted here.
    const Nesting nesting(position);
    if (!nesting.fits())
        return std::nullopt;
    const std::optional<Expression> inner = parseTernary(tokens, position);
    // A missing ")" is accepted, so "(1 + 2" reads like "(1 + 2)".
    if (inner && isAt(tokens, position, Kind::rparen))
        ++position.index;
    return inner;
}

// The arguments after a call's "(": none at a ")" right away, else one per
// comma; a missing ")" is accepted, a ")" after a comma is not.
std::optional<QList<Expression>> callArguments(const QList<Token>& tokens, Position& position)
{
    const Nesting nesting(position);
    if (!nesting.fits())
        return std::nullopt;
    QList<Expression> arguments;
    // At the end of the tokens this is true, so a call that stops right after its "(" fails on the
    // missing argument.
    bool more = !isAt(tokens, position, Kind::rparen);
    while (more) {
        const std::optional<Expression> argument = parseTernary(tokens, position);
        if (!argument)
            return std::nullopt;
        arguments.append(*argument);
        more = isAt(tokens, position, Kind::comma);
        if (more)
            ++position.index;
    }
    if (isAt(tokens, position, Kind::rparen))
        ++position.index;
    return arguments;
}

} // namespace

// Blank text has no tokens, so it fails in parsePrimary and gives no tree.
std::optional<Expression> parse(const QString& text)
{
    const QList<Token> tokens = tokenize(text);
    Position position;
    return parseTernary(tokens, position);
}

std::optional<Expression> parseTernary(const QList<Token>& tokens, Position& position)
{
    const std::optional<Expression> condition = parseOr(tokens, position);
    if (!condition || !isAt(tokens, position, Kind::question))
        return condition;
    ++position.index;
    const Nesting nesting(position);
    if (!nesting.fits())
        return std::nullopt;
    // Both branches are read at this same level, so ternaries group to the right: "a ? 1 : b ? 2 :
    // 3" is a ? 1 : (b ? 2 : 3).
    const std::optional<Expression> then = parseTernary(tokens, position);
    if (!then || !isAt(tokens, position, Kind::colon))
        return std::nullopt;
    ++position.index;
    const std::optional<Expression> otherwise = parseTernary(tokens, position);
    if (!otherwise)
        return std::nullopt;
    return bounded(Expression::ternary(*condition, *then, *otherwise));
}

// The operand level is the next tighter one, so "a || b && c" is a || (b && c).
std::optional<Expression> parseOr(const QList<Token>& tokens, Position& position)
{
    return leftAssociative(tokens, position, parseAnd, {BinaryOp::or_});
}

std::optional<Expression> parseAnd(const QList<Token>& tokens, Position& position)
{
    return leftAssociative(tokens, position, parseEquality, {BinaryOp::and_});
}

// Looser than the comparisons: "a < b == c" compares the result of a < b with c.
std::optional<Expression> parseEquality(const QList<Token>& tokens, Position& position)
{
    return leftAssociative(tokens, position, parseComparison, {BinaryOp::eq, BinaryOp::neq});
}

// The word operators rank with the comparisons and below addition, so the right side of "x
// contains y + z" is the whole sum.
std::optional<Expression> parseComparison(const QList<Token>& tokens, Position& position)
{
    return leftAssociative(tokens, position, parseAddition,
                           {BinaryOp::lt, BinaryOp::gt, BinaryOp::lte, BinaryOp::gte, BinaryOp::contains,
                            BinaryOp::startsWith, BinaryOp::endsWith});
}

std::optional<Expression> parseAddition(const QList<Token>& tokens, Position& position)
{
    return leftAssociative(tokens, position, parseMultiply, {BinaryOp::add, BinaryOp::sub});
}

std::optional<Expression> parseMultiply(const QList<Token>& tokens, Position& position)
{
    return leftAssociative(tokens, position, parseUnary, {BinaryOp::mul, BinaryOp::div, BinaryOp::mod});
}

// Prefixes bind tighter than the binary operators: "-a * b" is (-a) * b and "!a == b" is (!a) ==
// b. The word "not" arrives from the tokenizer as "!".
std::optional<Expression> parseUnary(const QList<Token>& tokens, Position& position)
{
    const bool isNot = isOperatorAt(tokens, position, u"!");
    if (!isNot && !isOperatorAt(tokens, position, u"-"))
        return parseCall(tokens, position);
    ++position.index;
    const Nesting nesting(position);
    if (!nesting.fits())
        return std::nullopt;
    // Calling itself allows stacked prefixes such as "!-x", each counted as a level of nesting.
    const std::optional<Expression> operand = parseUnary(tokens, position);
    if (!operand)
        return std::nullopt;
    return bounded(Expression::unary(isNot ? UnaryOp::not_ : UnaryOp::negate, *operand));
}

std::optional<Expression> parseCall(const QList<Token>& tokens, Position& position)
{
    const std::optional<Expression> primary = parsePrimary(tokens, position);
    // A name is first read as a field and becomes a function only when "(" follows; then just its
    // text is kept.
    if (!primary || primary->kind() != Expression::Kind::field || !isAt(tokens, position, Kind::lparen))
        return primary;
    ++position.index;
    const std::optional<QList<Expression>> arguments = callArguments(tokens, position);
    if (!arguments)
        return std::nullopt;
    return bounded(Expression::function(primary->text(), *arguments));
}

std::optional<Expression> parsePrimary(const QList<Token>& tokens, Position& position)
{
    if (position.index >= tokens.size())
        return std::nullopt;
    // The token is consumed before its kind is known, so parenthesised starts after its "(". A
    // token that cannot begin an operand, as in "* 2", ends the parse.
    const Token& token = tokens.at(position.index++);
    switch (token.kind) {
    case Kind::number: return numberLiteral(token.number);
    case Kind::string: return Expression::literal(FrontMatterValue::fromString(token.text));
    case Kind::identifier: return Expression::field(token.text);
    case Kind::lparen: return parenthesised(tokens, position);
    case Kind::boolTrue: return Expression::literal(FrontMatterValue::fromBool(true));
    case Kind::boolFalse: return Expression::literal(FrontMatterValue::fromBool(false));
    case Kind::null: return Expression::literal(FrontMatterValue());
    default: return std::nullopt;
    }
}

} // namespace ExpressionParser
