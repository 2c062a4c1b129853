#pragma once

#include "MirelNotesCore/Notes/RecentNotes.h"
#include "MirelNotesCore/Settings/FileTreeConfig.h"

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>

// The texts of a recent-notes row and of the preview's header.
namespace RecentRowText {

// The store's name with a final ".md" removed (case-sensitive: "plan.MD" stays).
QString displayName(const QString& name);

// The note's path inside its tree (its own tree's root, else the first
// configured tree's), without extension; the whole path without extension
// when the note lies outside that root or no tree exists.
QString treePath(const RecentItem& item, const QList<FileTreeConfig>& fileTrees);

// "Just now", "5m ago", "3h ago", "6d ago", else the locale's short date.
// Thresholds are strict and days are 24-hour periods; a future date is "Just now".
QString relativeDate(const QDateTime& date, const QDateTime& now, const QLocale& locale);

} // namespace RecentRowText
