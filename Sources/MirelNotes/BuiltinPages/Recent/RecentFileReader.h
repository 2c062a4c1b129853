#pragma once

#include "MirelNotes/Ui/NoteContentSearch.h"

#include <QString>

#include <functional>
#include <optional>

// How the recent-notes page reads a note's text off the GUI thread: none for a
// file that is missing, not a regular file, unreadable or not UTF-8. Tests put
// in slow or counting readers.
using RecentFileReader = std::function<std::optional<QString>(const QString& path)>;

// The note file codec's strict read.
RecentFileReader noteFileReader();

// The content search's test of a note read through `reader`: its text holds
// the query.
NoteContentSearch::NoteTest readerHolds(RecentFileReader reader);
