#pragma once

#include <QWidget>

// Hosts one content widget in a window that the user may size freely: the
// content's own size hints and minimum sizes never fix or bound the window's
// size, so a window can shrink to a 14-px strip or grow past its content.
// Without it, a layout passes its children's minimums up to the window and
// the window manager refuses smaller frames.
class FlexibleHostingView : public QWidget {
    Q_OBJECT

public:
    explicit FlexibleHostingView(QWidget* content, QWidget* parent = nullptr);

    QWidget* content() const { return m_content; }
    // Replaces the content (the old one is deleted).
    void setContent(QWidget* content);

    // No size of its own in either direction.
    QSize sizeHint() const override { return {}; }
    QSize minimumSizeHint() const override { return {0, 0}; }

private:
    QWidget* m_content = nullptr;
};
