// The function table of Expression. Functions see only their evaluated
// arguments and the clock, never the context.
#include "Expression.h"

#include "DatePattern.h"

#include "MirelNotesCore/Markdown/FrontMatterParser.h"
#include "MirelNotesCore/Markdown/TextClusters.h"

#include <QHash>

#include <cmath>

namespace {

using ValueKind = FrontMatterValue::Kind;
using Arguments = QList<FrontMatterValue>;
using Function = FrontMatterValue (*)(const Arguments&, const ExpressionClock&);

// Qt 6.4 gives a valid but wrong date (the end of 1969) for day counts in the
// trillions; a few million years either way is far beyond any note.
constexpr qint64 maxDayOffset = 1'000'000'000;

QDateTime currentInstant(const ExpressionClock& clock)
{
    // Calling an empty std::function throws, so the clock is tested before it is used.
    return clock ? clock() : QDateTime::currentDateTime();
}

// Drops the time of day by writing the instant as day text and reading that text back: 5 March
// 2024 at 17:40 becomes "2024-03-05". The result therefore has the same time and zone as any other
// date-only text read by parseDate. Text that cannot be read gives null.
FrontMatterValue today(const Arguments&, const ExpressionClock& clock)
{
    const QString day = DatePattern::format(currentInstant(clock), u"yyyy-MM-dd");
    const std::optional<QDateTime> midnight = FrontMatterParser::parseDate(day);
    return midnight ? FrontMatterValue::fromDate(*midnight) : FrontMatterValue();
}

// Unlike today, this keeps the time of day. An invalid instant from the clock becomes null, so no
// invalid date value enters an expression.
FrontMatterValue now(const Arguments&, const ExpressionClock& clock)
{
    const QDateTime instant = currentInstant(clock);
    return instant.isValid() ? FrontMatterValue::fromDate(instant) : FrontMatterValue();
}

// Calendar arithmetic happens on the local wall clock: adding days to a UTC
// value would add UTC days and move local times across DST changes.
FrontMatterValue dateAdd(const Arguments& args, const ExpressionClock&)
{
    // The day count must be of int kind; doubles are not rounded. Division gives a double even
    // when it is exact, so dateAdd(d, 4 / 2) is null while dateAdd(d, 2) works.
    if (args.size() < 2 || args.at(0).kind() != ValueKind::date || args.at(1).kind() != ValueKind::int_)
        return FrontMatterValue();
    const qint64 days = *args.at(1).intValue();
    if (days < -maxDayOffset || days > maxDayOffset)
        return FrontMatterValue();
    const QDateTime start = args.at(0).dateValue()->toLocalTime();
    const QDateTime moved = start.addDays(days);
    // A valid result is not enough: the calendar distance must equal the request. 30 January 2024
    // plus 3 has to land on 2 February, 3 days on, or the answer is null.
    if (!moved.isValid() || start.date().daysTo(moved.date()) != days)
        return FrontMatterValue();
    return FrontMatterValue::fromDate(moved);
}

// Counts from the second date to the first: 10 March against 1 March at the same local time gives
// 9, and the swapped order gives -9.
FrontMatterValue dateDiff(const Arguments& args, const ExpressionClock&)
{
    // The kinds are checked here because the subtraction below also accepts two numbers; without
    // this, dateDiff(5, 3) would give 2 instead of null.
    if (args.size() < 2 || args.at(0).kind() != ValueKind::date || args.at(1).kind() != ValueKind::date)
        return FrontMatterValue();
    return Expression::applyBinary(args.at(0), BinaryOp::sub, args.at(1));
}

// Gives an int for every input: the elements of an array, the characters of a text, and 0 for
// other kinds or no argument.
FrontMatterValue count(const Arguments& args, const ExpressionClock&)
{
    if (args.isEmpty())
        return FrontMatterValue::fromInt(0);
    if (const std::optional<FrontMatterValue::Array> array = args.at(0).arrayValue())
        return FrontMatterValue::fromInt(array->size());
    if (const std::optional<QString> text = args.at(0).stringValue()) {
        // Clusters are counted, not UTF-16 units, so a letter followed by a combining accent
        // counts as 1.
        const TextClusters clusters(*text);
        return FrontMatterValue::fromInt(clusters.count({0, clusters.size()}));
    }
    return FrontMatterValue::fromInt(0);
}

// Anything but an array gives the empty text, not null.
FrontMatterValue join(const Arguments& args, const ExpressionClock&)
{
    const std::optional<FrontMatterValue::Array> array = args.isEmpty() ? std::nullopt : args.at(0).arrayValue();
    if (!array)
        return FrontMatterValue::fromString(QString());
    // The default applies only when the separator is left out. A given one is used by its text
    // form, whatever its kind, so a null there does not bring back ", ".
    const QString separator = args.size() > 1 ? args.at(1).asString() : QStringLiteral(", ");
    QStringList texts;
    texts.reserve(array->size());
    for (const FrontMatterValue& element : *array)
        texts.append(element.asString());
    return FrontMatterValue::fromString(texts.join(separator));
}

// Works on texts alone: other kinds give null and are not converted with asString, as join does
// with its elements.
FrontMatterValue upper(const Arguments& args, const ExpressionClock&)
{
    const std::optional<QString> text = args.isEmpty() ? std::nullopt : args.at(0).stringValue();
    return text ? FrontMatterValue::fromString(text->toUpper()) : FrontMatterValue();
}

FrontMatterValue lower(const Arguments& args, const ExpressionClock&)
{
    const std::optional<QString> text = args.isEmpty() ? std::nullopt : args.at(0).stringValue();
    return text ? FrontMatterValue::fromString(text->toLower()) : FrontMatterValue();
}

// Replaces null only, not every falsy value: default(0, 5) is 0, and false or an empty text also
// stays. With fewer than two arguments the result is null.
FrontMatterValue fallback(const Arguments& args, const ExpressionClock&)
{
    if (args.size() < 2)
        return FrontMatterValue();
    return args.at(0).isNull() ? args.at(1) : args.at(0);
}

// The smallest int has no positive int: negating gives the double 2^63.
FrontMatterValue absolute(const Arguments& args, const ExpressionClock&)
{
    if (args.isEmpty())
        return FrontMatterValue();
    const FrontMatterValue& value = args.at(0);
    if (value.kind() == ValueKind::double_)
        return FrontMatterValue::fromDouble(std::fabs(*value.doubleValue()));
    // Ints of zero or more are returned unchanged; negative ones go through the negate operator,
    // which handles the smallest int, so -7 gives 7.
    if (const std::optional<qint64> number = value.intValue())
        return *number < 0 ? Expression::applyUnary(UnaryOp::negate, value) : value;
    return FrontMatterValue();
}

// Compares the first two arguments and takes the first only when the order is exactly
// chooseFirstWhen; a tie gives the second. For min(3, 8) the order is less, so 3 is chosen; for
// max(3, 8) less is not greater, so 8 is.
FrontMatterValue extreme(const Arguments& args, std::weak_ordering chooseFirstWhen)
{
    if (args.isEmpty())
        return FrontMatterValue();
    if (args.size() == 1)
        return args.at(0);
    return Expression::compare(args.at(0), args.at(1)) == chooseFirstWhen ? args.at(0) : args.at(1);
}

FrontMatterValue minimum(const Arguments& args, const ExpressionClock&)
{
    return extreme(args, std::weak_ordering::less);
}

FrontMatterValue maximum(const Arguments& args, const ExpressionClock&)
{
    return extreme(args, std::weak_ordering::greater);
}

// The pattern counts only for a date with a text pattern. Other pairs ignore it and give the first
// argument's text form, so format(12, "yyyy") is "12".
FrontMatterValue format(const Arguments& args, const ExpressionClock&)
{
    if (args.isEmpty())
        return FrontMatterValue();
    if (args.size() > 1 && args.at(0).kind() == ValueKind::date && args.at(1).kind() == ValueKind::string)
        return FrontMatterValue::fromString(DatePattern::format(*args.at(0).dateValue(), *args.at(1).stringValue()));
    return FrontMatterValue::fromString(args.at(0).asString());
}

// Built once, on the first call, and only read afterwards. The keys are the names as written in
// expressions and are case-sensitive.
const QHash<QString, Function>& functions()
{
    static const QHash<QString, Function> table{
        {QStringLiteral("today"), today},       {QStringLiteral("now"), now},       {QStringLiteral("dateAdd"), dateAdd},
        {QStringLiteral("dateDiff"), dateDiff}, {QStringLiteral("count"), count},   {QStringLiteral("join"), join},
        {QStringLiteral("upper"), upper},       {QStringLiteral("lower"), lower},   {QStringLiteral("default"), fallback},
        {QStringLiteral("abs"), absolute},      {QStringLiteral("min"), minimum},   {QStringLiteral("max"), maximum},
        {QStringLiteral("format"), format},
    };
    return table;
}

} // namespace

FrontMatterValue Expression::evaluateFunction(const QString& name, const QList<FrontMatterValue>& arguments,
                                              const ExpressionClock& clock)
{
    // An unknown name yields a null pointer from the hash, which the next line turns into a null
    // value.
    const Function function = functions().value(name);
    return function ? function(arguments, clock) : FrontMatterValue();
}
