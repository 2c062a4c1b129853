/*
 * Turns commands into calls on the session's note store and keeps the active-group setting, the
 * pull tab and the icon in step with it. The session and the shade are looked up when needed, and
 * a null shade just skips its part. Group changes come in two ways: switchToGroup() for commands
 * and followStoreGroup() for moves the store made; m_switching keeps the second quiet during the
 * first.
 */
#include "TabGroupCommands.h"

#include "MirelNotes/Ui/AppServices.h"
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
#include <QScopedValueRollback>

TabGroupCommands::TabGroupCommands(AppState& state, AppPreferences& prefs, SessionAccess session, ShadeAccess shade)
    : m_state(state)
    , m_prefs(prefs)
    , m_session(std::move(session))
    , m_shade(std::move(shade))
    , m_iconSink([](const QImage& icon) { QApplication::setWindowIcon(QIcon(QPixmap::fromImage(icon))); })
{
}

NoteStore& TabGroupCommands::store() const
{
    return m_session().noteStore();
}

AppIconPainter::Inputs TabGroupCommands::appIconInputs() const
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
    return inputs;
}

void TabGroupCommands::applyAppIcon()
{
    applyAppIcon(appIconInputs());
}

void TabGroupCommands::applyAppIcon(const AppIconPainter::Inputs& inputs)
{
    m_iconSink(AppIconPainter::makeAppIcon(inputs));
}

bool TabGroupCommands::switchToGroup(int group)
{
    NoteStore& notes = store();
    {
        // While this is set, followStoreGroup() returns at once, so a report of this same move
        // changes nothing. The inner scope clears it before the result is checked, also when the
        // call throws.
        const QScopedValueRollback switching(m_switching, true);
        notes.tabs().switchToGroup(group);
    }
    // If the store stays on 3 when asked for 25, the command ends here and the setting, the pull
    // tab and the icon keep to 3.
    if (notes.activeGroup() != group)
        return false;
    // The setting goes first, because appIconInputs() reads the group and its accent from the
    // preferences.
    m_prefs.setActiveTabGroup(group);
    if (ShadeControl* shade = m_shade())
        shade->refreshPullTab();
    applyAppIcon();
    return true;
}

void TabGroupCommands::followStoreGroup(int group)
{
    // A group the setting already holds needs no redraw.
    if (m_switching || m_prefs.activeTabGroup() == group)
        return;
    m_prefs.setActiveTabGroup(group);
    if (ShadeControl* shade = m_shade())
        shade->refreshPullTab();
    applyAppIcon();
}

void TabGroupCommands::handleSwitchTabGroup(const QVariantMap& userInfo)
{
    const std::optional<int> group = NotificationUserInfo::intValue(userInfo, NotificationUserInfo::groupIndex);
    if (!group || !switchToGroup(*group))
        return;
    // Reached only after the store took the group, so a refused switch leaves the sidebar as it
    // was.
    if (m_state.sidebarVisible())
        m_state.setSidebarTab(SidebarTab::hook);
}

void TabGroupCommands::handleNextTab()
{
    store().tabs().switchToNextTab();
}

void TabGroupCommands::handlePreviousTab()
{
    store().tabs().switchToPreviousTab();
}

void TabGroupCommands::handleTabByIndex(const QVariantMap& userInfo)
{
    if (const std::optional<int> index = NotificationUserInfo::intValue(userInfo, NotificationUserInfo::index))
        store().tabs().switchToTabByIndex(*index);
}

void TabGroupCommands::handleFocusHomePage()
{
    NoteStore& notes = store();
    // The home page is looked up for the store's group; without one the command does nothing.
    if (const std::optional<QUrl> home = m_prefs.homePage(notes.activeGroup()))
        notes.tabs().openTab(*home);
}

void TabGroupCommands::newNote()
{
    m_state.setReadOnly(false);
    store().operations().addNote();
}

void TabGroupCommands::newFolder()
{
    store().operations().addFolder();
}

void TabGroupCommands::tearOffCurrentNote()
{
    NotificationCenter::defaultCenter().post(Notifications::tearOffCurrentNote);
}

void TabGroupCommands::closeActiveTab()
{
    NoteStore& notes = store();
    // The answer of closeTab decides: on false, or with nothing selected, the command passes on to
    // the shade.
    if (const std::optional<QUrl> selected = notes.selectedURL(); selected && notes.tabs().closeTab(*selected))
        return;
    ShadeControl* shade = m_shade();
    if (!shade)
        return;
    // One command takes one step: leaving window mode does not also close the shade.
    if (m_state.isWindowMode())
        shade->setWindowMode(false);
    else if (shade->isOpen() && !shade->isAnimating())
        shade->close();
}
