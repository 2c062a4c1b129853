#include "TabGroupCommands.h"

#include "AppIconPainter.h"
#include "MirelNotes/Ui/AppState.h"
#include "MirelNotes/Ui/NotificationCenter.h"
#include "MirelNotes/Ui/NotificationUserInfo.h"
#include "MirelNotes/Ui/Notifications.h"
#include "MirelNotes/Shade/ShadeControl.h"

#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Settings/AppPreferences.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>

TabGroupCommands::TabGroupCommands(AppState& state, AppPreferences& prefs, ShadeAccess shade)
    : m_state(state)
    , m_prefs(prefs)
    , m_shade(std::move(shade))
    , m_iconSink([](const QImage& icon) { QApplication::setWindowIcon(QIcon(QPixmap::fromImage(icon))); })
{
}

NoteStore* TabGroupCommands::store() const
{
    ShadeControl* shade = m_shade();
    return shade ? shade->noteStore() : nullptr;
}

QImage TabGroupCommands::makeAppIcon() const
{
    AppIconPainter::Inputs inputs;
    inputs.activeGroup = m_prefs.activeTabGroup();
    inputs.accent = m_prefs.accentColor();
    if (m_shade()) {
        inputs.shadeNormal = m_prefs.accentColor(std::nullopt, false);
        inputs.shadeHover = m_prefs.accentColor(std::nullopt, true);
    } else {
        inputs.shadeNormal = AppPreferences::tabGroupColors().front().normal;
        inputs.shadeHover = AppPreferences::tabGroupColors().front().hover;
    }
    return AppIconPainter::makeAppIcon(inputs);
}

void TabGroupCommands::applyAppIcon()
{
    m_iconSink(makeAppIcon());
}

bool TabGroupCommands::switchToGroup(int group)
{
    ShadeControl* shade = m_shade();
    NoteStore* notes = shade ? shade->noteStore() : nullptr;
    if (!notes)
        return false;
    notes->switchToGroup(group);
    if (notes->activeGroup() != group)
        return false;
    m_prefs.setActiveTabGroup(group);
    shade->refreshPullTab();
    applyAppIcon();
    return true;
}

void TabGroupCommands::handleSwitchTabGroup(const QVariantMap& userInfo)
{
    const std::optional<int> group = NotificationUserInfo::intValue(userInfo, NotificationUserInfo::groupIndex);
    if (!group || !switchToGroup(*group))
        return;
    if (m_state.sidebarVisible())
        m_state.setSidebarTab(SidebarTab::hook);
}

void TabGroupCommands::handleNextTab()
{
    if (NoteStore* notes = store())
        notes->switchToNextTab();
}

void TabGroupCommands::handlePreviousTab()
{
    if (NoteStore* notes = store())
        notes->switchToPreviousTab();
}

void TabGroupCommands::handleTabByIndex(const QVariantMap& userInfo)
{
    NoteStore* notes = store();
    const std::optional<int> index = NotificationUserInfo::intValue(userInfo, NotificationUserInfo::index);
    if (notes && index)
        notes->switchToTabByIndex(*index);
}

void TabGroupCommands::handleFocusHomePage()
{
    NoteStore* notes = store();
    if (!notes)
        return;
    if (const std::optional<QUrl> home = m_prefs.homePage(notes->activeGroup()))
        notes->openTab(*home);
}

void TabGroupCommands::newNote()
{
    m_state.setReadOnly(false);
    if (NoteStore* notes = store())
        notes->addNote();
}

void TabGroupCommands::newFolder()
{
    if (NoteStore* notes = store())
        notes->addFolder();
}

void TabGroupCommands::tearOffCurrentNote()
{
    NotificationCenter::defaultCenter().post(Notifications::tearOffCurrentNote);
}

void TabGroupCommands::closeActiveTab()
{
    ShadeControl* shade = m_shade();
    NoteStore* notes = shade ? shade->noteStore() : nullptr;
    if (!notes)
        return;
    if (const std::optional<QUrl> selected = notes->selectedURL(); selected && notes->closeTab(*selected))
        return;
    if (m_state.isWindowMode())
        shade->setWindowMode(false);
    else if (shade->isOpen() && !shade->isAnimating())
        shade->close();
}
