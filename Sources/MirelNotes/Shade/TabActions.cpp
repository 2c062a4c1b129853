#include "TabActions.h"

#include "MirelNotes/Platform/FileRevealer.h"
#include "MirelNotes/Ui/NotificationCenter.h"
#include "MirelNotes/Ui/NotificationUserInfo.h"
#include "MirelNotes/Ui/Notifications.h"

#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Settings/AppPreferences.h"

TabActions::TabActions(NoteStore& store, AppPreferences& prefs, FileRevealer& revealer)
    : m_store(store)
    , m_prefs(prefs)
    , m_revealer(revealer)
{
}

bool TabActions::needsOpenTab(TabMenuModel::Command command)
{
    using TabMenuModel::Command;
    return command == Command::closeTab || command == Command::closeOtherTabs || command == Command::closeTabsToRight
        || command == Command::setHomePage;
}

void TabActions::run(TabMenuModel::Command command, const QUrl& url)
{
    using TabMenuModel::Command;
    // A menu stays open while the tabs may change under it (a file deleted
    // elsewhere): closing "the others" of a tab that is gone would close all.
    if (needsOpenTab(command) && !m_store.openTabs().contains(url))
        return;
    switch (command) {
    case Command::removeHomePage:
        m_prefs.setHomePage(std::nullopt, m_store.activeGroup());
        return;
    case Command::closeTab:
        close(url);
        return;
    case Command::closeOtherTabs:
        m_store.tabs().closeOtherTabs(url);
        return;
    case Command::closeTabsToRight:
        m_store.tabs().closeTabsToRight(url);
        return;
    case Command::setHomePage:
        m_prefs.setHomePage(url, m_store.activeGroup());
        return;
    case Command::rename:
        NotificationCenter::defaultCenter().post(Notifications::renameNote,
                                                 {{NotificationUserInfo::url, QVariant::fromValue(url)}});
        return;
    case Command::reveal:
        m_revealer.showItem(url);
        return;
    case Command::closeAllTabs:
        m_store.tabs().closeAllTabs();
        // Refused (the pending save failed), the tabs stay and the editor's
        // notice says why: the shade stays open to show it.
        if (m_store.openTabs().isEmpty())
            postShadeShouldClose();
        return;
    }
}

void TabActions::close(const QUrl& url)
{
    if (!m_store.tabs().closeTab(url))
        postShadeShouldClose();
}

void TabActions::postShadeShouldClose()
{
    NotificationCenter::defaultCenter().post(Notifications::shadeWindowShouldClose);
}
