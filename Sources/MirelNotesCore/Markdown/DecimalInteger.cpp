/*
 * Reads an optional sign, then gathers the digits, refusing overflow before it happens.
 */
#include "DecimalInteger.h"

#include <limits>

std::optional<qint64> parseDecimalInteger(QStringView text)
{
    const bool negative = text.startsWith(u'-');
    if (negative || text.startsWith(u'+'))
        text = text.mid(1);
    if (text.isEmpty())
        return std::nullopt;
    // Accumulate as a negative number: its range reaches one further.
    qint64 value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int digit = c.unicode() - u'0';
        // With value at -922337203685477580, a digit 8 just reaches the minimum, while 9 makes the
        // bound -922337203685477579 and is refused.
        if (value < (std::numeric_limits<qint64>::min() + digit) / 10)
            return std::nullopt;
        value = value * 10 - digit;
    }
    if (!negative && value == std::numeric_limits<qint64>::min())
        return std::nullopt;
    return negative ? value : -value;
}
