#pragma once

#include "EdgeResizeOverlay.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <memory>

class QMenu;
class QMenuBar;

// The shade's top-level window: a frameless utility window that holds the
// shade's content, filling it. Its frame while closed lives in the controller
// (a closed shade is hidden; X11 has no 0-px window).
//
// Escape closes the shade unless a text view has the focus. In window mode the
// window is titled: it shows the main menus in a menu bar, and its close button
// asks the controller to leave window mode instead of closing.
class ShadeWindow : public QWidget {
    Q_OBJECT

public:
    explicit ShadeWindow(QWidget* parent = nullptr);
    ~ShadeWindow() override;

    // Takes the content view, replacing any earlier one.
    void setContent(std::unique_ptr<QWidget> content);
    QWidget* content() const { return m_content; }

    // Takes the overlay (a child of this window) that resizes the open shade.
    void setEdgeOverlay(EdgeResizeOverlay* overlay);
    EdgeResizeOverlay* edgeOverlay() const { return m_overlay; }

    // The main menus: shown in the menu bar of the titled window, and their
    // shortcuts live in both modes (a menu that never shows fires none).
    void setMainMenus(const QList<QMenu*>& menus);
    QMenuBar* menuBar() const { return m_menuBar; }

    // Window mode: the menu bar shows and the edge overlay steps aside, since
    // the window manager resizes titled windows.
    void setTitled(bool titled);

    // Whether Escape belongs to this widget: the text views of the platform
    // (line edits edit through one) and our own preview views.
    static bool isTextView(const QWidget* widget);

signals:
    // The window manager's close button (or any close()).
    void closeRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* m_content = nullptr;
    QPointer<EdgeResizeOverlay> m_overlay;
    QMenuBar* m_menuBar = nullptr;
};
