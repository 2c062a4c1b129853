/*
 * Builds expression trees and evaluates them against front matter. The factory functions wrap
 * their operands in shared constant nodes, so subtrees can belong to several trees at once.
 * evaluate() recurses into the children and passes their values to applyUnary(), applyBinary() or
 * evaluateFunction(), while &&, || and the ternary leave out an operand that cannot matter. The
 * tables at the top tie operators to their spellings in both directions.
 */
#include "Expression.h"

#include "QueryExecution.h"
#include "TextCollation.h"

#include <algorithm>
#include <array>

namespace {

using ValueKind = FrontMatterValue::Kind;

struct BinaryRow {
    BinaryOp op;
    QStringView raw;
};

// Both binary spelling lookups and binaryOpCases() draw on this table. binaryCases copies as many
// rows as its own size, so a new row needs both array sizes raised or it is left out of the cases.
constexpr std::array<BinaryRow, 16> binaryRows{{
    {BinaryOp::eq, u"=="},
    {BinaryOp::neq, u"!="},
    {BinaryOp::gt, u">"},
    {BinaryOp::lt, u"<"},
    {BinaryOp::gte, u">="},
    {BinaryOp::lte, u"<="},
    {BinaryOp::and_, u"&&"},
    {BinaryOp::or_, u"||"},
    {BinaryOp::add, u"+"},
    {BinaryOp::sub, u"-"},
    {BinaryOp::mul, u"*"},
    {BinaryOp::div, u"/"},
    {BinaryOp::mod, u"%"},
    {BinaryOp::contains, u"contains"},
    {BinaryOp::startsWith, u"startsWith"},
    {BinaryOp::endsWith, u"endsWith"},
}};

constexpr std::array<BinaryOp, 16> binaryCases = [] {
    std::array<BinaryOp, 16> cases{};
    for (std::size_t i = 0; i < cases.size(); ++i)
        cases[i] = binaryRows[i].op;
    return cases;
}();

constexpr std::array<UnaryOp, 2> unaryCases{UnaryOp::not_, UnaryOp::negate};

// The collator is costly to build and may not be shared between threads, so
// each thread that compares texts keeps its own.
const TextCollation& threadCollation()
{
    // Built at a thread's first comparison and destroyed when the thread ends, so the returned
    // reference must not be passed to another thread.
    thread_local const TextCollation collation;
    return collation;
}

bool sameChildren(const QList<Expression::Ptr>& a, const QList<Expression::Ptr>& b)
{
    // Giving both ends makes lists of different lengths unequal. The lambda compares nodes, not
    // pointers, so trees built separately can be equal.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const Expression::Ptr& x, const Expression::Ptr& y) { return *x == *y; });
}

} // namespace

QString rawValue(BinaryOp value)
{
    for (const BinaryRow& row : binaryRows) {
        if (row.op == value)
            return row.raw.toString();
    }
    return QString();
}

std::optional<BinaryOp> binaryOpFromRawValue(QStringView raw)
{
    // The whole spelling must match, case included: ">=" is not taken for ">", and "startswith"
    // finds nothing.
    for (const BinaryRow& row : binaryRows) {
        if (row.raw == raw)
            return row.op;
    }
    return std::nullopt;
}

std::span<const BinaryOp> binaryOpCases()
{
    return binaryCases;
}

QString rawValue(UnaryOp value)
{
    return value == UnaryOp::not_ ? QStringLiteral("!") : QStringLiteral("-");
}

std::optional<UnaryOp> unaryOpFromRawValue(QStringView raw)
{
    if (raw == u"!")
        return UnaryOp::not_;
    // The same sign means BinaryOp::sub to binaryOpFromRawValue(), so the caller must choose the
    // lookup that fits the sign's place.
    if (raw == u"-")
        return UnaryOp::negate;
    return std::nullopt;
}

std::span<const UnaryOp> unaryOpCases()
{
    return unaryCases;
}

Expression::Expression(Kind kind, QList<Ptr> children)
    : m_kind(kind)
    , m_children(std::move(children))
{
    // Loops over the member because the parameter has been moved from. Children must not be null.
    // A parent ends up at least one deeper than its deepest child, so the depth is known without
    // walking the tree.
    for (const Ptr& child : m_children)
        m_depth = std::max(m_depth, child->depth() + 1);
}

Expression Expression::literal(const FrontMatterValue& value)
{
    Expression node(Kind::literal, {});
    node.m_value = value;
    return node;
}

Expression Expression::field(const QString& path)
{
    // The path is stored unsplit, as resolveFieldPath() first tries it as one key.
    Expression node(Kind::field, {});
    node.m_text = path;
    return node;
}

Expression Expression::binary(const Expression& left, BinaryOp op, const Expression& right)
{
    // Copies just the top node of each operand; what lies below is held by shared pointers and not
    // duplicated.
    Expression node(Kind::binary, {std::make_shared<const Expression>(left), std::make_shared<const Expression>(right)});
    node.m_binaryOp = op;
    return node;
}

Expression Expression::unary(UnaryOp op, const Expression& operand)
{
    Expression node(Kind::unary, {std::make_shared<const Expression>(operand)});
    node.m_unaryOp = op;
    return node;
}

Expression Expression::ternary(const Expression& condition, const Expression& then, const Expression& otherwise)
{
    // The order matters: evaluate() reads the condition at 0 and picks the branch at 1 or 2.
    return Expression(Kind::ternary, {std::make_shared<const Expression>(condition), std::make_shared<const Expression>(then),
                                      std::make_shared<const Expression>(otherwise)});
}

Expression Expression::function(const QString& name, const QList<Expression>& arguments)
{
    QList<Ptr> children;
    children.reserve(arguments.size());
    for (const Expression& argument : arguments)
        children.append(std::make_shared<const Expression>(argument));
    Expression node(Kind::function, std::move(children));
    node.m_text = name;
    return node;
}

bool operator==(const Expression& a, const Expression& b)
{
    // Settles kind and children first, so the switch compares only what a kind holds besides them;
    // a ternary holds nothing more.
    if (a.m_kind != b.m_kind || !sameChildren(a.m_children, b.m_children))
        return false;
    switch (a.m_kind) {
    case Expression::Kind::literal: return a.m_value.isSame(b.m_value);
    case Expression::Kind::field:
    // Canonical equality takes an accented letter written as one character or as a letter with a
    // combining mark for the same name.
    case Expression::Kind::function: return TextCollation::canonicallyEqual(a.m_text, b.m_text);
    case Expression::Kind::binary: return a.m_binaryOp == b.m_binaryOp;
    case Expression::Kind::unary: return a.m_unaryOp == b.m_unaryOp;
    case Expression::Kind::ternary: return true;
    }
    return false;
}

FrontMatterValue Expression::evaluate(const FrontMatter& context, const ExpressionClock& clock) const
{
    switch (m_kind) {
    case Kind::literal: return m_value;
    // A path that leads nowhere is no error; it yields a default-constructed value.
    case Kind::field: return resolveFieldPath(m_text, context).value_or(FrontMatterValue());
    case Kind::binary: return evaluateBinary(context, clock);
    case Kind::unary: return applyUnary(m_unaryOp, m_children.at(0)->evaluate(context, clock));
    case Kind::ternary: {
        const bool condition = isTruthy(m_children.at(0)->evaluate(context, clock));
        return m_children.at(condition ? 1 : 2)->evaluate(context, clock);
    }
    case Kind::function: {
        QList<FrontMatterValue> arguments;
        arguments.reserve(m_children.size());
        // Every argument is evaluated, in order, before the call, so a function cannot skip one as
        // && or a ternary can.
        for (const Ptr& argument : m_children)
            arguments.append(argument->evaluate(context, clock));
        return evaluateFunction(m_text, arguments, clock);
    }
    }
    return FrontMatterValue();
}

FrontMatterValue Expression::evaluateBinary(const FrontMatter& context, const ExpressionClock& clock) const
{
    const FrontMatterValue left = m_children.at(0)->evaluate(context, clock);
    // The right side is not evaluated when the left settles the result. That result is a plain
    // bool: "a" || x gives true, not "a".
    if (m_binaryOp == BinaryOp::or_ && isTruthy(left))
        return FrontMatterValue::fromBool(true);
    if (m_binaryOp == BinaryOp::and_ && !isTruthy(left))
        return FrontMatterValue::fromBool(false);
    return applyBinary(left, m_binaryOp, m_children.at(1)->evaluate(context, clock));
}

std::optional<FrontMatterValue> Expression::resolveFieldPath(const QString& path, const FrontMatter& context)
{
    // A key that itself contains dots wins over nesting: when "a.b" exists as a key, the
    // dictionary under a is not consulted.
    if (std::optional<FrontMatterValue> whole = context.value(path))
        return whole;
    // Empty pieces vanish, so "a..b" reads as a, then b, while "a." leaves one piece and finds
    // nothing even when a exists.
    const QStringList pieces = path.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    if (pieces.size() < 2)
        return std::nullopt;
    std::optional<FrontMatterValue> value = context.value(pieces.first());
    // Each step needs a dictionary; a missing key or a plain value empties the optional, which
    // ends the loop and becomes the result.
    for (qsizetype i = 1; i < pieces.size() && value; ++i) {
        const std::optional<FrontMatter> dictionary = value->dictValue();
        value = dictionary ? dictionary->value(pieces.at(i)) : std::nullopt;
    }
    return value;
}

bool Expression::isTruthy(const FrontMatterValue& value)
{
    switch (value.kind()) {
    // Any character counts, so the texts "0" and "false" are true.
    case ValueKind::string: return !value.stringValue()->isEmpty();
    case ValueKind::int_: return *value.intValue() != 0;
    case ValueKind::double_: return *value.doubleValue() != 0.0; // NaN != 0 holds
    case ValueKind::bool_: return *value.boolValue();
    case ValueKind::date: return true;
    case ValueKind::array: return !value.arrayValue()->isEmpty();
    case ValueKind::dict: return !value.dictValue()->isEmpty();
    case ValueKind::null: return false;
    }
    return false;
}

std::weak_ordering Expression::compare(const FrontMatterValue& a, const FrontMatterValue& b)
{
    // Two values can be equivalent in this order and still differ for operator==, which compares
    // literals with isSame().
    return QueryExecution::compareFMValues(a, b, threadCollation());
}
