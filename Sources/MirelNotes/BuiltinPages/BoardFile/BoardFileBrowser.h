#pragma once

#include "MirelNotes/BuiltinPages/BoardFile/BoardFileView.h"

#include "MirelNotesCore/Database/MarkdownDocument.h"
#include "MirelNotesCore/Settings/Theme.h"

#include <QDateTime>
#include <QHash>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class MarkdownDB;
class QLabel;
class QStackedWidget;
class QVBoxLayout;

// The page of the board plug-in: the board files of the tab's scope with
// their column and card counts, or a way to create a sample board when there
// is none; a click opens a board in the editor below a "Boards" back button.
// While the vault's first index is still being built, an empty index says
// nothing about the vault: the page shows a spinner, never the empty state.
class BoardFileBrowser : public QWidget {
    Q_OBJECT
public:
    struct Counts {
        qsizetype columns = 0;
        qsizetype cards = 0;
        bool operator==(const Counts&) const = default;
    };

    BoardFileBrowser(MarkdownDB& db, std::optional<QString> scopePath, Theme theme,
                          PageServices services, QWidget* parent = nullptr);
    ~BoardFileBrowser() override;

    // The page maker the plug-in host calls for the built-in board plug-in.
    static std::function<std::unique_ptr<QWidget>(MarkdownDB&, const std::optional<QString>&, Theme)>
    maker(PageServices services);

    // The documents whose front matter has "kanban-plugin", inside the scope
    // folder (none: all), by title in the natural order.
    static QList<MarkdownDocument> boardFiles(const QHash<QUrl, MarkdownDocument>& documents,
                                              const std::optional<QString>& scopePath);
    // The counts of a board document, from its indexed body or, when that is
    // empty, from its file; none when the text is no board.
    static std::optional<Counts> countsOf(const MarkdownDocument& document);
    // The exact text of a new sample board.
    static QString sampleBoardText();

    const QList<MarkdownDocument>& listed() const { return m_listed; }
    BoardFileView* editor() const { return m_editor; }
    void openBoard(const QUrl& url);
    void showList();
    // Writes a new sample board into the scope folder or the first root and opens it.
    void createSampleBoard();
    QString lastMessage() const;

private:
    QWidget* makeListPage();
    QWidget* makeEmptyState();
    QWidget* makeRow(const MarkdownDocument& document);
    void refreshList();
    std::optional<Counts> cachedCounts(const MarkdownDocument& document);
    void tell(const QString& message);

    MarkdownDB& m_db;
    const std::optional<QString> m_scopePath;
    const Theme m_theme;
    const PageServices m_services;
    QList<MarkdownDocument> m_listed;
    struct CountsEntry {
        QDateTime modifiedAt;
        std::optional<Counts> counts;
    };
    QHash<QUrl, CountsEntry> m_counts;

    QStackedWidget* m_pages = nullptr;
    QStackedWidget* m_listModes = nullptr;
    QWidget* m_emptyState = nullptr;
    QWidget* m_indexingState = nullptr;
    QWidget* m_list = nullptr;
    QWidget* m_rows = nullptr;
    QVBoxLayout* m_rowsLayout = nullptr;
    QLabel* m_message = nullptr;
    QWidget* m_editorPage = nullptr;
    QVBoxLayout* m_editorLayout = nullptr;
    BoardFileView* m_editor = nullptr;
};
