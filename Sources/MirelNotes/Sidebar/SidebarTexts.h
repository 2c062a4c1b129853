#pragma once

#include "MirelNotesCore/Settings/PreferenceEnums.h"

#include <QList>
#include <QString>
#include <QUrl>

// The sidebar's texts that depend on state: the bottom bar's help texts and
// the messages of its confirmations.
namespace SidebarTexts {

// "New Note (Ctrl+N)", in the one shortcut form the application shows.
QString newNoteHelp();
QString deleteHelp(qsizetype targetCount);
QString previewsHelp(bool showing);
QString datesHelp(bool showing);
QString sortHelp(FileSortMode mode);
QString previewsSymbol(bool showing);
QString datesSymbol(bool showing);

// The "Delete?" alert's message for the number of targets.
QString deleteMessage(qsizetype targetCount);
QString deleteAllMessage();
// The "Delete Permanently?" question for items the trash refused.
QString permanentDeleteMessage(const QList<QUrl>& refused);

} // namespace SidebarTexts
