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

} // namespace DateStyles
