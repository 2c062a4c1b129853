#pragma once

#include <QLineEdit>

#include <functional>

// A card's title typed in place: every edit is copied to the binding at once;
// Tab commits, Return (or keypad Enter) commits and goes on to the body, Escape
// cancels. None of the three keys is inserted. The field asks for the focus
// once, one turn of the event loop after it is made, and only when it is in a
// window by then.
class CardTitleField : public QLineEdit {
    Q_OBJECT
public:
    struct Callbacks {
        std::function<void(const QString&)> textChanged; // the binding
        std::function<void()> onCommit;
        std::function<void()> onNewLine;
        std::function<void()> onCancel;
    };

    CardTitleField(const QString& text, Callbacks callbacks, QWidget* parent = nullptr);

    // The bound text changed elsewhere: the same text keeps caret and selection.
    void updateText(const QString& text);

protected:
    // Tab is taken by the focus chain before keyPressEvent, so it is caught here.
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void writeBinding();

    const Callbacks m_callbacks;
};
