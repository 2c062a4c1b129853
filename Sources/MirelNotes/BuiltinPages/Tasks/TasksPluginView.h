#pragma once

#include "MirelNotes/BuiltinPages/Shared/PageServices.h"
#include "MirelNotes/BuiltinPages/Tasks/TaskListing.h"

#include "MirelNotesCore/Database/TaskList.h"
#include "MirelNotesCore/Settings/SemanticToken.h"
#include "MirelNotesCore/Settings/Theme.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class MarkdownDB;
class QLabel;
class QLineEdit;
class QListView;
class QProgressBar;
class QStackedWidget;
class QToolButton;
class TaskRowDelegate;
class TaskRowsModel;

// The tasks page: the task lines of the indexed notes in scope, counted,
// filtered by text, with completed ones hidden on demand, grouped by note or
// flat. A click on a task's circle checks or unchecks it in its note; a click
// on a task's text or a note's name opens the note in a tab. The lists are
// derived again off the GUI thread when the database publishes documents or a
// filter changes, never while painting; the rows shown stay until the new
// lists arrive. While the vault's first index is still being built, nothing
// is derived from it: a spinner stands in place of the lists, so "No tasks
// found" never stands for tasks not read yet.
class TasksPluginView : public QWidget {
    Q_OBJECT
public:
    TasksPluginView(MarkdownDB& db, std::optional<QString> scopePath, Theme theme, PageServices services,
                    QWidget* parent = nullptr);
    ~TasksPluginView() override;

    // The page maker the plug-in host calls for the built-in tasks plug-in.
    static std::function<std::unique_ptr<QWidget>(MarkdownDB&, const std::optional<QString>&, Theme)>
    maker(PageServices services);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* makeHeader();
    QWidget* makeEmptyState();
    void makeList();
    void requestListing();
    void showListing(const TaskListing::Result& listing);
    void showHeader(const TaskListing::Result& listing);
    void showButtons();
    void showEmptyState(TaskList::EmptyState state);
    void handleClick(const QPoint& point);
    void updateCursor(const QPoint& point);
    void toggle(const TaskItem& task);
    void openNote(const QUrl& url) const;
    QColor colorOf(SemanticToken token, double opacity = 1) const;

    MarkdownDB& m_db;
    const std::optional<QString> m_scopePath;
    const Theme m_theme;
    const PageServices m_services;
    bool m_hideCompleted = false;
    bool m_groupByFile = true;
    TaskListing* m_listing = nullptr;

    QProgressBar* m_progress = nullptr;
    QLabel* m_progressText = nullptr;
    QLabel* m_pending = nullptr;
    QLineEdit* m_filter = nullptr;
    QToolButton* m_hideButton = nullptr;
    QToolButton* m_groupButton = nullptr;
    QStackedWidget* m_content = nullptr;
    QWidget* m_indexingState = nullptr;
    QLabel* m_emptyMessage = nullptr;
    QLabel* m_emptyHint = nullptr;
    QListView* m_list = nullptr;
    TaskRowsModel* m_model = nullptr;
    TaskRowDelegate* m_delegate = nullptr;
};
