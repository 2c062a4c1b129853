#pragma once

#include "MirelNotes/Renderer/TextViewServices.h"
#include "MirelNotes/Editor/EditorOptions.h"

#include "MirelNotesCore/Database/BoardFile.h"
#include "MirelNotesCore/Settings/Theme.h"

#include <QFrame>

#include <functional>
#include <optional>
#include <utility>

class AppState;
class CardBodyPreview;
class CardTitleField;
class MarkdownEditorView;
class QLabel;
class QToolButton;
class QVBoxLayout;

// One card of a board column: its check circle, its title (typed in place),
// its body rendered or typed in place, its sub-task progress, a button for the
// detail panel and a context menu. It changes nothing itself: every change
// leaves through its callbacks.
class BoardFileCard : public QFrame {
    Q_OBJECT
public:
    struct Callbacks {
        std::function<void()> onSelect;
        std::function<void()> onToggle;
        std::function<void()> onDelete;
        std::function<void(const QString&)> onTitleEdit;
        std::function<void(const QString&)> onBodyEdit;
        std::function<void()> onDragStart;
        // The body editor's text while it is open, none when it closes: the
        // column keeps it, so a board change that rebuilds the card keeps it open.
        std::function<void(const std::optional<QString>&)> bodyEditingChanged;
    };

    BoardFileCard(const BoardFile::Card& card, Theme theme, bool isSelected, bool autoEditTitle,
                  std::optional<QString> editingBody, Callbacks callbacks, AppState& appState,
                  const TextViewServices& textViews, QWidget* parent = nullptr);

    const BoardFile::Card& card() const { return m_card; }
    bool isEditingTitle() const { return m_isEditingTitle; }
    bool isEditingBody() const { return m_isEditingBody; }
    CardTitleField* titleField() const { return m_titleField; }
    MarkdownEditorView* bodyEditor() const { return m_bodyEditor; }

    void startTitleEditing();
    void startBodyEditing(const QString& text);
    // The "Save" button: the body editor's text as the new body. Leaving the
    // editor for another widget of the window and Escape in it do the same:
    // typed text never goes unsaved.
    void commitBody();

    // (done, total) of the body's task lines; none without task lines.
    static std::optional<std::pair<int, int>> subTaskInfo(const QString& body);
    // The body a "Save" stores for the typed text.
    static QString committedBody(const QString& typed);
    // The options of the body editor.
    static EditorOptions bodyEditorOptions();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    QWidget* makeTitleRow();
    void addBody(QVBoxLayout* layout);
    void showDetailButton();
    void titleCommitted();
    void titleNewLine();
    void titleCancelled();
    void tellBodyEditing();
    void focusMoved(QWidget* old, QWidget* now);

    const BoardFile::Card m_card;
    const Theme m_theme;
    const bool m_isSelected;
    const Callbacks m_callbacks;
    AppState& m_appState;
    TextViewServices m_textViews;

    bool m_hovering = false;
    bool m_isEditingTitle = false;
    QString m_editTitle;
    bool m_isEditingBody = false;
    QString m_editBody;
    std::optional<QPoint> m_pressAt;

    QWidget* m_content = nullptr;
    CardTitleField* m_titleField = nullptr;
    MarkdownEditorView* m_bodyEditor = nullptr;
    CardBodyPreview* m_preview = nullptr;
    QToolButton* m_detailButton = nullptr;
};
