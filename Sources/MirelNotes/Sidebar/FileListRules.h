#pragma once

#include "MirelNotes/Ui/TreeItem.h"

#include <QSet>
#include <QUrl>

#include <optional>

// The rules of the file lists' note rows, apart from any widget.
namespace FileListRules {

// What a click on a note row does.
struct ClickOutcome {
    QSet<QUrl> selectedURLs;  // the multi-selection afterwards
    std::optional<QUrl> open; // the note to open, if any
    bool reveal = false;      // show the note in the file manager and close the shade instead
    friend bool operator==(const ClickOutcome&, const ClickOutcome&) = default;
};

// Alt reveals (and wins over Shift), leaving the selection; Shift adds the note
// to the selection (starting from the selected note) or takes it out, opening
// the one left when exactly one is; a plain click opens the note and selects it alone.
ClickOutcome handleFileClick(Qt::KeyboardModifiers modifiers, const QSet<QUrl>& selectedURLs,
                             const std::optional<QUrl>& selectedURL, const QUrl& clicked);

// The file right after `file` in the rows when it is a file of the same folder;
// otherwise none (not listed, the last row, a folder next, or another folder's file).
std::optional<QUrl> nextSiblingURL(const QList<TreeItem>& items, const QUrl& file);

} // namespace FileListRules
