#pragma once

#include <QString>

// Letter-case helpers shared by everything that changes the case of a user's text.
namespace TextCase {

// Each word with its first user-perceived character in upper case and the rest
// in lower case; words are the runs between white space, which is kept as it is
// ("my notes" gives "My Notes", "RECENT" gives "Recent", "re-do" gives "Re-do").
// Full case mappings apply, so a word may change length ("ßa" gives "SSa").
QString capitalizedWords(const QString& text);

} // namespace TextCase
