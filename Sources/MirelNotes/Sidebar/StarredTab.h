#pragma once

#include <QWidget>

class EmptyStateView;
class FileList;
class QStackedLayout;
struct FileListContext;

// The starred tab: the notes starred for the whole vault, in the store's
// order, or a word on how to star one.
class StarredTab : public QWidget {
    Q_OBJECT

public:
    explicit StarredTab(FileListContext& context, QWidget* parent = nullptr);

    void refresh();

    bool showsEmptyState() const;
    EmptyStateView* emptyState() const { return m_emptyState; }
    FileList* list() const { return m_list; }

private:
    FileListContext& m_context;
    QStackedLayout* m_pages = nullptr;
    FileList* m_list = nullptr;
    EmptyStateView* m_emptyState = nullptr;
};
