// The operators of Expression over evaluated values.
//
// Integer arithmetic is exact: two ints give an int while the result fits in
// 64 bits, and the double result past that, so no overflow is undefined and no
// out-of-range double is ever cast back to an int.
#include "Expression.h"

#include "QueryExecution.h"

#include <cmath>
#include <limits>

namespace {

using ValueKind = FrontMatterValue::Kind;

// The double 2^63: the magnitude of the smallest int, one past the largest.
constexpr double twoTo63 = 9223372036854775808.0;

bool isNumber(const FrontMatterValue& value)
{
    return value.kind() == ValueKind::int_ || value.kind() == ValueKind::double_;
}

bool bothInts(const FrontMatterValue& a, const FrontMatterValue& b)
{
    return a.kind() == ValueKind::int_ && b.kind() == ValueKind::int_;
}

FrontMatterValue boolean(bool flag)
{
    return FrontMatterValue::fromBool(flag);
}

FrontMatterValue arithmetic(const FrontMatterValue& a, BinaryOp op, const FrontMatterValue& b)
{
    const double x = *a.doubleValue();
    const double y = *b.doubleValue();
    const double real = op == BinaryOp::add ? x + y : op == BinaryOp::sub ? x - y : x * y;
    if (!bothInts(a, b))
        return FrontMatterValue::fromDouble(real);
    const qint64 i = *a.intValue();
    const qint64 j = *b.intValue();
    qint64 exact = 0;
    const bool overflow = op == BinaryOp::add   ? __builtin_add_overflow(i, j, &exact)
                          : op == BinaryOp::sub ? __builtin_sub_overflow(i, j, &exact)
                                                : __builtin_mul_overflow(i, j, &exact);
    return overflow ? FrontMatterValue::fromDouble(real) : FrontMatterValue::fromInt(exact);
}

// Whole days from `from` to `to` on the wall clock of the current time zone:
// the calendar days between them, less one when the last day is not complete
// (so a day of 23 or 25 hours across a DST change counts as one).
qint64 wholeDaysBetween(const QDateTime& from, const QDateTime& to)
{
    const QDateTime start = from.toLocalTime();
    const QDateTime end = to.toLocalTime();
    qint64 days = start.date().daysTo(end.date());
    if (days > 0 && end.time() < start.time())
        --days;
    else if (days < 0 && end.time() > start.time())
        ++days;
    return days;
}

FrontMatterValue subtract(const FrontMatterValue& a, const FrontMatterValue& b)
{
    if (isNumber(a) && isNumber(b))
        return arithmetic(a, BinaryOp::sub, b);
    if (a.kind() == ValueKind::date && b.kind() == ValueKind::date)
        return FrontMatterValue::fromInt(wholeDaysBetween(*b.dateValue(), *a.dateValue()));
    return FrontMatterValue();
}

FrontMatterValue divide(const FrontMatterValue& a, const FrontMatterValue& b)
{
    if (!isNumber(a) || !isNumber(b) || *b.doubleValue() == 0.0)
        return FrontMatterValue();
    return FrontMatterValue::fromDouble(*a.doubleValue() / *b.doubleValue());
}

FrontMatterValue remainder(const FrontMatterValue& a, const FrontMatterValue& b)
{
    if (!bothInts(a, b) || *b.intValue() == 0)
        return FrontMatterValue();
    // The smallest int by -1 traps on x86; its remainder is 0.
    if (*b.intValue() == -1)
        return FrontMatterValue::fromInt(0);
    return FrontMatterValue::fromInt(*a.intValue() % *b.intValue());
}

FrontMatterValue add(const FrontMatterValue& a, const FrontMatterValue& b)
{
    if (isNumber(a) && isNumber(b))
        return arithmetic(a, BinaryOp::add, b);
    return FrontMatterValue::fromString(a.asString() + b.asString());
}

bool affixMatches(const FrontMatterValue& a, BinaryOp op, const FrontMatterValue& b)
{
    if (a.kind() != ValueKind::string || b.kind() != ValueKind::string)
        return false;
    const QString text = a.stringValue()->normalized(QString::NormalizationForm_C);
    const QString affix = b.stringValue()->normalized(QString::NormalizationForm_C);
    return op == BinaryOp::startsWith ? text.startsWith(affix) : text.endsWith(affix);
}

FrontMatterValue ordering(const FrontMatterValue& a, BinaryOp op, const FrontMatterValue& b)
{
    const std::weak_ordering order = Expression::compare(a, b);
    switch (op) {
    case BinaryOp::gt: return boolean(order == std::weak_ordering::greater);
    case BinaryOp::lt: return boolean(order == std::weak_ordering::less);
    case BinaryOp::gte: return boolean(order != std::weak_ordering::less);
    default: return boolean(order != std::weak_ordering::greater);
    }
}

} // namespace

FrontMatterValue Expression::applyBinary(const FrontMatterValue& left, BinaryOp op, const FrontMatterValue& right)
{
    switch (op) {
    case BinaryOp::or_: return boolean(isTruthy(left) || isTruthy(right));
    case BinaryOp::and_: return boolean(isTruthy(left) && isTruthy(right));
    case BinaryOp::eq: return boolean(left == right);
    case BinaryOp::neq: return boolean(!(left == right));
    case BinaryOp::gt:
    case BinaryOp::lt:
    case BinaryOp::gte:
    case BinaryOp::lte: return ordering(left, op, right);
    case BinaryOp::add: return add(left, right);
    case BinaryOp::sub: return subtract(left, right);
    case BinaryOp::mul: return isNumber(left) && isNumber(right) ? arithmetic(left, op, right) : FrontMatterValue();
    case BinaryOp::div: return divide(left, right);
    case BinaryOp::mod: return remainder(left, right);
    case BinaryOp::contains: return boolean(QueryExecution::containsCheck(left, right));
    case BinaryOp::startsWith:
    case BinaryOp::endsWith: return boolean(affixMatches(left, op, right));
    }
    return FrontMatterValue();
}

FrontMatterValue Expression::applyUnary(UnaryOp op, const FrontMatterValue& operand)
{
    if (op == UnaryOp::not_)
        return boolean(!isTruthy(operand));
    if (const std::optional<qint64> number = operand.intValue()) {
        if (*number == std::numeric_limits<qint64>::min())
            return FrontMatterValue::fromDouble(twoTo63);
        return FrontMatterValue::fromInt(-*number);
    }
    if (operand.kind() == ValueKind::double_)
        return FrontMatterValue::fromDouble(-*operand.doubleValue());
    return FrontMatterValue();
}
