/*
 * Builds the find bar's counter and its tooltips. Every tooltip that takes a key code goes through
 * withChord, so shortcutDisplayString alone decides how a chord is spelled.
 */
#include "FindBarTexts.h"

#include "MirelNotes/Platform/KeyNames.h"
#include "MirelNotesCore/Settings/KeyBinding.h"

namespace {

// The key codes of the chords the bar names (R and Return).
constexpr qint64 keyR = 15;
constexpr qint64 keyReturn = 36;

QString withChord(const QString& label, qint64 keyCode, quint64 modifiers)
{
    return label + QStringLiteral(" (") + shortcutDisplayString(keyCode, modifiers) + QLatin1Char(')');
}

} // namespace

namespace FindBarTexts {

QString counter(const QString& query, int matchCount, int currentIndex)
{
    // The count is tested before the index is used, so an index left from an earlier search is not
    // shown beside zero matches. The index is printed as given and must already count from 1: 3
    // and 7 give "3 of 7".
    if (matchCount < 1)
        return query.isEmpty() ? QString() : QStringLiteral("No results");
    return QString::number(currentIndex) + QStringLiteral(" of ") + QString::number(matchCount);
}

QString toggleReplaceHelp()
{
    return withChord(QStringLiteral("Toggle Replace"), keyR, KeyBinding::command);
}

QString previousMatchHelp()
{
    return withChord(QStringLiteral("Previous Match"), keyReturn, KeyBinding::shift);
}

QString nextMatchHelp()
{
    return withChord(QStringLiteral("Next Match"), keyReturn, 0);
}

QString replaceHelp()
{
    return withChord(QStringLiteral("Replace"), keyReturn, KeyBinding::option);
}

QString replaceAllHelp()
{
    return withChord(QStringLiteral("Replace All"), keyReturn, KeyBinding::option | KeyBinding::shift);
}

QString closeHelp()
{
    return QStringLiteral("Close (Esc)");
}

} // namespace FindBarTexts
