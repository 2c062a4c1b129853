/*
 * Holds the fixed list of preferences tabs, each with two numbers, an icon name, a title and a
 * function that makes its page. Listing the tabs creates no widget: a page comes into being when
 * its function is called with a context and a parent. The functions capture nothing and take what
 * a page needs from the context, so the one list serves every caller.
 */
#include "PreferencesTabs.h"

#include "AppearanceTab.h"
#include "EditorTab.h"
#include "HistoryTab.h"
#include "PluginsTab.h"
#include "PreferencesContext.h"
#include "RevisionHistoryTab.h"
#include "ShortcutsTab.h"
#include "VaultTab.h"
#include "WorkspacesTab.h"

namespace PreferencesTabs {

const std::vector<PreferencesTab>& all()
{
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid. The first number rises with the place in the list, the second doesn't: Workspaces
    // stands second with 7 and Editor third with 1. Neither number repeats among the entries.
    static const std::vector<PreferencesTab> tabs{
        {1, 0, QStringLiteral("paintbrush"), QStringLiteral("Appearance"),
         [](const PreferencesContext& context, QWidget* parent) -> QWidget* {
             return new AppearanceTab(context.prefs, parent);
         }},
        {2, 7, QStringLiteral("rectangle.3.group"), QStringLiteral("Workspaces"),
         [](const PreferencesContext& context, QWidget* parent) -> QWidget* {
             return new WorkspacesTab(context.prefs, parent);
         }},
        {3, 1, QStringLiteral("doc.text"), QStringLiteral("Editor"),
         [](const PreferencesContext& context, QWidget* parent) -> QWidget* {
             return new EditorTab(context.prefs, context.appState, context.images, parent);
         }},
        {4, 2, QStringLiteral("keyboard"), QStringLiteral("Shortcuts"),
         [](const PreferencesContext& context, QWidget* parent) -> QWidget* {
             return new ShortcutsTab(context.prefs, context.hotKeyState, parent);
         }},
        {5, 3, QStringLiteral("puzzlepiece"), QStringLiteral("Plugins"),
         [](const PreferencesContext& context, QWidget* parent) -> QWidget* {
             return new PluginsTab(context.pluginStore, parent);
         }},
        {6, 4, QStringLiteral("folder"), QStringLiteral("Vault"),
         [](const PreferencesContext& context, QWidget* parent) -> QWidget* {
             return new VaultTab(context, {}, parent);
         }},
        {7, 5, QStringLiteral("clock.arrow.circlepath"), QStringLiteral("History"),
         [](const PreferencesContext& context, QWidget* parent) -> QWidget* {
             return new HistoryTab(context, {}, parent);
         }},
        {8, 6, QStringLiteral("archivebox"), QStringLiteral("Revision History"),
         [](const PreferencesContext& context, QWidget* parent) -> QWidget* {
             return new RevisionHistoryTab(context, {}, parent);
         }},
    };
    return tabs;
}

} // namespace PreferencesTabs
