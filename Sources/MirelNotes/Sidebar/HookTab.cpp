#include "HookTab.h"

#include "EmptyStateView.h"
#include "FileList.h"
#include "FileListContext.h"
#include "FileTreeActions.h"
#include "SidebarRefresh.h"
#include "SidebarState.h"
#include "SidebarStyle.h"
#include "SplitDivider.h"
#include "StarredSplit.h"
#include "VisibleItems.h"

#include "MirelNotes/Ui/AppState.h"
#include "MirelNotes/Ui/GroupColor.h"
#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Settings/AppPreferences.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

EmptyStateView* makeEmptyState(QWidget* parent)
{
    EmptyStateView::Look look;
    look.symbol = QStringLiteral("scope");
    look.symbolSize = 28;
    look.titleWeight = QFont::Medium;
    look.titleOpacity = 0.5;
    look.detailOpacity = 0.3;
    look.spacing = 12;
    return new EmptyStateView(look, QStringLiteral("No folder assigned"),
                              QStringLiteral("Right-click a folder in Home view\nto set it as this group's root."),
                              parent);
}

} // namespace

HookTab::HookTab(FileListContext& context, FolderChooser chooser, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_chooser(std::move(chooser))
{
    m_pages = new QStackedLayout(this);
    m_emptyState = makeEmptyState(this);
    connect(m_emptyState->addButton(QStringLiteral("Open Folder…")), &QPushButton::clicked, this,
            &HookTab::openFolderForActiveGroup);
    m_pages->addWidget(m_emptyState);
    m_pages->addWidget(makeContent());
    connect(&context.refresh, &SidebarRefresh::refresh, this, &HookTab::refresh);
    connect(&context.appState, &AppState::starredSplitRatioChanged, this, &HookTab::layOutSplit);
    refresh();
}

QWidget* HookTab::makeContent()
{
    m_content = new QWidget(this);
    auto* layout = new QVBoxLayout(m_content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_starredSection = makeStarredSection(m_content);
    layout->addWidget(m_starredSection);
    m_divider = new SplitDivider(m_content);
    layout->addWidget(m_divider);
    m_tree = new FileList(m_context, m_content);
    layout->addWidget(m_tree, 1);
    connect(m_divider, &SplitDivider::dragStarted, this,
            [this] { m_dragStartRatio = m_context.appState.starredSplitRatio(); });
    connect(m_divider, &SplitDivider::dragMoved, this, &HookTab::dragDivider);
    return m_content;
}

QWidget* HookTab::makeStarredSection(QWidget* parent)
{
    auto* section = new QWidget(parent);
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_starredHeader = new QLabel(QStringLiteral("STARRED"), section);
    QFont font = SidebarStyle::font(10, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    m_starredHeader->setFont(font);
    m_starredHeader->setContentsMargins(12, 6, 0, 2);
    layout->addWidget(m_starredHeader);
    m_starred = new FileList(m_context, section);
    layout->addWidget(m_starred, 1);
    return section;
}

std::optional<QUrl> HookTab::rootURL() const
{
    const std::optional<QString> root = m_context.prefs.rootPath(m_context.store.activeGroup());
    return root ? std::optional(fileUrl(*root)) : std::nullopt;
}

void HookTab::refresh()
{
    const int group = m_context.store.activeGroup();
    const std::optional<QList<FileNode>> nodes = m_context.store.hookNodes(group);
    const std::optional<QUrl> root = rootURL();
    if (!nodes || !root) {
        m_pages->setCurrentWidget(m_emptyState);
        m_tree->setItems({});
        m_starred->setStarredNodes({}, std::nullopt);
        return;
    }
    const QString rootPath = root->toLocalFile();
    const FileNode rootNode{*root, QFileInfo(rootPath).fileName(), true, *nodes, QDateTime::currentDateTime()};
    m_tree->setItems(VisibleItems::make({rootNode}, fileUrl(QFileInfo(rootPath).path()),
                                        m_context.store.expandedFolders(), m_context.state.pendingFolderParent(),
                                        m_context.state.editingName(), QDateTime::currentDateTime()));
    const QList<FileNode> starred = m_context.store.stars().starredNodes(group);
    const QColor color = groupColor(workspaceColorIndex(m_context.prefs, group));
    QPalette headerPalette = m_starredHeader->palette();
    QColor headerColor = color;
    headerColor.setAlphaF(0.7f);
    headerPalette.setColor(QPalette::WindowText, headerColor);
    m_starredHeader->setPalette(headerPalette);
    m_starred->setStarredNodes(starred, color);
    m_starredSection->setVisible(!starred.isEmpty());
    m_divider->setVisible(!starred.isEmpty());
    m_pages->setCurrentWidget(m_content);
    layOutSplit();
}

int HookTab::splitHeight() const
{
    return m_content->height();
}

void HookTab::layOutSplit()
{
    m_starredSection->setFixedHeight(int(splitHeight() * m_context.appState.starredSplitRatio()));
}

void HookTab::dragDivider(double travel)
{
    if (const std::optional<double> ratio = StarredSplit::ratio(m_dragStartRatio, travel, splitHeight()))
        m_context.appState.setStarredSplitRatio(*ratio);
}

void HookTab::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOutSplit();
}

// The root shows open each time the tab comes on screen, even when the user
// closed it before leaving; no rescan is needed to show what is already known.
void HookTab::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    openRoot();
}

void HookTab::openRoot()
{
    if (const std::optional<QUrl> root = rootURL(); root && !m_context.store.expandedFolders().contains(*root))
        m_context.store.setExpandedFolders(m_context.store.expandedFolders() + QSet<QUrl>{*root});
}

void HookTab::openFolderForActiveGroup()
{
    const std::optional<QString> path = m_chooser.choose(this, QStringLiteral("Set as Group Root"));
    if (!path)
        return;
    m_context.treeActions.assignRoot(*path, m_context.store.activeGroup());
    m_context.store.rescan();
}

bool HookTab::showsEmptyState() const
{
    return m_pages->currentWidget() == m_emptyState;
}
