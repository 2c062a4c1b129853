#pragma once

#include <QStringView>

#include <optional>

// Markers at the start of a line that the formatting commands read and
// write, matched by hand as the patterns "^#{1,6} ", "^\d+\. " and
// "^(\d+\.|-|\*|\+) " with Unicode properties would match them: a digit is
// any decimal digit (Nd), not only ASCII. A marker is whole characters: one
// whose last space carries a combining mark is no marker.
namespace LineMarkers {

// The end of the run of decimal digits (Nd) starting at i; i when there is none.
qsizetype decimalDigitsEnd(QStringView text, qsizetype i);
// True when line starts with prefix and a character starts right after it.
bool startsWithWhole(QStringView line, QStringView prefix);
// The end of a heading marker: one to six "#" and a space.
std::optional<qsizetype> headingMarkerEnd(QStringView line);
// The end of a number marker: digits, "." and a space.
std::optional<qsizetype> numberMarkerEnd(QStringView line);
// The end of any list marker: a number marker, or "-", "*" or "+" and a space.
std::optional<qsizetype> listMarkerEnd(QStringView line);

} // namespace LineMarkers
