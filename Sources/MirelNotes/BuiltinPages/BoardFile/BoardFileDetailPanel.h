#pragma once

#include "MirelNotes/BuiltinPages/Shared/PageServices.h"
#include "MirelNotesCore/Database/BoardFile.h"
#include "MirelNotesCore/Settings/Theme.h"

#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

class MarkdownEditorView;
class QHBoxLayout;
class QLabel;
class QTimer;
class QToolButton;
class QVBoxLayout;

// The selected card beside the columns: its check state and title, a row of
// buttons to move it to any column, a menu to extract it or open the board's
// source in a tab, and its body in an editor. Every edit leaves through the
// callbacks; the body's text reaches the panel only while loading, so what it
// puts in the editor itself is never handed back.
class BoardFileDetailPanel : public QWidget {
    Q_OBJECT
public:
    struct Callbacks {
        std::function<void()> onClose;
        std::function<void(const QString& body)> onBodyChange;
        std::function<void(const QString& columnTitle)> onMove;
        std::function<void()> onToggle;
        std::function<void()> onExtract;
    };

    // "Open board source" opens the board's file in a tab of the services'
    // note store; the body editor shows its notices on their app state.
    BoardFileDetailPanel(const QUrl& boardFile, Theme theme, Callbacks callbacks, PageServices services,
                         QWidget* parent = nullptr);

    // The board changed, or another card was selected.
    void showCard(const BoardFile::Card& card, const BoardFile& board);
    // Hands back at once an edit the panel still holds.
    void flush();
    bool hasPendingEdit() const { return m_pending.has_value(); }

    MarkdownEditorView* editor() const { return m_editor; }
    bool didLoad() const { return m_didLoad; }
    void openBoardSource();

    // How long the panel lets typing rest before it hands the body to the board.
    static constexpr int flushDelayMs = 250;

    // A column title as its move button shows it: the first 12 user-perceived characters.
    static QString moveLabel(const QString& title);

private:
    QWidget* makeHeader();
    void showMoveButtons(const BoardFile& board);
    // Puts the body into the editor without handing it back.
    void load(const QString& body, bool newEditor);

    const QUrl m_boardFile;
    const Theme m_theme;
    const Callbacks m_callbacks;
    const PageServices m_services;
    QString m_cardID;
    bool m_didLoad = false;
    // Typed text not handed back yet: a keystroke on a large board would
    // otherwise rewrite the whole file each time.
    std::optional<QString> m_pending;
    QTimer* m_flushTimer = nullptr;
    QStringList m_columnTitles;

    QToolButton* m_check = nullptr;
    QLabel* m_title = nullptr;
    QHBoxLayout* m_moveRow = nullptr;
    QVBoxLayout* m_editorSlot = nullptr;
    MarkdownEditorView* m_editor = nullptr;
};
