#pragma once

#include <QString>
#include <QStringList>

// The font picker's list for a filter text: every family whose lower-cased
// name contains the lower-cased filter, blanks included, in the list's own
// order. An empty filter keeps the whole list.
QStringList filterFontFamilies(const QStringList& families, const QString& filter);

// The families as a user names them. The font database lists a family that
// more than one foundry makes once per foundry, as "Family [foundry]"; the
// picker lists it once under its plain name, which the font matcher resolves
// to one of them. The database's order is kept.
QStringList familiesWithoutFoundries(const QStringList& databaseFamilies);
