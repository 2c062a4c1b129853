#pragma once

#include <QLineEdit>

#include <functional>

// One field of the find bar. Its keys become callbacks, by the chords the
// bar's help texts name: Return and Enter submit, Shift+Return submits
// backwards, Alt+Return and Alt+Shift+Return replace, Escape closes, Tab and
// Backtab move between the fields. Ctrl+G and Shift+Ctrl+G step through the
// matches while a field has the focus, as they do in the editor.
class FindSearchField : public QLineEdit {
    Q_OBJECT

public:
    explicit FindSearchField(const QString& placeholder, QWidget* parent = nullptr);

    std::function<void()> onSubmit;
    std::function<void()> onShiftSubmit;
    std::function<void()> onEscape;
    // After each change the user makes (never one set from outside).
    std::function<void()> onChange;
    std::function<void()> onOptionSubmit;
    std::function<void()> onShiftOptionSubmit;
    std::function<void()> onTab;

    // Shows the text unless the field already holds it (a prefill from the editor).
    void showText(const QString& text);
    // Takes the focus on the next turn of the event loop, once the field is in
    // its window.
    void focusSoon();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void submit(Qt::KeyboardModifiers modifiers);
    static bool isStepChord(const QKeyEvent& event);
};
