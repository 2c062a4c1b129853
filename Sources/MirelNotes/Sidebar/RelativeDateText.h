#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

// How the rows show a modification date, relative to `now`: "just now",
// "5 minutes ago", "3 hours ago" on the same day, "yesterday", "4 days ago"
// within a week, and the locale's short date beyond; the future reads the same
// way forwards ("in 5 minutes", "tomorrow", "in 4 days"). Calendar days are
// counted in `now`'s time zone. An invalid date gives the empty text.
QString relativeDateText(const QDateTime& date, const QDateTime& now, const QLocale& locale = QLocale());
