#pragma once

#include <QString>

// The find bar's words: the match counter and the buttons' help texts, whose
// chords are shown in the application's one shortcut form.
namespace FindBarTexts {

// Empty with no query, "No results" with a query and no match, else
// "3 of 7" (the current match counted from 1).
QString counter(const QString& query, int matchCount, int currentIndex);

QString toggleReplaceHelp(); // "Toggle Replace (Ctrl+R)"
QString previousMatchHelp(); // Shift+Return
QString nextMatchHelp();     // Return
QString replaceHelp();       // Alt+Return
QString replaceAllHelp();    // Alt+Shift+Return
QString closeHelp();         // "Close (Esc)"

} // namespace FindBarTexts
