#pragma once

#include "MirelNotes/BuiltinPages/BoardFile/BoardFileColumn.h"
#include "MirelNotes/BuiltinPages/Shared/PageServices.h"

#include "MirelNotesCore/Database/BoardFile.h"
#include "MirelNotesCore/Settings/Theme.h"

#include <QUrl>
#include <QWidget>

#include <functional>

class BoardColumnSummary;
class BoardDocument;
class MarkdownDB;
class BoardFileDetailPanel;
class QHBoxLayout;
class QLabel;
class QScrollArea;
class QStackedWidget;
class QToolButton;

// The editor of one board file: its columns of cards side by side, with the
// selected card's detail panel, or the file's text in source mode. The board
// and its file belong to the BoardDocument; this view shows it and hands it
// what the user does.
class BoardFileView : public QWidget {
    Q_OBJECT
public:
    BoardFileView(MarkdownDB& db, const QUrl& fileUrl, Theme theme, PageServices services,
                       QWidget* parent = nullptr);
    ~BoardFileView() override;

    BoardDocument& document() const { return *m_document; }
    bool isSourceMode() const { return m_sourceMode; }
    void setSourceMode(bool on);
    BoardFileColumn::Shared& shared() { return m_shared; }
    // The columns made so far, from the first: as the board scrolls sideways,
    // those coming into sight are made, so a board of thousands of columns
    // opens at the cost of the few that show.
    QList<BoardFileColumn*> columns() const { return m_columns; }
    BoardColumnSummary* summary() const { return m_summary; }
    BoardFileDetailPanel* detailPanel() const { return m_panel; }
    // The last message shown to the user, empty when none.
    QString lastMessage() const;

    // The column summary's text of a title: its first 10 user-perceived
    // characters, and an ellipsis where it was cut.
    static QString summaryTitle(const QString& title);
    // "<checked>/<total>" over the whole board.
    static QString progressText(const BoardFile& board);

protected:
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* makeEmptyState();
    QWidget* makeBoardPage();
    QWidget* makeTopBar();
    QWidget* makeBanner();
    void showBoard();
    void showTopBar(const BoardFile& board);
    void rebuildColumns();
    // Makes columns a few at a time until those made reach one viewport
    // beyond the one in sight, or every column is made.
    void makeColumnsInSight();
    void makeColumnsUntil(int width);
    int sightWidth() const;
    void makeColumn(const BoardFile::Column& column, qsizetype index);
    void showDragState();
    void showPanel();
    void dragEnded();
    void moveCard(const QString& id, const QString& columnTitle, std::optional<qsizetype> index);
    void deleteCard(const QString& id);
    void extract(const QString& id);
    void tell(const QString& message);
    // Every open body editor's text goes to its card and the editors close.
    void saveOpenBodies();
    void followOpenBodies(const BoardFile& board);
    BoardFileColumn::Callbacks columnCallbacks(const QString& columnTitle);

    MarkdownDB& m_db;
    const QUrl m_url;
    const Theme m_theme;
    const PageServices m_services;
    std::unique_ptr<BoardDocument> m_document;
    BoardFileColumn::Shared m_shared;
    bool m_sourceMode = false;
    bool m_dragging = false;
    bool m_rebuildPending = false;

    QStackedWidget* m_modes = nullptr;
    QLabel* m_emptyText = nullptr;
    QLabel* m_name = nullptr;
    BoardColumnSummary* m_summary = nullptr;
    QLabel* m_progress = nullptr;
    QToolButton* m_modeButton = nullptr;
    QWidget* m_banner = nullptr;
    QLabel* m_bannerText = nullptr;
    QLabel* m_message = nullptr;
    QStackedWidget* m_body = nullptr;
    QScrollArea* m_columnsScroll = nullptr;
    QWidget* m_columnsRow = nullptr;
    QHBoxLayout* m_columnsLayout = nullptr;
    QList<BoardFileColumn*> m_columns;
    QWidget* m_panelDivider = nullptr;
    BoardFileDetailPanel* m_panel = nullptr;
    QString m_panelCardID;
    std::optional<BoardFile> m_shownBoard; // the board the columns show
    QWidget* m_source = nullptr;
};
