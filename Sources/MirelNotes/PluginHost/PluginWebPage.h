#pragma once

#include "MirelNotes/Drawing/LinkOpener.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QList>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>

#include <memory>

class QWebEngineProfile;

// A plug-in page that stays where it was put: the main frame loads its own
// address once and may move within that document; a link the user clicks
// opens outside (web and mail addresses only) while the page stays; scripts
// open no windows, show no dialogs (an alert is answered at once, a confirm
// and a prompt as cancelled) and every permission a page asks for is denied.
// A page out of sight is frozen, its scripts and timers stopped with its
// state kept, until it shows again.
//
// The engine does not tell a user's click from a script's `a.click()`, nor
// which link a click was on. A script of the application's own, in a world of
// scripts the page's scripts cannot change, sees each press, release and key
// of the user before the page's handlers do, and keeps the link the user
// pressed and released on, or the link that had the focus when Return went
// down. The view reports the user's own click (a press and release of the
// primary button on one spot) or Return key; a link followed soon after is
// weighed against what that script kept, and only a link followed to that
// very address opens, once per click or key. Keys that type, Return in a
// field, and clicks beside a link or into a field inside one open nothing.
class PluginWebPage : public QWebEnginePage {
    Q_OBJECT
public:
    static constexpr int userGestureLifetimeMs = 5000;
    // Links followed while the page is still being asked what the user's
    // click or key was on (a page that never answers opens none); more are
    // refused at once.
    static constexpr int maxWaitingLinks = 16;
    // Dialogs a page asks for are told in the log at most once in this long,
    // each line with how many the page asked for since the line before: a
    // burst once it has been quiet a moment, a flood once this long.
    static constexpr int dialogLogIntervalMs = 60000;
    static constexpr int dialogQuietMs = 1000;

    PluginWebPage(QWebEngineProfile* profile, LinkOpener links, QObject* parent = nullptr);
    ~PluginWebPage() override;

    // Loads the page's one address.
    void open(const QUrl& url);
    // The user clicked, or pressed Return or Enter, in the page just now.
    void noteUserGesture();

Q_SIGNALS:
    // A link the page followed without the user was not opened.
    void linkRefused(const QUrl& url);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;
    void javaScriptAlert(const QUrl& securityOrigin, const QString& message) override;
    bool javaScriptConfirm(const QUrl& securityOrigin, const QString& message) override;
    bool javaScriptPrompt(const QUrl& securityOrigin, const QString& message, const QString& defaultValue,
                          QString* result) override;

private:
    void denyPermission(const QUrl& origin, Feature feature);
    // Opens `url` when it is what the user's latest click or key was on.
    void weighLink(const QUrl& url);
    // `armed` is the address the page's gesture script kept, or "".
    void decideWaitingLinks(const QString& armed);
    void refuseLink(const QUrl& url);
    void noteDialog();
    void logDialogs();
    void followVisibility(bool visible);

    LinkOpener m_links;
    QUrl m_url;
    bool m_loading = false;
    QDeadlineTimer m_gestureDeadline{0}; // from the user's latest click or key
    QList<QUrl> m_waitingLinks;          // asked about, in the order followed
    QElapsedTimer m_dialogLogged;        // since the last log line of dialogs
    QElapsedTimer m_dialogsSince;        // since the first dialog not told yet
    QTimer m_dialogLog;
    qint64 m_dialogsUnlogged = 0;
    // Answers of the page can arrive while the engine tears the page down.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
