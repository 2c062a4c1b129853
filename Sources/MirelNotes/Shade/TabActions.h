#pragma once

#include "TabMenuModel.h"

#include <QUrl>

class AppPreferences;
class FileRevealer;
class NoteStore;

// What the tab bar's buttons and menu items do to the store, the settings and
// the rest of the application. Store operations that must write the pending
// save first change nothing when it fails, and the store's file notice says
// why; nothing here works around that, and the shade is not closed over it.
class TabActions {
public:
    TabActions(NoteStore& store, AppPreferences& prefs, FileRevealer& revealer);

    void run(TabMenuModel::Command command, const QUrl& url);
    // Closes the tab; closing the last one closes the shade too.
    void close(const QUrl& url);

private:
    static bool needsOpenTab(TabMenuModel::Command command);
    void postShadeShouldClose();

    NoteStore& m_store;
    AppPreferences& m_prefs;
    FileRevealer& m_revealer;
};
