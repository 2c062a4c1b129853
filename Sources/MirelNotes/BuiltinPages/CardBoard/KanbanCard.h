#pragma once

#include "MirelNotesCore/Database/MarkdownDocument.h"
#include "MirelNotesCore/Settings/SemanticToken.h"

#include <QFrame>
#include <QPointer>

class KanbanCardTitle;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QToolButton;
struct CardBoardContext;

// One card of the card board: its note's title (muted and struck through when
// done), a preview of the body, the first three tags and the priority. A
// double click edits the title; the hover button and the context menu open
// the note; the menu also moves it to another status or deletes it. The
// column hands it each new version of its note and starts its drags. Writes go
// through the database; a refused write keeps the card and is told.
class KanbanCard : public QFrame {
    Q_OBJECT
public:
    KanbanCard(const CardBoardContext& context, SemanticToken columnToken, QWidget* parent = nullptr);

    // The note now shown at this place of the column; editing state is kept.
    void showDocument(const MarkdownDocument& doc, bool isSelected);
    const MarkdownDocument& document() const { return m_doc; }
    bool isEditingTitle() const { return m_editingTitle; }

    void startTitleEdit();
    void commitTitleEdit();
    void cancelTitleEdit();
    void moveTo(const QString& status);
    void deleteCard();

signals:
    void openDetailRequested();
    // The pointer moved far enough with the button held: the column drags the card.
    void dragRequested();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildTitle();
    void addShadow();
    void showTitle();
    void showBadges();
    void placeHoverButton();
    void showHoverButton();
    void giveBackFocus();

    const CardBoardContext& m_context;
    const SemanticToken m_columnToken;
    MarkdownDocument m_doc;
    bool m_selected = false;
    bool m_shown = false; // m_doc and m_selected are on screen
    bool m_hovering = false;
    bool m_editingTitle = false;
    QPoint m_pressPoint;
    bool m_pressed = false;
    // Where the keyboard was when the title edit started, to go back to.
    QPointer<QWidget> m_focusBeforeEdit;

    KanbanCardTitle* m_title = nullptr;
    QLineEdit* m_titleField = nullptr;
    QToolButton* m_detailButton = nullptr;
    QLabel* m_preview = nullptr;
    QWidget* m_badges = nullptr;
    QHBoxLayout* m_badgeRow = nullptr;
};
