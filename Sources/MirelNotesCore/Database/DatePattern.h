#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>

// Formats an instant with a Unicode (TR35) date pattern in the current time
// zone, with the fixed English names of the POSIX locale ("Tue", "September",
// "AM"). QDateTime::toString speaks another pattern language ("ddd" is a
// weekday there), so the patterns of plug-in files are read here.
//
// A run of one ASCII letter is a field, its length the width; text between
// single quotes is literal and "''" is one quote (inside quotes too); an
// unclosed quote runs to the end. Any other character is literal, and so is a
// run of a letter that names no field (such as "b", "j" or "T").
//
// Fields: G era; y u Y year (yy two digits); Q q quarter; M L month; w W week
// (weeks start on Sunday and week 1 holds 1 January); d D F g day; E e c
// weekday; a period; h H k K hour; m minute; s second; S fraction; A
// milliseconds in the day; Z x X O zone offsets. Zone names: z and v give the
// zone's abbreviation when it is made of letters ("CET", "EST", "UTC"), else
// "GMT±h[:mm]"; zzzz and vvvv the long form "GMT±hh:mm"; VV the zone's id, VVV
// its city, V "unk".
namespace DatePattern {

// The instant formatted; the empty text for an invalid instant.
QString format(const QDateTime& instant, QStringView pattern);

} // namespace DatePattern
