#pragma once

#include <QString>
#include <QStringList>

// The font picker's list for a filter text: every family whose lower-cased
// name contains the lower-cased filter, blanks included, in the list's own
// order. An empty filter keeps the whole list.
QStringList filterFontFamilies(const QStringList& families, const QString& filter);
