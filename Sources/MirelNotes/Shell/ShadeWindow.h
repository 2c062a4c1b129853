#pragma once

#include <QWidget>

#include <memory>

// The shade's top-level window: a frameless utility window that holds the
// shade's content, filling it. Its frame while closed lives in the controller
// (a closed shade is hidden; X11 has no 0-px window).
class ShadeWindow : public QWidget {
    Q_OBJECT

public:
    explicit ShadeWindow(QWidget* parent = nullptr);

    // Takes the content view, replacing any earlier one.
    void setContent(std::unique_ptr<QWidget> content);
    QWidget* content() const { return m_content; }

private:
    QWidget* m_content = nullptr;
};
