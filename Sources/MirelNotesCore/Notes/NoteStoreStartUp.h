#pragma once

#include <QString>

class NoteStore;

// The note store's start-up after its state and vault folder are set: the
// import of a former version's notes, the first walks, the restores, the first
// open note and the settings the store follows from then on. Owned by the
// store, which runs it once from start().
class NoteStoreStartUp {
public:
    explicit NoteStoreStartUp(NoteStore& store);

    // The rest of start-up, after the state and the vault folder are set.
    void continueStartUp();
    void finishStartUpAfterVaultWalk();

private:
    void removeSaveLeftoversAtStart() const;
    void writeWelcomeNoteIntoEmptyVault();
    void openNewestNote();
    void subscribeToPreferences();

    NoteStore& m_store;
};
