#pragma once

class AppState;
class NoteStore;

// Opens the revision-history window for a note store and the UI state. The
// window registers its opener when it exists; until then the views that offer
// it show their control disabled.
class RevisionHistoryOpener {
public:
    virtual ~RevisionHistoryOpener() = default;
    virtual void show(NoteStore& store, AppState& appState) = 0;

    // The opener in use, or null. Registering does not pass ownership.
    // A registry, not a constructor argument: the window is in Windows/, above
    // the shade's toolbar that offers it.
    static RevisionHistoryOpener* registered();
    static void setRegistered(RevisionHistoryOpener* opener);
};
