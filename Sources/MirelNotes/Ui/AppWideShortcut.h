#pragma once

#include <QObject>

class QAction;

// Makes an action's key work in every window of the application, as a menu
// bar's keys do on a desktop whose menu bar serves all of a program's windows.
// Our menus hang in the shade's window, and a window's shortcut is deaf in the
// others (sticky notes, the navigator, the preview, log and settings windows):
// a key press that no shortcut took there runs the action. A modal dialog
// keeps its keys: the action waits until it is answered.
class AppWideShortcut : public QObject {
    Q_OBJECT

public:
    // Lives as long as the action.
    explicit AppWideShortcut(QAction& action);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction& m_action;
};
