#pragma once

#include <QString>
#include <QStringView>

class QUrl;

// Keeps what goes into a log line short. A page, a note or another program
// can hand the application addresses and texts of megabytes (a link of 2 MB
// written into the log line by line made hundreds of megabytes of log and
// held a gigabyte of memory): every line is cut to a bound, and an address
// in a line to a few hundred characters, which is enough to tell it by.
namespace LogLine {

// The characters of an address that a line keeps.
inline constexpr qsizetype maxAddressChars = 300;
// The characters of a line written to the system log and kept in memory.
inline constexpr qsizetype maxMessageChars = 2000;
// The characters of an entry's detail, which only the log window shows.
inline constexpr qsizetype maxDetailChars = 16000;

// `text` when it has at most `maxChars` characters; else its start, never
// splitting a character, and how long it was, within `maxChars` in all.
QString cut(QStringView text, qsizetype maxChars);

// The address as a log line shows it, cut to maxAddressChars (an address
// held as text: cut(text, maxAddressChars)).
QString address(const QUrl& url);

// Cuts every line that reaches the system log (the engine's and Qt's own
// warnings too, which can carry a page's addresses whole) to
// maxMessageChars, then hands it to the handler that was installed before.
// Once per process, before anything logs.
void boundEveryLine();

} // namespace LogLine
