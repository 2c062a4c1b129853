#pragma once

#include "MirelNotes/Editor/EditorTextView.h"

#include <QTimer>

#include <functional>

// The read-only text view of the whole-text and virtual previews: the
// editor's view made read-only (selectable, no undo), drawing over the
// theme's background, restyling only the visible text after a width change,
// and answering one key of its own, the raw-mode toggle.
class PreviewTextView : public EditorTextView {
    Q_OBJECT

public:
    PreviewTextView(AppState& appState, const TextViewServices& services, const EditorOptions& options = {},
                    QWidget* parent = nullptr);

    // Called by the raw-mode key; the key is consumed even without it.
    std::function<void()> onToggleRawMode;

    // Restyles the visible text from the renderer's cached spans.
    void restyleVisible();
    // The quiet time after the last width change before the visible restyle.
    int resizeRestyleDelay() const { return m_resizeDebounce.interval(); }
    void setResizeRestyleDelay(int milliseconds) { m_resizeDebounce.setInterval(milliseconds); }
    bool isResizeRestylePending() const { return m_resizeDebounce.isActive(); }

    // Room left of the viewport, where an owner draws a gutter beside the text.
    void setLeftViewportMargin(int width);
    int leftViewportMargin() const { return viewportMargins().left(); }

    // Whether a key event is the raw-mode key of the current binding.
    bool isRawModeKey(const QKeyEvent& event) const;

signals:
    // After every visible restyle the view asked for (scroll or width change).
    void visibleRestyled();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void didChangeText() override;

    QTimer m_resizeDebounce;
    int m_notedWidth = -1;
};
