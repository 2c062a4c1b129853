#pragma once

#include "FolderChooser.h"

#include <QUrl>
#include <QWidget>

#include <optional>

class EmptyStateView;
class FileList;
class QLabel;
class QStackedLayout;
class SplitDivider;
struct FileListContext;

// The hook tab: the active tab group's root folder as a tree, open each time
// the tab comes on screen, with the group's starred notes above it in a split
// while it has any; a group without a usable root gets the empty state, whose
// "Open Folder…" makes a chosen folder the group's root.
class HookTab : public QWidget {
    Q_OBJECT

public:
    HookTab(FileListContext& context, FolderChooser chooser, QWidget* parent = nullptr);

    void refresh();
    void openFolderForActiveGroup();

    bool showsEmptyState() const;
    EmptyStateView* emptyState() const { return m_emptyState; }
    FileList* treeList() const { return m_tree; }
    FileList* starredList() const { return m_starred; }
    QWidget* starredSection() const { return m_starredSection; }
    SplitDivider* divider() const { return m_divider; }
    // The height the split divides: the starred section, divider and tree.
    int splitHeight() const;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* makeContent();
    QWidget* makeStarredSection(QWidget* parent);
    std::optional<QUrl> rootURL() const;
    void openRoot();
    void layOutSplit();
    void dragDivider(double travel);

    FileListContext& m_context;
    FolderChooser m_chooser;
    QStackedLayout* m_pages = nullptr;
    EmptyStateView* m_emptyState = nullptr;
    QWidget* m_content = nullptr;
    QWidget* m_starredSection = nullptr;
    QLabel* m_starredHeader = nullptr;
    FileList* m_starred = nullptr;
    SplitDivider* m_divider = nullptr;
    FileList* m_tree = nullptr;
    double m_dragStartRatio = 0;
};
