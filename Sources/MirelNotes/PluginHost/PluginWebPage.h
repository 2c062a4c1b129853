#pragma once

#include "MirelNotes/Drawing/LinkOpener.h"

#include <QDeadlineTimer>
#include <QUrl>
#include <QWebEnginePage>

class QWebEngineProfile;

// A plug-in page that stays where it was put: the main frame loads its own
// address once and may move within that document; a link the user clicks
// opens outside (web and mail addresses only) while the page stays; scripts
// open no windows and every permission a page asks for is denied.
//
// The engine does not tell a user's click from a script's `a.click()`: only
// a link followed soon after a real press or key of the user in the page,
// which the view reports, opens outside, and one such gesture opens at most
// one link, as a browser lets one user action open one window.
class PluginWebPage : public QWebEnginePage {
    Q_OBJECT
public:
    static constexpr int userGestureLifetimeMs = 5000;

    PluginWebPage(QWebEngineProfile* profile, LinkOpener links, QObject* parent = nullptr);

    // Loads the page's one address.
    void open(const QUrl& url);
    // The user clicked or pressed a key in the page, just now.
    void noteUserGesture();

Q_SIGNALS:
    // A link the page followed without the user was not opened.
    void linkRefused(const QUrl& url);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;

private:
    void denyPermission(const QUrl& origin, Feature feature);
    bool takeUserGesture();

    LinkOpener m_links;
    QDeadlineTimer m_userGesture; // expired: no gesture to spend
    QUrl m_url;
    bool m_loading = false;
};
