#pragma once

#include <QObject>

#include <functional>

// The flags one sticky note's views show and the callbacks through which they
// act on its window. The window controller creates it and sets the callbacks;
// the views never touch the window themselves. Nothing here is saved: the
// shade keeps the floating and collapsed flags with the window's frame, and
// every sticky note opens editable. GUI thread only.
//
// The setters emit their signal only when the value changes.
class StickyNoteState : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isCollapsed READ isCollapsed WRITE setCollapsed NOTIFY isCollapsedChanged)
    Q_PROPERTY(bool isFloating READ isFloating WRITE setFloating NOTIFY isFloatingChanged)
    Q_PROPERTY(bool isReadOnly READ isReadOnly WRITE setReadOnly NOTIFY isReadOnlyChanged)

public:
    explicit StickyNoteState(QObject* parent = nullptr);

    // Only the title bar is shown.
    bool isCollapsed() const { return m_isCollapsed; }
    void setCollapsed(bool collapsed);
    // The window floats above normal windows on every desktop.
    bool isFloating() const { return m_isFloating; }
    void setFloating(bool floating);
    // The editor accepts no edits.
    bool isReadOnly() const { return m_isReadOnly; }
    void setReadOnly(bool readOnly);

    // Set by the window controller; until then each does nothing.
    std::function<void()> onClose = [] {};
    std::function<void(bool snapToMenubar)> onToggleCollapse = [](bool) {};
    std::function<void()> onToggleFloat = [] {};
    std::function<void()> onRestore = [] {};

signals:
    void isCollapsedChanged(bool collapsed);
    void isFloatingChanged(bool floating);
    void isReadOnlyChanged(bool readOnly);

private:
    bool m_isCollapsed = false;
    bool m_isFloating = true;
    bool m_isReadOnly = false;
};
