#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

// Dates as the user reads them in lists and headers. Qt's locales know a short
// and a long date; the medium one ("Dec 14, 2026" in US English, "14. Dez. 2026"
// in German) is the long pattern without the weekday and with the month's short
// name. Patterns are built once per locale; moments show in local time.
namespace DateStyles {

// The locale's long date pattern without its weekday, months abbreviated.
QString mediumDatePattern(const QLocale& locale);

QString mediumDate(const QDateTime& moment, const QLocale& locale = QLocale());
// The medium date, a space and the locale's short time.
QString mediumDateShortTime(const QDateTime& moment, const QLocale& locale = QLocale());

// The medium date without its year, a comma and the short time: when a
// version of a note was taken ("Mar 5, 3:07 PM"; "5. März, 15:07").
QString historyDatePattern(const QLocale& locale);
QString historyDate(const QDateTime& moment, const QLocale& locale = QLocale());

// The locale's short time with seconds after its minutes, the AM/PM marker
// only where the locale has one ("3:04:05 PM"; "15:04:05"; "15.04.05").
QString timeWithSecondsPattern(const QLocale& locale);
QString timeWithSeconds(const QDateTime& moment, const QLocale& locale = QLocale());

} // namespace DateStyles
