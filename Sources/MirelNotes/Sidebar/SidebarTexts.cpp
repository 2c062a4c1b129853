/*
 * Builds the sidebar's wording and symbol names from the values passed in, keeping no state. The
 * count-dependent texts choose between a singular and a plural form.
 */
#include "SidebarTexts.h"

#include "MirelNotes/Platform/KeyNames.h"
#include "MirelNotesCore/Settings/KeyBinding.h"

namespace {

// The key code of "N".
constexpr qint64 keyN = 45;

} // namespace

namespace SidebarTexts {

// The shortcut part is generated from the key code and modifier, so the constant above must match
// the key that really triggers the action.
QString newNoteHelp()
{
    return QStringLiteral("New Note (") + shortcutDisplayString(keyN, KeyBinding::command) + u')';
}

QString deleteHelp(qsizetype targetCount)
{
    // Counts of 0 and 1 share the singular text, so a number is shown only from 2 upwards.
    if (targetCount < 2)
        return QStringLiteral("Delete selected (Alt+click to skip confirmation)");
    return QStringLiteral("Delete %1 items").arg(targetCount);
}

QString previewsHelp(bool showing)
{
    return showing ? QStringLiteral("Hide Previews") : QStringLiteral("Show Previews");
}

QString datesHelp(bool showing)
{
    return showing ? QStringLiteral("Hide Dates") : QStringLiteral("Show Dates");
}

QString sortHelp(FileSortMode mode)
{
    return QStringLiteral("Sort order: ") + displayName(mode);
}

QString previewsSymbol(bool showing)
{
    return showing ? QStringLiteral("eye") : QStringLiteral("eye.slash");
}

QString datesSymbol(bool showing)
{
    return showing ? QStringLiteral("clock") : QStringLiteral("clock.fill");
}

QString deleteMessage(qsizetype targetCount)
{
    if (targetCount < 2)
        return QStringLiteral("Delete this item? It will be moved to the trash.");
    return QStringLiteral("Delete %1 selected items? They will be moved to the trash.").arg(targetCount);
}

QString deleteAllMessage()
{
    return QStringLiteral("This will move all .md files in the vault to the trash and create a fresh empty note.");
}

// Meant for at least one refused item, since an empty list takes the plural branch and reads "0
// items".
QString permanentDeleteMessage(const QList<QUrl>& refused)
{
    // fileName() is the part after the last slash, so the URL must not end in one for the quotes
    // to hold a name. With a single arg() call, a "%1" inside the file name stays as it is.
    if (refused.size() == 1)
        return QStringLiteral("\u201C%1\u201D cannot be moved to the trash. Delete it permanently? This cannot be undone.")
            .arg(refused.first().fileName());
    return QStringLiteral("%1 items cannot be moved to the trash. Delete them permanently? This cannot be undone.")
        .arg(refused.size());
}

} // namespace SidebarTexts
