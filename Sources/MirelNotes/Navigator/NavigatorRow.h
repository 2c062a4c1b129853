#pragma once

#include "MirelNotesCore/Notes/RecentNotes.h"

#include <QColor>
#include <QDateTime>
#include <QLocale>
#include <QString>

#include <optional>

// What one result row shows, read from the view state and the store when the
// list asks for the row, so a row follows every change of the selection, the
// tracked, new, changed and starred sets and the change counts. Whether the
// file exists is the list's cached answer from its last refresh: painting a
// row never asks the file system.
struct NavigatorRow {
    RecentItem item;
    QColor accentColor;
    bool isSelected = false;
    bool isMultiSelected = false;
    bool isTracked = false;
    bool isNew = false;
    bool isChanged = false;
    bool isStarred = false;
    bool fileExists = true;
    bool diffScanActive = false;
    std::optional<int> diffCount;
    int selectedCount = 0;

    // The file name without one trailing ".md" (case-sensitive).
    static QString displayName(const QString& fileName);
    // The note's file name. The store's item names drop any extension in any
    // letter case, so "Plan.MD" would read "Plan"; the URL keeps it.
    static QString fileName(const RecentItem& item);
    // The name of the folder holding the note.
    static QString folderName(const QUrl& url);
    // "Just now" under a minute (and for a date in the future), then "Nm ago",
    // "Nh ago" and "Nd ago" in whole units cut toward zero, then from a week
    // on the locale's short date without a time.
    static QString relativeDate(const QDateTime& date, const QDateTime& now, const QLocale& locale = QLocale());
};
