#pragma once

#include "MirelNotesCore/Notes/FileNode.h"
#include "MirelNotesCore/Settings/FileTreeConfig.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class AppPreferences;
class DotPickerPopover;
class FileTreeActions;
class QMenu;

// The header of one configured file tree on the home tab: the disclosure and
// the tree's name, the dots of the groups rooted at it (or a plus button
// shown on hover), and a remove button shown on hover. Both buttons keep
// taking clicks while invisible. The rows below belong to the host's list.
class HomeTreeSection : public QWidget {
    Q_OBJECT

public:
    // Fills a menu with the host's folder menu for a node.
    using FolderMenuBuilder = std::function<void(QMenu& menu, const FileNode& node)>;

    HomeTreeSection(AppPreferences& prefs, FileTreeActions& actions, FileTreeConfig config, QWidget* parent = nullptr);

    const FileTreeConfig& config() const { return m_config; }
    void setConfig(FileTreeConfig config);
    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    void setNodes(QList<FileNode> nodes) { m_nodes = std::move(nodes); }
    void setFolderMenuBuilder(FolderMenuBuilder builder) { m_folderMenuBuilder = std::move(builder); }

    QList<qint64> assignedGroups() const;
    bool isHovering() const { return m_hovering; }
    // The node the context menu stands for: the tree's root folder.
    FileNode rootNode() const;
    // The context menu, as shown on a right click.
    void fillContextMenu(QMenu& menu);
    DotPickerPopover* picker() const;

    QRect disclosureRect() const;
    QRect groupAreaRect() const;
    QRect removeRect() const;

    QSize sizeHint() const override;

signals:
    void toggleRequested();
    void removeRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool event(QEvent* event) override;

private:
    void openPicker();
    void paintGroupArea(QPainter& painter);

    AppPreferences& m_prefs;
    FileTreeActions& m_actions;
    FileTreeConfig m_config;
    QList<FileNode> m_nodes;
    FolderMenuBuilder m_folderMenuBuilder;
    QPointer<DotPickerPopover> m_picker;
    bool m_expanded = false;
    bool m_hovering = false;
};
