#pragma once

#include <QObject>

class AppPreferences;

// Gives every menu the application opens and every drop-down's list the
// standard controls' colours of the chosen theme as it
// shows. A pop-up is a window of its own and takes no colours from the window
// it opens over: without this, each stayed in the desktop's colours under
// the other theme. Installed once on the application.
class PopupTheme : public QObject {
    Q_OBJECT

public:
    explicit PopupTheme(const AppPreferences& prefs, QObject* parent = nullptr);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void themePopup(QWidget& popup) const;

    const AppPreferences& m_prefs;
};
