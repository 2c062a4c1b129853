#pragma once

#include <QLineEdit>
#include <QPointF>

class QEvent;

// The text field that stands in for a file's or folder's name while the user
// renames it. Return commits a valid name (an invalid one keeps the field open
// and inserts nothing), Escape cancels, and a left or right press anywhere in
// the application outside the field ends the rename, committing a valid name
// and cancelling an invalid one; the press still reaches its target. Each way
// ends the rename at most once through a click; losing focus alone ends nothing.
//
// The field is never an item-view editor: a view's delegate would filter its
// keys and close it on focus loss. Its owner places it and deletes it.
class InlineRenameField : public QLineEdit {
    Q_OBJECT

public:
    explicit InlineRenameField(QWidget* parent = nullptr);
    ~InlineRenameField() override;

    // The two-way text: user edits are announced by `textEdited`; an incoming
    // value is taken only when it differs, so the caret stays where it is.
    void setBoundText(const QString& text);

    bool isValid() const { return m_isValid; }
    // The text turns red while the name may not be committed.
    void setValid(bool valid);

    // Whether Return, Escape or a press outside has ended the rename.
    bool didFinish() const { return m_didFinish; }

    // When set before the field is first shown in a window, the field takes the
    // focus and selects all its text on the next turn of the event loop, once.
    void setTakesFocusWhenShown(bool takesFocus) { m_takesFocusWhenShown = takesFocus; }

    static QColor invalidTextColor();

signals:
    void committed();
    void cancelled();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    friend class RenameClickMonitor;

    // A press at a global position somewhere in the application.
    void pressedAt(const QPointF& globalPosition);
    void applyTextColor();

    QObject* m_clickMonitor = nullptr;
    QColor m_validTextColor;
    bool m_isValid = true;
    bool m_didFinish = false;
    bool m_takesFocusWhenShown = false;
    bool m_focusScheduled = false;
};
