#pragma once

#include "MirelNotesCore/Notes/NoteStore.h"

#include <QUrl>

// Where a plug-in action opens the note it created or found: the active tab
// group in the running application, a recorder in tests.
class TabOpener {
public:
    virtual ~TabOpener() = default;
    virtual void openTab(const QUrl& url) = 0;
};

// Opens in the note store's active tab group.
class NoteStoreTabOpener final : public TabOpener {
public:
    explicit NoteStoreTabOpener(NoteStore& store)
        : m_store(store)
    {
    }
    void openTab(const QUrl& url) override { m_store.tabs().openTab(url); }

private:
    NoteStore& m_store;
};
