/*
 * Shows either the vault's single list or one header and list per configured file tree, all in one
 * scrolling column. Each refresh signal reads the store and the app state again and pushes the
 * result into the widgets; the rows are computed on the way and not kept here. Opening, adding or
 * removing a tree changes only the shared state and leaves the widgets alone, so the effect
 * appears with the next refresh. Sections are matched to trees by id and position.
 */
#include "HomeTab.h"

#include "FileList.h"
#include "FileListContext.h"
#include "FileTreeActions.h"
#include "HomeTreeSection.h"
#include "SidebarMenus.h"
#include "SidebarRefresh.h"
#include "SidebarState.h"
#include "SidebarStyle.h"
#include "VisibleItems.h"

#include "MirelNotes/Ui/AppState.h"
#include "MirelNotes/Ui/SymbolIcons.h"
#include "MirelNotesCore/Notes/NoteStore.h"

#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

QList<TreeItem> visibleRows(const FileListContext& context, const QList<FileNode>& nodes, const QUrl& parent)
{
    return VisibleItems::make(nodes, parent, context.store.expandedFolders(), context.state.pendingFolderParent(),
                              context.state.editingName(), QDateTime::currentDateTime());
}

FileList* makeList(FileListContext& context, QWidget* parent)
{
    auto* list = new FileList(context, parent);
    list->setFitsContent(true);
    return list;
}

} // namespace

HomeTab::HomeTab(FileListContext& context, FolderChooser chooser, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_chooser(std::move(chooser))
{
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* column = new QWidget(scroll);
    m_column = new QVBoxLayout(column);
    m_column->setContentsMargins(0, 4, 0, 4);
    m_column->setSpacing(0);
    m_vaultList = makeList(context, column);
    m_column->addWidget(m_vaultList);
    m_addButton = makeAddButton(column);
    m_column->addWidget(m_addButton);
    // Takes the spare height, so the lists and the button stay at the top.
    m_column->addStretch(1);
    scroll->setWidget(column);
    column->setAutoFillBackground(false); // setWidget turns it on
    scroll->viewport()->setAutoFillBackground(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
    connect(&context.refresh, &SidebarRefresh::refresh, this, &HomeTab::refresh);
    // refresh() uses the vault list and the add button, so both must exist by now; this first call
    // fills the tab without waiting for a signal.
    refresh();
}

QPushButton* HomeTab::makeAddButton(QWidget* parent)
{
    auto* button = new QPushButton(QStringLiteral("Add File Tree"), parent);
    button->setFlat(true);
    button->setFont(SidebarStyle::font(11));
    button->setIcon(SymbolIcons::icon(QStringLiteral("plus"), SidebarStyle::secondary(palette())));
    button->setIconSize(QSize(10, 10));
    button->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 8px 12px; border: none; }"));
    QPalette buttonPalette = button->palette();
    buttonPalette.setColor(QPalette::ButtonText, SidebarStyle::secondary(palette()));
    button->setPalette(buttonPalette);
    connect(button, &QPushButton::clicked, this, &HomeTab::addFileTree);
    return button;
}

void HomeTab::refresh()
{
    const bool hasSections = !m_context.store.treeSections().isEmpty();
    m_vaultList->setVisible(!hasSections);
    m_addButton->setVisible(hasSections);
    if (!hasSections) {
        m_vaultList->setItems(visibleRows(m_context, m_context.store.tree(), m_context.store.vaultURL()));
        // Deletes any sections left from when there were still trees.
        rebuildSections({});
        return;
    }
    m_vaultList->setItems({});
    refreshSections();
}

void HomeTab::refreshSections()
{
    const QList<TreeSection>& trees = m_context.store.treeSections();
    QList<QUuid> ids;
    for (const TreeSection& tree : trees)
        ids.append(tree.config.id);
    rebuildSections(ids);
    const QSet<QUuid> expanded = m_context.appState.expandedTreeIDs();
    // After rebuildSections, section i belongs to tree i, so one index serves both lists.
    for (qsizetype i = 0; i < trees.size(); ++i) {
        const TreeSection& tree = trees.at(i);
        const Section& section = m_sections.at(i);
        const bool open = expanded.contains(tree.config.id);
        section.header->setConfig(tree.config);
        section.header->setNodes(tree.nodes);
        section.header->setExpanded(open);
        // A closed section gets an empty list, which also spares computing its rows.
        section.list->setVisible(open);
        section.list->setItems(open ? visibleRows(m_context, tree.nodes, fileUrl(tree.config.rootPath))
                                    : QList<TreeItem>());
    }
}

// Sections are kept while the trees stay the same, so their lists keep their
// rows, hover and rename field across refreshes.
void HomeTab::rebuildSections(const QList<QUuid>& ids)
{
    QList<QUuid> current;
    for (const Section& section : m_sections)
        current.append(section.header->config().id);
    // Order counts: going from A, B to B, A rebuilds everything, as the positions must match the
    // store's.
    if (current == ids)
        return;
    // Deleting a widget also takes it out of the column's layout.
    for (const Section& section : std::as_const(m_sections)) {
        delete section.header;
        delete section.list;
    }
    m_sections.clear();
    for (const QUuid& id : ids) {
        const Section section = makeSection(id);
        // The button moves down with every insertion, so its index is looked up each time. With
        // the vault list at 0 and the button at 1, tree A goes to 1 and 2, and tree B to 3 and 4,
        // which keeps the order of `ids`.
        const int position = m_column->indexOf(m_addButton);
        m_column->insertWidget(position, section.header);
        m_column->insertWidget(position + 1, section.list);
        m_sections.append(section);
    }
}

HomeTab::Section HomeTab::makeSection(const QUuid& id)
{
    // Only the id is filled in here, since rebuildSections compares by it; refreshSections sets
    // the real config right after.
    FileTreeConfig config;
    config.id = id;
    QWidget* column = m_addButton->parentWidget();
    auto* header = new HomeTreeSection(m_context.prefs, m_context.treeActions, config, column);
    header->setFolderMenuBuilder([this](QMenu& menu, const FileNode& node) {
        // addActions() does not take ownership of the actions, so the built menu must outlive this
        // call: release() keeps it from being destroyed here, which would take the actions it owns
        // out of `menu`.
        QMenu* folderMenu = m_context.menus.folderMenu(node, &menu).release();
        menu.addActions(folderMenu->actions());
    });
    connect(header, &HomeTreeSection::toggleRequested, this, [this, id] { toggleSection(id); });
    connect(header, &HomeTreeSection::removeRequested, this, [this, id] { m_context.treeActions.removeTree(id); });
    return {header, makeList(m_context, column)};
}

void HomeTab::toggleSection(const QUuid& id)
{
    QSet<QUuid> expanded = m_context.appState.expandedTreeIDs();
    // remove() tells whether the id was there, so only a closed tree's id is inserted.
    if (!expanded.remove(id))
        expanded.insert(id);
    m_context.appState.setExpandedTreeIDs(expanded);
}

void HomeTab::addFileTree()
{
    if (const std::optional<QString> path = m_chooser.choose(this, QStringLiteral("Add")))
        m_context.treeActions.addTree(*path);
}

QList<HomeTreeSection*> HomeTab::sections() const
{
    QList<HomeTreeSection*> headers;
    for (const Section& section : m_sections)
        headers.append(section.header);
    return headers;
}

// Null for an unknown id, and for every id while the vault list is shown, as there are no sections
// then.
FileList* HomeTab::sectionList(const QUuid& id) const
{
    for (const Section& section : m_sections)
        if (section.header->config().id == id)
            return section.list;
    return nullptr;
}
