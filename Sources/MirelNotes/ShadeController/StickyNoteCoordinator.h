#pragma once

#include <QUrl>

// What the delegate asks of the shade's sticky-note helper: the navigator
// opens a note as a floating sticky note of its group through it.
class StickyNoteCoordinator {
public:
    virtual ~StickyNoteCoordinator() = default;

    virtual void openURLAsFloatingNote(const QUrl& url, int groupIndex) = 0;
};
