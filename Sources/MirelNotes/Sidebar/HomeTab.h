#pragma once

#include "FolderChooser.h"

#include <QList>
#include <QUuid>
#include <QWidget>

class FileList;
class HomeTreeSection;
class QPushButton;
class QVBoxLayout;
struct FileListContext;

// The home tab: without configured file trees, the rows of the whole vault;
// otherwise one section per tree, in the store's order, each with its rows
// while open, and the "Add File Tree" button after the last. Lists are as tall
// as their rows inside the tab's one scroll area.
class HomeTab : public QWidget {
    Q_OBJECT

public:
    HomeTab(FileListContext& context, FolderChooser chooser, QWidget* parent = nullptr);

    // Rebuilds the rows from the store, the open trees and the rename state.
    void refresh();
    // Asks for a folder and adds a tree rooted there, shown open; the same
    // folder twice gives two trees.
    void addFileTree();

    FileList* vaultList() const { return m_vaultList; }
    QList<HomeTreeSection*> sections() const;
    // The rows of the section of the tree, or null.
    FileList* sectionList(const QUuid& id) const;
    QPushButton* addButton() const { return m_addButton; }

private:
    struct Section {
        HomeTreeSection* header;
        FileList* list;
    };

    QPushButton* makeAddButton(QWidget* parent);
    void refreshSections();
    void rebuildSections(const QList<QUuid>& ids);
    Section makeSection(const QUuid& id);
    void toggleSection(const QUuid& id);

    FileListContext& m_context;
    FolderChooser m_chooser;
    QVBoxLayout* m_column = nullptr;
    FileList* m_vaultList = nullptr;
    QList<Section> m_sections;
    QPushButton* m_addButton = nullptr;
};
