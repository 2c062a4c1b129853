#pragma once

#include "DotPickerPopover.h"
#include "SidebarRowList.h"
#include "MirelNotes/Ui/TreeItem.h"

#include <QColor>
#include <QPointer>

#include <memory>
#include <optional>

class QMenu;
struct FileListContext;

// A sidebar row list that acts on its rows. Folder rows open and close on a
// click or the chevron; note rows follow the click rule (image rows ignore
// clicks); starred rows follow it too. A double click starts renaming the row
// unless it is the one being renamed; a right click opens the folder or note
// menu; a folder's dots open the group picker. The rename field shows over
// the row being renamed and reports to the inline rename.
class FileList : public SidebarRowList {
    Q_OBJECT

public:
    FileList(FileListContext& context, QWidget* parent = nullptr);
    ~FileList() override;

    // Rows of a tree, as made from the store's nodes and open folders.
    void setItems(const QList<TreeItem>& items);
    // Starred rows, with a group's colour for their dot (none: the star).
    void setStarredNodes(const QList<FileNode>& nodes, std::optional<QColor> starColor);
    // Takes the selection, the drop target and the rename from their owners.
    void syncState();

    QMenu* openMenu() const { return m_menu.get(); }
    DotPickerPopover* picker() const { return m_picker; }

private:
    void clicked(const QUrl& url, Qt::KeyboardModifiers modifiers);
    void doubleClicked(const QUrl& url);
    void showMenu(const QUrl& url, const QPoint& globalPosition);
    void showPicker(const QString& folderPath, const QRect& anchor);
    void nameEdited(const QString& text);
    void syncRename();

    FileListContext& m_context;
    std::unique_ptr<QMenu> m_menu;
    QPointer<DotPickerPopover> m_picker;
};
