/*
 * Shows either the list of starred notes or the empty state, as two pages of one stacked layout.
 * Each refresh signal from the context reads the starred nodes from the store again, hands them to
 * the list and picks the page.
 */
#include "StarredTab.h"

#include "EmptyStateView.h"
#include "FileList.h"
#include "FileListContext.h"
#include "SidebarRefresh.h"

#include "MirelNotesCore/Notes/NoteStore.h"

#include <QStackedLayout>

StarredTab::StarredTab(FileListContext& context, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
{
    m_pages = new QStackedLayout(this);
    m_list = new FileList(context, this);
    m_pages->addWidget(m_list);
    EmptyStateView::Look look;
    look.symbol = QStringLiteral("star");
    m_emptyState = new EmptyStateView(look, QStringLiteral("No starred notes"),
                                      QStringLiteral("Hover over a note and click the star"), this);
    m_pages->addWidget(m_emptyState);
    connect(&context.refresh, &SidebarRefresh::refresh, this, &StarredTab::refresh);
    // Fills the tab at once instead of waiting for a signal; both pages must exist by now.
    refresh();
}

void StarredTab::refresh()
{
    const QList<FileNode> nodes = m_context.store.stars().starredNodes();
    // The list is updated even when there are no nodes, so it keeps no old rows while hidden.
    m_list->setStarredNodes(nodes, std::nullopt);
    m_pages->setCurrentWidget(nodes.isEmpty() ? static_cast<QWidget*>(m_emptyState) : m_list);
}

bool StarredTab::showsEmptyState() const
{
    return m_pages->currentWidget() == m_emptyState;
}
