#pragma once

#include "RenameRules.h"
#include "SidebarEditing.h"

#include <QObject>

class NoteStore;
class SidebarState;

// The inline rename's state machine over the sidebar state: naming an existing
// note or folder, or a new folder in a parent, the name check on every change,
// and the commit through the note store. The sidebar creates, renames and
// deletes nothing itself. When a published tree shows that the edited item, or
// a new folder's parent, is gone (another program removed it), the edit ends
// and nothing is re-created.
class RenameController : public QObject, public SidebarEditing {
    Q_OBJECT

public:
    RenameController(NoteStore& store, SidebarState& state, RenameRules::Exists exists = {}, QObject* parent = nullptr);

    void startEditing(const FileNode& node) override;
    void startPendingFolder(const QUrl& parent) override;
    // The first free "New Folder" name in the folder.
    static QString nextAvailableFolderName(const QUrl& parent);
    bool isEditingNameValid() const override;
    // Applies a valid name and ends the edit, whatever the store returns; an
    // invalid one only ends it.
    void commitRename() override;
    void clearEditing() override;

private:
    RenameRules::Edit edit() const;
    void dropEditOfVanishedItem();

    NoteStore& m_store;
    SidebarState& m_state;
    RenameRules::Exists m_exists;
};
