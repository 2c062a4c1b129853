/*
 * Runs a search field that serves two separate queries, one for the themes tab and one shared by
 * the other tabs. Typing and clearing write to the app state, and outside the themes tab they also
 * start or reset the store's search. The way back goes through followTab, which copies the current
 * tab's query into the field whenever the tab or a query changes, then refreshes the spinner and
 * the clear button. A further button opens a menu made by the builder passed in.
 */
#include "SidebarSearchRow.h"

#include "SidebarStyle.h"

#include "MirelNotes/Ui/AppState.h"
#include "MirelNotes/Ui/BusySpinner.h"
#include "MirelNotes/Ui/SymbolIcons.h"
#include "MirelNotesCore/Notes/NoteSearch.h"
#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Settings/AppPreferences.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

namespace {

constexpr int symbolSide = 11;
constexpr int moreSide = 22;

QPixmap symbolPixmap(const QString& name, const QColor& color, int side)
{
    return SymbolIcons::icon(name, color).pixmap(side, side);
}

// `side` is the fixed size of the whole button and `glyph` that of the symbol inside it: the clear
// button is 16 wide with a symbol of 11. The parent owns the button.
QToolButton* plainButton(const QString& symbol, int side, int glyph, const QColor& color, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setIcon(SymbolIcons::icon(symbol, color));
    button->setIconSize(QSize(glyph, glyph));
    button->setFixedSize(side, side);
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0; }"));
    return button;
}

} // namespace

SidebarSearchRow::SidebarSearchRow(NoteStore& store, AppState& appState, AppPreferences& prefs, MenuBuilder moreMenu,
                                   QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_appState(appState)
    , m_prefs(prefs)
    , m_moreMenu(std::move(moreMenu))
    , m_icon(new QLabel(this))
    , m_field(new QLineEdit(this))
    , m_spinner(new BusySpinner(this))
    , m_clear(plainButton(QStringLiteral("xmark.circle.fill"), 16, symbolSide, SidebarStyle::secondary(palette()), this))
    , m_more(plainButton(QStringLiteral("ellipsis.circle"), moreSide, 12, SidebarStyle::secondary(palette()), this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 6, 10, 6);
    layout->setSpacing(6);
    m_field->setFrame(false);
    m_field->setFont(SidebarStyle::font(12));
    m_field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    m_more->setToolTip(QStringLiteral("More Actions"));
    // The order here is the order from left to right. The casts give the list one element type,
    // which the loop needs.
    for (QWidget* part : {static_cast<QWidget*>(m_icon), static_cast<QWidget*>(m_field),
                          static_cast<QWidget*>(m_spinner), static_cast<QWidget*>(m_clear), static_cast<QWidget*>(m_more)})
        layout->addWidget(part);
    // textEdited fires for the user's typing but not for setText, so followTab can fill the field
    // without starting another search.
    connect(m_field, &QLineEdit::textEdited, this, &SidebarSearchRow::edited);
    connect(m_clear, &QToolButton::clicked, this, &SidebarSearchRow::clear);
    // Opens on press rather than on click, which is why showMoreMenu has to release the button
    // itself.
    connect(m_more, &QToolButton::pressed, this, &SidebarSearchRow::showMoreMenu);
    connect(&m_appState, &AppState::sidebarTabChanged, this, &SidebarSearchRow::followTab);
    connect(&m_appState, &AppState::sidebarSearchQueryChanged, this, &SidebarSearchRow::followTab);
    connect(&m_appState, &AppState::themeSearchQueryChanged, this, &SidebarSearchRow::followTab);
    connect(&m_store, &NoteStore::isSearchingChanged, this, &SidebarSearchRow::updateAccessories);
    // Sets the first text, placeholder and icon, as no signal has arrived yet.
    followTab();
}

// The themes tab never counts as searching, whatever its query, and neither does a query that is
// empty once trimmed.
bool SidebarSearchRow::isSearching(SidebarTab tab, const QString& query)
{
    return tab != SidebarTab::themes && !NoteSearch::trimmedQuery(query).isEmpty();
}

// Just the hook tab ties a search to a root path, that of the given group; other tabs get nullopt.
std::optional<QString> SidebarSearchRow::currentSearchRootPath(SidebarTab tab, const AppPreferences& prefs,
                                                                int activeGroup)
{
    if (tab != SidebarTab::hook)
        return std::nullopt;
    return prefs.rootPath(activeGroup);
}

// Results become a flat list, each at depth 0 however deep its file lies, in the order given.
QList<TreeItem> SidebarSearchRow::searchItems(const QList<FileNode>& results)
{
    QList<TreeItem> items;
    items.reserve(results.size());
    for (const FileNode& node : results)
        items.append({node, 0});
    return items;
}

QString SidebarSearchRow::symbol() const
{
    return onThemes() ? QStringLiteral("paintpalette") : QStringLiteral("magnifyingglass");
}

QMenu* SidebarSearchRow::openMenu() const
{
    return m_openMenu;
}

bool SidebarSearchRow::onThemes() const
{
    return m_appState.sidebarTab() == SidebarTab::themes;
}

void SidebarSearchRow::edited(const QString& text)
{
    if (onThemes()) {
        m_appState.setThemeSearchQuery(text);
        return;
    }
    m_appState.setSidebarSearchQuery(text);
    // The root path is worked out anew for each edit, so a search uses the tab and group active at
    // that moment.
    m_store.search(text, currentSearchRootPath(m_appState.sidebarTab(), m_prefs, m_store.activeGroup()));
}

// Resets the query of the current tab's kind and leaves the other one alone. The field is not
// touched here: its text goes when followTab runs on the query's change signal.
void SidebarSearchRow::clear()
{
    if (onThemes()) {
        m_appState.setThemeSearchQuery(QString());
        return;
    }
    m_appState.setSidebarSearchQuery(QString());
    m_store.search(QString(), std::nullopt);
}

// The field shows the query of the tab's kind; a caret inside it stays put
// when the text is the same.
void SidebarSearchRow::followTab()
{
    const QString query = onThemes() ? m_appState.themeSearchQuery() : m_appState.sidebarSearchQuery();
    if (m_field->text() != query)
        m_field->setText(query);
    m_field->setPlaceholderText(onThemes() ? QStringLiteral("Filter themes") : QStringLiteral("Search"));
    m_icon->setPixmap(symbolPixmap(symbol(), SidebarStyle::secondary(palette()), symbolSide));
    updateAccessories();
}

// Reads the text from the field, so followTab has to set it first. The text is not trimmed: a
// single space already shows the clear button, though isSearching looks at the trimmed query.
void SidebarSearchRow::updateAccessories()
{
    const bool hasQuery = !m_field->text().isEmpty();
    m_spinner->setVisible(hasQuery && !onThemes() && m_store.isSearching());
    m_clear->setVisible(hasQuery);
}

void SidebarSearchRow::showMoreMenu()
{
    // The popup takes over the mouse, so the button may not see the release and would stay drawn
    // as pressed.
    m_more->setDown(false);
    std::unique_ptr<QMenu> menu = m_moreMenu(this);
    // popup() returns at once, so the menu must outlive this function. It deletes itself on
    // closing, and release() below keeps the unique_ptr from deleting it as well.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    m_openMenu = menu.release();
    // Places the menu's top left corner at the button's bottom left.
    m_openMenu->popup(m_more->mapToGlobal(QPoint(0, m_more->height())));
}
