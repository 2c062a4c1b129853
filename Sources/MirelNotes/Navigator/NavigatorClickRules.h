#pragma once

#include "MirelNotesCore/Notes/RecentNotes.h"

#include <QList>
#include <QSet>
#include <QUrl>

#include <optional>

// What a mouse click on a result row does to the selection, with no widget:
// Alt opens the note in a new tab and leaves the selection alone; Ctrl adds
// or removes the row from the multiple selection; Shift selects the range
// from the focused row (the anchor, which stays focused) to the clicked one;
// a plain click focuses the row alone. Alt is tested before Ctrl and Ctrl
// before Shift, so Alt+Ctrl opens a tab.
namespace NavigatorClickRules {

struct Selection {
    std::optional<QUrl> selectedURL;
    QSet<QUrl> selectedURLs;
    friend bool operator==(const Selection&, const Selection&) = default;
};

struct Outcome {
    Selection selection;
    bool openInNewTab = false;
    friend bool operator==(const Outcome&, const Outcome&) = default;
};

Outcome click(Qt::KeyboardModifiers modifiers, const Selection& current, const QList<RecentItem>& filteredItems,
              const QUrl& clicked);

} // namespace NavigatorClickRules
