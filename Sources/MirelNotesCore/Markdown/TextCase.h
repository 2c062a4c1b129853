#pragma once

#include <QString>

// Letter-case helpers shared by everything that changes the case of a user's text.
namespace TextCase {

// Each word with its first user-perceived character in upper case and the rest
// in lower case; words are the runs between white space, which is kept as it is
// ("my notes" gives "My Notes", "RECENT" gives "Recent", "re-do" gives "Re-do").
// Full case mappings apply, so a word may change length ("ßa" gives "SSa").
QString capitalizedWords(const QString& text);

// The form in which texts are searched ignoring case: lower-cased with the
// full mappings ("ß" stays "ß", "SS" becomes "ss", so neither holds the
// other), then composed, so that a decomposed "é" matches a typed one.
QString folded(const QString& text);

} // namespace TextCase
