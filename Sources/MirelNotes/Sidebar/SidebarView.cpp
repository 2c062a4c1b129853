/*
 * Assembles the sidebar from top to bottom and keeps it in step with the app state and the note
 * store. Search row, tab picker, content stack and bottom bar are built once; after that, signals
 * drive everything. A tab or query change picks the page to show, new search results refill the
 * results list, and selection changes resync its rows. The tabs and the results list share
 * m_context, through which they reach the stores, the edit controller and the drop handler. Rename
 * requests arrive through the notification center and end in the edit controller.
 */
#include "SidebarView.h"

#include "FileList.h"
#include "HomeTab.h"
#include "HookTab.h"
#include "MoveConfirmation.h"
#include "StarredTab.h"
#include "SidebarBottomBar.h"
#include "SidebarDrops.h"
#include "SidebarEditing.h"
#include "SidebarSearchRow.h"
#include "SidebarSelection.h"
#include "SidebarTabButton.h"
#include "SidebarThemeList.h"
#include "TintedPane.h"

#include "MirelNotes/Ui/AppState.h"
#include "MirelNotes/Ui/NotificationCenter.h"
#include "MirelNotes/Ui/NotificationUserInfo.h"
#include "MirelNotes/Ui/Notifications.h"
#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Settings/AppPreferences.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// The symbol is read as Latin-1 when the button is made, so it must stay within that set.
struct TabEntry {
    SidebarTab tab;
    const char* symbol;
};

// The order here is the order of the buttons and of the stacked pages. Each tab listed needs an
// entry in m_pages, because buildContent looks its page up by this table.
constexpr TabEntry tabEntries[] = {{SidebarTab::home, "house.fill"},
                                   {SidebarTab::hook, "scope"},
                                   {SidebarTab::starred, "star.fill"},
                                   {SidebarTab::plugins, "puzzlepiece.fill"},
                                   {SidebarTab::themes, "paintbrush.fill"}};

// Taken by value, as the constructor calls it twice with the same member: the tree actions and the
// delete flow each get their own confirmer. An empty one falls back to message boxes parented to
// the sidebar.
FileTreeActions::Confirmer confirmerOrDefault(FileTreeActions::Confirmer confirmer, QWidget* parent)
{
    return confirmer ? std::move(confirmer) : FileTreeActions::messageBoxConfirmer(parent);
}

QColor primaryWash(const QPalette& palette, double opacity)
{
    // The alpha is replaced here, not multiplied as in SidebarStyle, so the wash has the given
    // opacity even if the palette's text colour is translucent.
    QColor color = palette.text().color();
    color.setAlphaF(float(opacity));
    return color;
}

} // namespace

SidebarView::SidebarView(NoteStore& store, AppState& appState, AppPreferences& prefs, FileRevealer& revealer,
                         SidebarServices services, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_appState(appState)
    , m_prefs(prefs)
    , m_treeActions(prefs, appState, confirmerOrDefault(services.confirmer, this))
    , m_deleteFlow(new SidebarDeleteFlow(store, appState, confirmerOrDefault(services.confirmer, this), this))
    , m_menus(store, appState, prefs, m_treeActions, revealer, *m_deleteFlow)
    , m_refresh(store, appState, prefs, m_state)
    , m_renameController(store, m_state)
    , m_context{store, appState, prefs, m_state, m_menus, m_treeActions, m_refresh,
                SidebarNavigation(store, appState, m_menus), nullptr, nullptr}
{
    // Comes before buildContent, so the tabs are built from a context that already holds the edit
    // controller.
    setEditing(&m_renameController);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* searchPane = new TintedPane([](const QPalette& palette) { return primaryWash(palette, 0.06); }, this);
    auto* searchLayout = new QHBoxLayout(searchPane);
    searchLayout->setContentsMargins(0, 0, 0, 0);
    m_searchRow = new SidebarSearchRow(store, appState, prefs,
                                       [this](QWidget* menuParent) { return m_menus.sidebarMenu(menuParent); }, searchPane);
    searchLayout->addWidget(m_searchRow);
    layout->addWidget(searchPane);
    layout->addWidget(makeTabPicker());
    layout->addWidget(makeDivider());
    buildContent(FolderChooser(services.chooseFolder));
    layout->addWidget(m_content, 1);
    layout->addWidget(makeDivider());
    m_bottomBar = new SidebarBottomBar(store, appState, prefs, m_menus, *m_deleteFlow, this);
    layout->addWidget(m_bottomBar);
    m_moveConfirmation = new MoveConfirmation(store, m_state, this);
    m_drops = new SidebarDrops(m_context, this);
    // Has to follow buildContent, because setDropHandler reaches only the file lists that exist
    // when it is called.
    setDropHandler(m_drops);

    // The fraction is cut off, so a stored width of 240.7 gives 240 pixels, here and on later
    // changes.
    setFixedWidth(int(m_appState.sidebarWidth()));
    connect(&m_appState, &AppState::sidebarWidthChanged, this, [this](double width) { setFixedWidth(int(width)); });
    connect(&m_appState, &AppState::sidebarTabChanged, this, &SidebarView::showContent);
    connect(&m_appState, &AppState::sidebarSearchQueryChanged, this, &SidebarView::showContent);
    connect(&m_store, &NoteStore::searchResultsChanged, this, &SidebarView::updateResults);
    connect(&m_appState, &AppState::selectedURLsChanged, this, &SidebarView::updateHighlights);
    connect(&m_store, &NoteStore::selectedURLChanged, this, &SidebarView::updateHighlights);
    connect(&m_refresh, &SidebarRefresh::refresh, this, &SidebarView::updateHighlights);
    observeRenameRequests();
    // The signals connected above report only later changes, so results, highlights and page are
    // brought up to date once by hand.
    updateResults();
    updateHighlights();
    showContent();
}

SidebarView::~SidebarView()
{
    // The registered callback captures this, so it must not stay registered after the view is
    // gone.
    NotificationCenter::defaultCenter().removeObserver(m_renameObserver);
}

QWidget* SidebarView::makeTabPicker()
{
    auto* picker = new TintedPane([](const QPalette&) { return QColor::fromRgbF(0, 0, 0, 0.06f); }, this);
    auto* layout = new QHBoxLayout(picker);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->setSpacing(0);
    for (const TabEntry& entry : tabEntries) {
        auto* button = new SidebarTabButton(m_appState, entry.tab, QString::fromLatin1(entry.symbol), QString(), picker);
        m_tabButtons.append(button);
        // Equal stretch shares the picker's width evenly among the buttons.
        layout->addWidget(button, 1);
    }
    return picker;
}

QWidget* SidebarView::makeDivider()
{
    auto* divider = new TintedPane([](const QPalette& palette) { return primaryWash(palette, 0.08); }, this);
    divider->setFixedHeight(1);
    return divider;
}

void SidebarView::buildContent(const FolderChooser& chooser)
{
    m_content = new QStackedWidget(this);
    m_results = new FileList(m_context, m_content);
    // The results page sits in the stack but not in m_pages, since it belongs to no single tab;
    // showContent picks it by pointer.
    m_content->addWidget(m_results);
    m_homeTab = new HomeTab(m_context, chooser, m_content);
    m_hookTab = new HookTab(m_context, chooser, m_content);
    m_starredTab = new StarredTab(m_context, m_content);
    m_pages.insert(SidebarTab::home, m_homeTab);
    m_pages.insert(SidebarTab::hook, m_hookTab);
    m_pages.insert(SidebarTab::starred, m_starredTab);
    // A blank page, so that the tab has something to show until setTabContent puts other content
    // there.
    m_pages.insert(SidebarTab::plugins, new QWidget(m_content));
    m_pages.insert(SidebarTab::themes, new SidebarThemeList(m_prefs, m_appState, m_content));
    for (const TabEntry& entry : tabEntries)
        m_content->addWidget(m_pages.value(entry.tab));
}

// Swaps a tab's page for content, which the stack then owns. The tab must already have a page, and
// content must be a different widget, because the old page is deleted.
void SidebarView::setTabContent(SidebarTab tab, QWidget* content)
{
    QWidget* old = m_pages.value(tab);
    m_content->insertWidget(m_content->indexOf(old), content);
    m_pages.insert(tab, content);
    // removeWidget() only takes the page out of the stack and does not delete it, hence the
    // explicit delete after it.
    m_content->removeWidget(old);
    delete old;
    showContent();
}

// The view, the context and the menus each hold the pointer, so all three are set together before
// the refresh is requested. The controller is not owned here and must outlive its use.
void SidebarView::setEditing(SidebarEditing* editing)
{
    m_editing = editing;
    m_context.editing = editing;
    m_menus.setEditing(editing);
    m_refresh.request();
}

void SidebarView::setDropHandler(RowDropHandler* handler)
{
    m_context.dropHandler = handler;
    // Searches all levels below the view, which also finds lists nested inside the tab pages.
    for (FileList* list : findChildren<FileList*>())
        list->setDropHandler(handler);
}

QWidget* SidebarView::currentContent() const
{
    return m_content->currentWidget();
}

void SidebarView::showContent()
{
    const SidebarTab tab = m_appState.sidebarTab();
    // The themes tab never counts as searching. With "abc" as the note query, the home tab shows
    // the results, switching to themes shows the theme list, and switching back with the query
    // unchanged shows the results again.
    const bool searching = SidebarSearchRow::isSearching(tab, m_appState.sidebarSearchQuery());
    m_content->setCurrentWidget(searching ? m_results : m_pages.value(tab));
}

void SidebarView::updateResults()
{
    QList<SidebarRow> rows;
    // The loop keeps the returned list alive and is its only user, so its items can be moved out.
    // isDirectory is tested before the move empties the item.
    for (TreeItem& item : SidebarSearchRow::searchItems(m_store.searchResults()))
        rows.append(item.node.isDirectory ? SidebarRow::folder(std::move(item)) : SidebarRow::file(std::move(item)));
    m_results->replaceRows(std::move(rows));
    // The sync follows the replacement so that it acts on the new rows, not the ones just dropped.
    m_results->syncState();
}

void SidebarView::updateHighlights()
{
    m_results->syncState();
}

void SidebarView::observeRenameRequests()
{
    m_renameObserver = NotificationCenter::defaultCenter().addObserver(
        Notifications::renameNote, this, [this](const QVariantMap& userInfo, QObject*) { renameRequested(userInfo); });
}

// Only a URL of a node in the vault's tree starts an edit; anything else is ignored.
void SidebarView::renameRequested(const QVariantMap& userInfo)
{
    const std::optional<QUrl> url = NotificationUserInfo::urlValue(userInfo, NotificationUserInfo::url);
    // toLocalFile() is useful only for file URLs, so others stop here, as does a request that
    // arrives while no edit controller is set.
    if (!url || !url->isLocalFile() || !m_editing)
        return;
    // findNode compares whole URLs, so the request's URL is first rebuilt from its local path,
    // which drops any query or fragment that would prevent a match.
    if (const std::optional<FileNode> node = SidebarSelection::findNode(fileUrl(url->toLocalFile()), m_store.tree()))
        m_editing->startEditing(*node);
}

void SidebarView::paintEvent(QPaintEvent*)
{
    // Painted beneath the child widgets, so the translucent washes of the panes add to this shade.
    QPainter(this).fillRect(rect(), QColor::fromRgbF(0, 0, 0, 0.15f));
}
