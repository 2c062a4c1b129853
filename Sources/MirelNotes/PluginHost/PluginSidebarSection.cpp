/*
 * Shows the plug-ins in a scroll area whose content widget is replaced as a whole, never updated
 * in place. A signal from the stores or the preferences, or the list being shown, starts a
 * zero-interval timer. When it fires, rebuild() fetches the stores, moves the connections if the
 * stores differ, and builds a title over either an empty state or two groups of rows. A click or a
 * menu action asks the access source again for the note store and does nothing with it when there
 * is none.
 */
#include "PluginSidebarSection.h"

#include "PluginDefinitionFile.h"
#include "PluginTextStyles.h"

#include "MirelNotes/Renderer/QtStyleConversion.h"
#include "MirelNotes/Ui/SymbolIcons.h"
#include "MirelNotes/Ui/PlainTextLabel.h"

#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Notes/TabAddress.h"
#include "MirelNotesCore/Plugins/PluginStore.h"
#include "MirelNotesCore/Settings/AppPreferences.h"
#include "MirelNotesCore/Settings/SemanticThemeMapping.h"

#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

namespace {

using Style = PluginTextStyles::Style;

constexpr int sectionSideInset = 12;
constexpr int emptyStateTopInset = 40;
constexpr int emptyStateIconSize = 22;

QWidget* sectionTitleLine(const QColor& muted)
{
    QLabel* title = plainTextLabel(QStringLiteral("Plugins"), PluginTextStyles::font(Style::caption, QFont::Bold), muted);
    title->setContentsMargins(sectionSideInset, 8, sectionSideInset, 4);
    return title;
}

QWidget* sectionHeader(const QString& text, const QColor& muted)
{
    QLabel* header = plainTextLabel(text, PluginTextStyles::font(Style::caption2, QFont::Bold), muted);
    header->setContentsMargins(sectionSideInset, 8, sectionSideInset, 2);
    return header;
}

QWidget* emptyState(const QColor& muted)
{
    auto* state = new QWidget;
    auto* column = new QVBoxLayout(state);
    column->setContentsMargins(0, emptyStateTopInset, 0, 0);
    column->setSpacing(8);
    auto* symbol = new QLabel;
    symbol->setObjectName(QStringLiteral("puzzlepiece"));
    symbol->setPixmap(SymbolIcons::icon(QStringLiteral("puzzlepiece"), muted).pixmap(emptyStateIconSize));
    column->addWidget(symbol, 0, Qt::AlignHCenter);
    column->addWidget(plainTextLabel(QStringLiteral("No plugins installed"), PluginTextStyles::font(Style::caption), muted),
                      0, Qt::AlignHCenter);
    column->addWidget(plainTextLabel(QStringLiteral("Add .md files to plugins/ folder"),
                                 PluginTextStyles::font(Style::caption2), muted),
                      0, Qt::AlignHCenter);
    return state;
}

} // namespace

PluginSidebarSection::PluginSidebarSection(PluginAccessSource access, AppPreferences& prefs, QWidget* parent)
    : QScrollArea(parent)
    , m_access(std::move(access))
    , m_prefs(prefs)
    , m_uninstaller(this)
{
    // Lets the area size the content to its viewport, so that the rows stretch to the full width.
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    m_fold.setSingleShot(true);
    m_fold.setInterval(0);
    connect(&m_fold, &QTimer::timeout, this, &PluginSidebarSection::rebuild);
    connect(&m_prefs, &AppPreferences::changed, this, &PluginSidebarSection::scheduleRebuild);
    // Called directly, so the rows exist when the constructor returns, without waiting for the
    // event loop.
    rebuild();
}

PluginAccess PluginSidebarSection::current() const
{
    // An unset source is not called; it gives a default PluginAccess.
    return m_access ? m_access() : PluginAccess{};
}

void PluginSidebarSection::scheduleRebuild()
{
    // Starting a timer that is already running only restarts it: three signals in a row still end
    // in one timeout.
    m_fold.start();
}

void PluginSidebarSection::showEvent(QShowEvent* event)
{
    // Nothing connected here tells that the access source now hands out other stores, so each
    // showing asks it again.
    QScrollArea::showEvent(event);
    scheduleRebuild();
}

void PluginSidebarSection::rebuild()
{
    // Drops a rebuild still waiting, since this one already reads the current stores.
    m_fold.stop();
    const PluginAccess access = current();
    watch(access);
    // A row may be in the middle of its own event (a click, a menu) when the
    // stores change: the old rows go once control is back in the event loop.
    if (QWidget* old = takeWidget())
        old->deleteLater();
    // setWidget() deletes at once a widget the area still holds, which is why the old one had to
    // be taken out first.
    setWidget(buildContent(access));
}

void PluginSidebarSection::watch(const PluginAccess& access)
{
    // With the same stores the connections still hold. The watched pointers turn null when a store
    // dies, so a new store that happens to get the same address still counts as a change.
    if (m_watchedPlugins == access.pluginStore && m_watchedNotes == access.noteStore)
        return;
    // Disconnects by handle, so the constructor's connections to the timer and the preferences
    // stay. A handle whose store is already gone does no harm here.
    for (const QMetaObject::Connection& connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_watchedPlugins = access.pluginStore;
    m_watchedNotes = access.noteStore;
    // A dying store is followed too. Its signal only starts the timer, so the stores are asked for
    // again from the event loop and not in the middle of the destructor.
    if (PluginStore* plugins = access.pluginStore) {
        m_connections << connect(plugins, &PluginStore::pluginsChanged, this, &PluginSidebarSection::scheduleRebuild)
                      << connect(plugins, &PluginStore::disabledPluginIDsChanged, this,
                                 &PluginSidebarSection::scheduleRebuild)
                      << connect(plugins, &QObject::destroyed, this, &PluginSidebarSection::scheduleRebuild);
    }
    if (NoteStore* notes = access.noteStore) {
        m_connections << connect(notes, &NoteStore::selectedURLChanged, this, &PluginSidebarSection::scheduleRebuild)
                      << connect(notes, &QObject::destroyed, this, &PluginSidebarSection::scheduleRebuild);
    }
}

PluginSidebarRow::Colors PluginSidebarSection::colors() const
{
    const Theme theme = m_prefs.theme();
    const auto color = [theme](SemanticToken token) {
        return QtStyleConversion::toQColor(paletteColor(theme, token));
    };
    // Must follow the order of the fields in Colors: all four are QColor, so a swapped pair would
    // still compile.
    return {color(SemanticToken::muted), color(SemanticToken::accent), color(SemanticToken::danger),
            color(SemanticToken::foreground)};
}

QWidget* PluginSidebarSection::buildContent(const PluginAccess& access)
{
    const PluginSidebarRow::Colors palette = colors();
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(sectionTitleLine(palette.muted));
    // A missing store and a store without plug-ins look the same to the user.
    if (!access.pluginStore || access.pluginStore->plugins().empty()) {
        layout->addWidget(emptyState(palette.muted));
    } else {
        std::vector<PluginDefinition> builtins;
        std::vector<PluginDefinition> installed;
        // One pass splits the plug-ins and keeps the store's order within each group.
        for (const PluginDefinition& plugin : access.pluginStore->plugins())
            (plugin.isBuiltin ? builtins : installed).push_back(plugin);
        addGroup(layout, QStringLiteral("Built-in"), builtins, access, palette);
        addGroup(layout, QStringLiteral("Installed"), installed, access, palette);
    }
    // Takes the height the rows leave free, so they stay together at the top.
    layout->addStretch(1);
    return content;
}

void PluginSidebarSection::addGroup(QVBoxLayout* layout, const QString& title,
                                    const std::vector<PluginDefinition>& plugins, const PluginAccess& access,
                                    const PluginSidebarRow::Colors& colors)
{
    // A group without plug-ins shows no header either.
    if (plugins.empty())
        return;
    layout->addWidget(sectionHeader(title, colors.muted));
    // An empty optional equals no URL, so without a note store or a selection no row is marked
    // open.
    const std::optional<QUrl> selected = access.noteStore ? access.noteStore->selectedURL() : std::nullopt;
    for (const PluginDefinition& plugin : plugins) {
        // A disabled plug-in keeps this state even when its tab is the selected one. The URL
        // compared is built from id and name just as openRow() builds it, so the tab a click opens
        // is the one recognised here.
        PluginSidebarRow::State state = PluginSidebarRow::State::disabled;
        if (access.pluginStore->isEnabled(plugin))
            state = selected == TabAddress::pluginURL(plugin.id, plugin.name) ? PluginSidebarRow::State::open
                                                                              : PluginSidebarRow::State::enabled;
        auto* row = new PluginSidebarRow(plugin, state, colors);
        // The row captured is also the sender, so the connection ends with it and the lambda
        // cannot run on a deleted row.
        connect(row, &PluginSidebarRow::clicked, this, [this, row] { openRow(*row); });
        connect(row, &PluginSidebarRow::menuRequested, this,
                [this, row](const QPoint& position) { showMenu(*row, position); });
        layout->addWidget(row);
    }
}

QList<PluginSidebarRow*> PluginSidebarSection::rows() const
{
    // The rows are direct children of the content widget, and children are listed in the order
    // they were added, which is the order shown.
    return widget() ? widget()->findChildren<PluginSidebarRow*>(Qt::FindDirectChildrenOnly) : QList<PluginSidebarRow*>{};
}

void PluginSidebarSection::openRow(const PluginSidebarRow& row)
{
    // A disabled row emits clicked() like the others, so it is turned away here.
    if (row.state() == PluginSidebarRow::State::disabled)
        return;
    if (NoteStore* notes = current().noteStore)
        notes->tabs().openTab(TabAddress::pluginURL(row.plugin().id, row.plugin().name));
}

void PluginSidebarSection::closePluginTab(const QUrl& tabURL)
{
    // Asked for when the tab is to be closed, not when the menu was made, as the store may have
    // changed in between.
    if (NoteStore* notes = current().noteStore)
        notes->tabs().closeTab(tabURL);
}

std::unique_ptr<QMenu> PluginSidebarSection::makeMenu(const PluginSidebarRow& row)
{
    auto menu = std::make_unique<QMenu>();
    // A copy, because a rebuild can delete the row while its menu is still open; the actions
    // therefore capture values and not the row.
    const PluginDefinition plugin = row.plugin();
    const QUrl tabURL = TabAddress::pluginURL(plugin.id, plugin.name);
    // The store actions act on the store the row was drawn with.
    const QPointer<PluginStore> store = current().pluginStore;
    // For the callback given to the uninstaller: it is a plain function, not a connection that
    // ends with this section.
    const QPointer<PluginSidebarSection> self(this);
    if (row.state() == PluginSidebarRow::State::disabled) {
        connect(menu->addAction(QStringLiteral("Enable")), &QAction::triggered, this, [store, plugin] {
            if (store)
                store->setEnabled(plugin, true);
        });
    } else {
        connect(menu->addAction(QStringLiteral("Disable")), &QAction::triggered, this, [this, store, plugin, tabURL] {
            if (!store)
                return;
            // Whatever these two steps signal is folded into one rebuild, which comes after both.
            store->setEnabled(plugin, false);
            closePluginTab(tabURL);
        });
    }
    menu->addSeparator();
    connect(menu->addAction(QStringLiteral("View Definition")), &QAction::triggered, this, [this, plugin] { viewDefinition(plugin); });
    // The menu of a built-in ends here, with no way to edit its source or uninstall it.
    if (plugin.isBuiltin)
        return menu;
    connect(menu->addAction(QStringLiteral("Edit Source")), &QAction::triggered, this, [this, plugin] {
        if (NoteStore* notes = current().noteStore)
            notes->tabs().openTab(plugin.sourceURL);
    });
    connect(menu->addAction(QStringLiteral("Uninstall")), &QAction::triggered, this, [this, store, self, plugin, tabURL] {
        if (!store)
            return;
        // The tab is closed only if the uninstaller runs the callback; until then it stays open.
        m_uninstaller.uninstall(*store, plugin, [self, tabURL] {
            if (self)
                self->closePluginTab(tabURL);
        });
    });
    return menu;
}

void PluginSidebarSection::showMenu(const PluginSidebarRow& row, const QPoint& globalPosition)
{
    // Not exec(): the stores' signals rebuild the rows while a blocking menu is open.
    QMenu* menu = makeMenu(row).release();
    // release() gave up the ownership, so the section becomes the parent: the menu outlives its
    // row but not the section. The flags are passed along because setParent() without them would
    // turn the popup into an ordinary child widget.
    menu->setParent(this, menu->windowFlags());
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPosition);
}

void PluginSidebarSection::viewDefinition(const PluginDefinition& plugin)
{
    NoteStore* notes = current().noteStore;
    // Without a note store there is neither a vault folder to write to nor a tab to open.
    if (!notes)
        return;
    const QString path = PluginDefinitionFile::write(notes->vaultURL().toLocalFile(), plugin);
    notes->tabs().openTab(QUrl::fromLocalFile(path));
}
