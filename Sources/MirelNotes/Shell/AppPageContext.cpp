/*
 * Gathers what plug-in pages work with, namely the services' stores, the caller's application
 * state, preferences and web profile, and one maker for each built-in page.
 */
#include "AppPageContext.h"

#include "MirelNotes/BuiltinPages/BoardFile/BoardFileBrowser.h"
#include "MirelNotes/BuiltinPages/CardBoard/KanbanPluginView.h"
#include "MirelNotes/BuiltinPages/Recent/RecentView.h"
#include "MirelNotes/BuiltinPages/Shared/PageServices.h"
#include "MirelNotes/BuiltinPages/Tasks/TasksPluginView.h"
#include "MirelNotes/Renderer/TextViewServices.h"
#include "MirelNotes/Ui/AppServices.h"

namespace AppPageContext {

PluginPageContext make(AppServices& services, AppState& appState, ImageLoader& images, AppPreferences& prefs,
                       LazyPluginWebProfile& webProfile)
{
    NoteStore& noteStore = services.noteStore();
    const PageServices pageServices{noteStore, appState, {prefs, images}};
    BuiltinPageFactory pages;
    pages.recentPage = RecentView::maker(pageServices, prefs);
    pages.tasksPage = TasksPluginView::maker(pageServices);
    pages.cardBoardPage = KanbanPluginView::maker(pageServices);
    pages.boardFilesPage = BoardFileBrowser::maker(pageServices);
    // The braces fill the context by position, so this order has to match PluginPageContext. The
    // makers are moved because the local `pages` ends here.
    return {services.markdownDB(), services.pluginStore(), noteStore, appState, prefs, webProfile, std::move(pages)};
}

} // namespace AppPageContext
