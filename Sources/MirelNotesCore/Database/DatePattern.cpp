/*
 * Turns an instant into text by walking a pattern once from left to right. format() has momentOf()
 * take date, time, offset and abbreviation from one conversion to local time and hands that Moment
 * to the field readers. A run of one ASCII letter goes through field() to the year, day, time and
 * zone readers, which claim different letters, so their order does not change the result. A reader
 * gives nothing for a letter it does not know, and a run unknown to all four is copied unchanged.
 */
#include "DatePattern.h"

#include <QTimeZone>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>

namespace {

// Indexed by the month less one. named() cuts the abbreviation out of the name, "September" to
// "Sep", so the first three letters have to serve as the short form.
constexpr std::array<const char*, 12> monthNames{"January", "February", "March",     "April",   "May",      "June",
                                                 "July",    "August",   "September", "October", "November", "December"};
constexpr std::array<const char*, 7> weekdayNames{"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                  "Thursday", "Friday", "Saturday"};
constexpr std::array<const char*, 4> quarterNames{"1st quarter", "2nd quarter", "3rd quarter", "4th quarter"};

// What the fields read of one instant, on the wall clock of the current zone.
struct Moment {
    QDate date;
    QTime time;
    int offset = 0; // seconds east of UTC
    QString abbreviation;
};

// The width is a minimum and counts digits only: -5 at width 3 gives "-005", and 2024 at width 1
// stays "2024".
QString padded(qint64 value, int width)
{
    // Negating after the cast to unsigned keeps the lowest qint64 well defined, as its positive
    // counterpart does not fit the signed type.
    const QString digits = QString::number(value < 0 ? -static_cast<quint64>(value) : static_cast<quint64>(value));
    const QString sign = value < 0 ? QStringLiteral("-") : QString();
    return sign + QString(std::max<qsizetype>(0, width - digits.size()), u'0') + digits;
}

// Counts 1 and 2 are numbers, 3 the abbreviation, 4 the full name, 5 and more
// the narrow (first letter) form.
QString named(int number, int count, const char* fullName)
{
    const QString name = QString::fromLatin1(fullName);
    if (count <= 2)
        return padded(number, count);
    return count == 3 ? name.left(3) : count == 4 ? name : name.left(1);
}

int weekdayIndex(const QDate& date) // 0 for Sunday
{
    // Qt numbers Monday 1 to Sunday 7; the remainder changes only Sunday, to 0.
    return date.dayOfWeek() % 7;
}

QDate weekStart(const QDate& date)
{
    return date.addDays(-weekdayIndex(date));
}

// Qt counts no year 0: 1 BC is year -1.
int nextYear(int year)
{
    return year == -1 ? 1 : year + 1;
}

// Weeks start on Sunday and week 1 is the week holding 1 January.
struct Week {
    int year;
    qint64 number;
};

Week weekOfYear(const QDate& date)
{
    // The last days of December count as week 1 of the next year when they share a week with 1
    // January. In 2025 that day was a Wednesday and its week began on 29 December 2024, so 30
    // December 2024 yields 2025 and 1.
    const QDate nextFirst(nextYear(date.year()), 1, 1);
    // Past the end of QDate's range there is no next year, and an invalid date must not enter the
    // comparison.
    if (nextFirst.isValid() && date >= weekStart(nextFirst))
        return {nextFirst.year(), 1};
    // Whole weeks between two Sundays, counted from 1: for 5 January 2025 they are 29 December and
    // 5 January, so 7 / 7 + 1 = 2.
    return {date.year(), weekStart(QDate(date.year(), 1, 1)).daysTo(weekStart(date)) / 7 + 1};
}

QString yearText(int year, int count)
{
    // The sign is dropped because G tells the era: -44 prints as 44. Only width 2 cuts digits,
    // 2005 to "05"; other widths just pad.
    const int eraYear = year > 0 ? year : -year;
    return count == 2 ? padded(eraYear % 100, 2) : padded(eraYear, count);
}

std::optional<QString> yearField(QChar letter, int count, const Moment& m)
{
    switch (letter.unicode()) {
    case 'G': {
        const bool common = m.date.year() > 0;
        return count <= 3 ? QString::fromLatin1(common ? "AD" : "BC")
             : count == 4 ? QString::fromLatin1(common ? "Anno Domini" : "Before Christ")
                          : QString::fromLatin1(common ? "A" : "B");
    }
    case 'y': return yearText(m.date.year(), count);
    // Closes the gap of the absent year 0: 1 BC, Qt's -1, becomes 0 and -44 becomes -43.
    case 'u': return padded(m.date.year() > 0 ? m.date.year() : m.date.year() + 1, count);
    // Takes the week's year, so 30 December 2024 prints 2025 here and 2024 with y.
    case 'Y': return yearText(weekOfYear(m.date).year, count);
    case 'Q':
    case 'q': {
        const int quarter = (m.date.month() - 1) / 3 + 1;
        return count <= 2 ? padded(quarter, count)
             : count == 3 ? QStringLiteral("Q") + QString::number(quarter)
             : count == 4 ? QString::fromLatin1(quarterNames[quarter - 1])
                          : QString::number(quarter);
    }
    case 'M':
    case 'L': return named(m.date.month(), count, monthNames[m.date.month() - 1]);
    case 'w': return padded(weekOfYear(m.date).number, count);
    // Counts calendar rows from the Sunday on or before the 1st. January 2025 starts on a
    // Wednesday, so its 4th is in week 1 and its 5th already in week 2.
    case 'W': {
        const QDate first(m.date.year(), m.date.month(), 1);
        return padded(weekStart(first).daysTo(weekStart(m.date)) / 7 + 1, count);
    }
    default: return std::nullopt;
    }
}

QString weekdayText(const QDate& date, int count)
{
    const QString name = QString::fromLatin1(weekdayNames[weekdayIndex(date)]);
    return count <= 3 ? name.left(3) : count == 4 ? name : count == 5 ? name.left(1) : name.left(2);
}

std::optional<QString> dayField(QChar letter, int count, const Moment& m)
{
    switch (letter.unicode()) {
    case 'd': return padded(m.date.day(), count);
    case 'D': return padded(m.date.dayOfYear(), count);
    // Tells which occurrence of its weekday in the month this is: days 1 to 7 give 1, day 15 gives
    // 14 / 7 + 1 = 3.
    case 'F': return padded((m.date.day() - 1) / 7 + 1, count);
    case 'g': return padded(m.date.toJulianDay() - 2400001, count);
    case 'E': return weekdayText(m.date, count);
    case 'e':
    // As a number Sunday is 1 and Saturday 7; from width 3 on the names are those of E.
    case 'c': return count <= 2 ? padded(weekdayIndex(m.date) + 1, count) : weekdayText(m.date, count);
    default: return std::nullopt;
    }
}

std::optional<QString> timeField(QChar letter, int count, const Moment& m)
{
    const int hour = m.time.hour();
    switch (letter.unicode()) {
    case 'a': return count <= 4 ? QString::fromLatin1(hour < 12 ? "AM" : "PM") : QString::fromLatin1(hour < 12 ? "a" : "p");
    // Midnight and noon both leave remainder 0 and are written 12, while 13 becomes 1.
    case 'h': return padded(hour % 12 == 0 ? 12 : hour % 12, count);
    case 'H': return padded(hour, count);
    case 'k': return padded(hour == 0 ? 24 : hour, count);
    case 'K': return padded(hour % 12, count);
    case 'm': return padded(m.time.minute(), count);
    case 's': return padded(m.time.second(), count);
    case 'S': {
        // The fraction is cut, never rounded, to the width.
        const QString digits = padded(m.time.msec(), 3);
        // Padding to three digits first keeps leading zeros: 45 ms is "045", so SS gives "04" and
        // SSSSS "04500".
        return count <= 3 ? digits.left(count) : digits + QString(count - 3, u'0');
    }
    case 'A': return padded(m.time.msecsSinceStartOfDay(), count);
    default: return std::nullopt;
    }
}

// "+hh", "+hhmm", "+hh:mm" and with seconds when the offset has them.
QString isoOffset(int offset, bool colon, bool minutesAlways, bool allowSeconds)
{
    // Splitting the magnitude keeps hours and minutes positive, with the sign written once in
    // front: -12600 is 3 hours and 30 minutes, "-03:30".
    const int magnitude = std::abs(offset);
    const int hours = magnitude / 3600;
    const int minutes = magnitude % 3600 / 60;
    const int seconds = magnitude % 60;
    QString text = QString(offset < 0 ? u'-' : u'+') + padded(hours, 2);
    const QString separator = colon ? QStringLiteral(":") : QString();
    if (minutesAlways || minutes != 0 || (allowSeconds && seconds != 0))
        text += separator + padded(minutes, 2);
    if (allowSeconds && seconds != 0)
        text += separator + padded(seconds, 2);
    return text;
}

// "GMT", "GMT+1", "GMT+5:30" (short) or "GMT+01:00" (long).
QString gmtOffset(int offset, bool longForm)
{
    if (offset == 0)
        return QStringLiteral("GMT");
    if (longForm)
        return QStringLiteral("GMT") + isoOffset(offset, true, true, false);
    const int magnitude = std::abs(offset);
    QString text = QStringLiteral("GMT") + QChar(offset < 0 ? u'-' : u'+') + QString::number(magnitude / 3600);
    if (magnitude % 3600 / 60 != 0)
        text += QLatin1Char(':') + padded(magnitude % 3600 / 60, 2);
    return text;
}

QString isoField(int offset, int count, bool zuluForZero)
{
    // X and the widest Z ask for this; x writes zero in digits, "+00".
    if (zuluForZero && offset == 0)
        return QStringLiteral("Z");
    // At width 1 an offset of 3600 gives "+01", but 19800 gives "+0530" because its minutes are
    // not zero. Widths 4 and up add seconds when there are some.
    switch (count) {
    case 1: return isoOffset(offset, false, false, false);
    case 2: return isoOffset(offset, false, true, false);
    case 3: return isoOffset(offset, true, true, false);
    case 4: return isoOffset(offset, false, true, true);
    default: return isoOffset(offset, true, true, true);
    }
}

QString zoneName(const Moment& m, int count)
{
    // The test for emptiness is needed because all_of holds for an empty text. An abbreviation
    // such as "+03" fails the letter test and gives way to the GMT form.
    const bool letters = !m.abbreviation.isEmpty()
        && std::all_of(m.abbreviation.begin(), m.abbreviation.end(), [](QChar c) { return c.isLetter(); });
    if (count >= 4 || !letters)
        return gmtOffset(m.offset, count >= 4);
    return m.abbreviation;
}

QString zoneIdentifier(int count, int offset)
{
    const QString id = QString::fromUtf8(QTimeZone::systemTimeZoneId());
    QString city = id.section(QLatin1Char('/'), -1);
    city.replace(QLatin1Char('_'), QLatin1Char(' '));
    switch (count) {
    case 1: return QStringLiteral("unk");
    case 2: return id;
    case 3: return city;
    // An id without a slash, such as "UTC", names no city, so the long GMT form takes its place.
    default: return id.contains(QLatin1Char('/')) ? city + QStringLiteral(" Time") : gmtOffset(offset, true);
    }
}

std::optional<QString> zoneField(QChar letter, int count, const Moment& m)
{
    switch (letter.unicode()) {
    case 'Z': return count <= 3 ? isoField(m.offset, 2, false) : count == 4 ? gmtOffset(m.offset, true) : isoField(m.offset, 5, true);
    case 'x': return isoField(m.offset, count, false);
    case 'X': return isoField(m.offset, count, true);
    case 'O': return gmtOffset(m.offset, count >= 4);
    case 'z':
    case 'v': return zoneName(m, count);
    case 'V': return zoneIdentifier(count, m.offset);
    default: return std::nullopt;
    }
}

std::optional<QString> field(QChar letter, int count, const Moment& m)
{
    for (auto reader : {yearField, dayField, timeField, zoneField}) {
        if (std::optional<QString> text = reader(letter, count, m))
            return text;
    }
    return std::nullopt;
}

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// The quoted text that starts at pattern[start] (a quote) appended to out;
// returns the index after the closing quote, or the end.
qsizetype appendQuoted(QStringView pattern, qsizetype start, QString& out)
{
    qsizetype i = start + 1;
    while (i < pattern.size()) {
        if (pattern[i] != u'\'') {
            out += pattern[i++];
        } else if (i + 1 < pattern.size() && pattern[i + 1] == u'\'') {
            // A doubled quote has to be recognised before a single one may close the text:
            // 'o''clock' gives o'clock.
            out += u'\'';
            i += 2;
        } else {
            return i + 1;
        }
    }
    return i;
}

Moment momentOf(const QDateTime& instant)
{
    // Offset and abbreviation are those in force at the instant, not now, so summer time follows
    // the date being formatted.
    const QDateTime local = instant.toLocalTime();
    return {local.date(), local.time(), local.offsetFromUtc(), local.timeZoneAbbreviation()};
}

} // namespace

namespace DatePattern {

QString format(const QDateTime& instant, QStringView pattern)
{
    if (!instant.isValid())
        return QString();
    const Moment moment = momentOf(instant);
    QString out;
    qsizetype i = 0;
    while (i < pattern.size()) {
        const QChar c = pattern[i];
        // Tested before the opening quote, as appendQuoted() would take the second quote for the
        // closing one and write nothing.
        if (c == u'\'' && i + 1 < pattern.size() && pattern[i + 1] == u'\'') {
            out += u'\'';
            i += 2;
        } else if (c == u'\'') {
            i = appendQuoted(pattern, i, out);
        } else if (isAsciiLetter(c)) {
            qsizetype end = i;
            while (end < pattern.size() && pattern[end] == c)
                ++end;
            // The cap of 65536 bounds the padding and keeps the narrowing to int exact. An unknown
            // run is still copied at full length, and i moves past all of it.
            const int count = static_cast<int>(std::min<qsizetype>(end - i, 1 << 16));
            out += field(c, count, moment).value_or(pattern.mid(i, end - i).toString());
            i = end;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

} // namespace DatePattern
