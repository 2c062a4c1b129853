/*
 * Builds a dictionary afresh on each call, with names as keys and values chosen to sit at the
 * limits of their kinds. The inner dictionary is filled first and then used twice, as an element
 * of "tags" and as "author", so it can be reached both through an array and directly. Nothing
 * depends on the clock or on input.
 */
#pragma once

// The fixed context the expression and template targets evaluate against:
// one value of every kind, nested containers and the awkward numbers.
#include "MirelNotesCore/Markdown/FrontMatterValue.h"

#include <limits>

inline FrontMatter fuzzContext()
{
    FrontMatter inner;
    inner.insert(QStringLiteral("name"), FrontMatterValue::fromString(QStringLiteral("Ann")));
    inner.insert(QStringLiteral("n"), FrontMatterValue::fromInt(std::numeric_limits<qint64>::min()));
    FrontMatter context;
    // Holds 11 UTF-16 units but only 7 visible characters: the accent joins the e, and the skin
    // tone joins the thumb.
    context.insert(QStringLiteral("title"), FrontMatterValue::fromString(QStringLiteral("Plan e\u0301 \U0001F44D\U0001F3FD")));
    context.insert(QStringLiteral("big"), FrontMatterValue::fromInt(std::numeric_limits<qint64>::max()));
    // Together with "minus" this reaches the overflow cases: the minimum has no positive
    // counterpart in qint64, so negating it or dividing it by -1 does not fit.
    context.insert(QStringLiteral("small"), FrontMatterValue::fromInt(std::numeric_limits<qint64>::min()));
    context.insert(QStringLiteral("minus"), FrontMatterValue::fromInt(-1));
    context.insert(QStringLiteral("nan"), FrontMatterValue::fromDouble(std::numeric_limits<double>::quiet_NaN()));
    context.insert(QStringLiteral("inf"), FrontMatterValue::fromDouble(std::numeric_limits<double>::infinity()));
    context.insert(QStringLiteral("done"), FrontMatterValue::fromBool(true));
    // Given in local time. Where clocks go forward that night from 02:00 to 03:00, as in Central
    // Europe, this time does not exist.
    context.insert(QStringLiteral("due"), FrontMatterValue::fromDate(QDateTime(QDate(2024, 3, 31), QTime(2, 30))));
    // About 253,500 years after 1970, so the year needs six digits.
    context.insert(QStringLiteral("far"), FrontMatterValue::fromDate(QDateTime::fromMSecsSinceEpoch(8'000'000'000'000'000LL, Qt::UTC)));
    context.insert(QStringLiteral("tags"), FrontMatterValue::fromArray({FrontMatterValue::fromString(QStringLiteral("a")),
                                                                      FrontMatterValue::fromDict(inner), FrontMatterValue()}));
    context.insert(QStringLiteral("author"), FrontMatterValue::fromDict(inner));
    context.insert(QStringLiteral("nothing"), FrontMatterValue());
    return context;
}
