#pragma once

#include "MirelNotes/Drawing/LinkOpener.h"

#include "PluginRefusalLog.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QList>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>

#include <memory>
#include <optional>

class QWebEngineLoadingInfo;
class QWebEngineProfile;

// A plug-in page that stays where it was put: the main frame loads its own
// address, may move within that document and reloads itself; frames load only
// what the interceptor lets through. An address that would leave the page, as
// a link, a form, a frame or a window pointed at it, is never followed: it
// opens outside, through the link opener (web and mail addresses at once, any
// other scheme once the user confirms, as a note's links do), only when it is
// the link the user aimed at and could see, once per click or key; every
// other is refused and logged, bounded. The engine itself hands no address to the desktop: it
// refuses the schemes it does not load (mail, ssh, tel, …) outright, and of
// those only the main frame's refused loads are weighed here, so such a link
// inside a frame never opens. Scripts open no windows, show no dialogs (an
// alert is answered at once, a confirm and a prompt as cancelled) and every
// permission a page asks for is denied. Its console reaches the log a few
// short lines a minute; the rest is counted. A page out of sight is frozen, its
// scripts and timers stopped with its state kept, until it shows again.
//
// The engine does not tell a user's click from a script's `a.click()`, nor
// which link a click was on, nor whether the user could see it: the page's
// gesture scripts (PluginLinkGestureScripts) keep what the user's own presses and keys were
// on, in a world of scripts the page's scripts cannot change. The view reports
// the user's own click (a press and release of the primary button on one
// spot) or Return key; an address followed soon after is weighed against what
// those scripts kept, and only one followed to that very address opens. The
// context menu's "Open link" opens its link when the user's secondary press
// was on it. Keys that type, Return in a field, and clicks beside a link or
// into a field inside one open nothing.
class PluginWebPage : public QWebEnginePage {
    Q_OBJECT
public:
    static constexpr int userGestureLifetimeMs = 5000;
    // Links followed while the page is still being asked what the user's
    // click or key was on (a page that never answers opens none); more are
    // refused at once.
    static constexpr int maxWaitingLinks = 16;
    // Main-frame addresses weighed when followed, whose stopped load is still
    // to come; the oldest are forgotten past this many.
    static constexpr int maxWeighedLoads = 64;
    // Dialogs a page asks for are told in the log at most once in this long,
    // each line with how many the page asked for since the line before: a
    // burst once it has been quiet a moment, a flood once this long.
    static constexpr int dialogLogIntervalMs = 60000;
    static constexpr int dialogQuietMs = 1000;
    // The lines of the page's console the log takes a minute; the others are counted.
    static constexpr int consoleLinesPerMinute = 5;

    PluginWebPage(QWebEngineProfile* profile, LinkOpener links, QObject* parent = nullptr);
    ~PluginWebPage() override;

    // Loads the page's one address.
    void open(const QUrl& url);
    // The user clicked, or pressed Return or Enter, in the page just now.
    void noteUserGesture();
    // The context menu's ways to open a link open it outside, as weighed.
    void triggerAction(WebAction action, bool checked = false) override;

Q_SIGNALS:
    // An address the page followed without the user aiming at it was not opened.
    void linkRefused(const QUrl& url);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;
    void javaScriptAlert(const QUrl& securityOrigin, const QString& message) override;
    bool javaScriptConfirm(const QUrl& securityOrigin, const QString& message) override;
    bool javaScriptPrompt(const QUrl& securityOrigin, const QString& message, const QString& defaultValue,
                          QString* result) override;
    // Instead of the engine's own, which writes every line whole to the log.
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int lineNumber,
                                  const QString& sourceID) override;

private:
    void denyPermission(const QUrl& origin, Feature feature);
    bool isItsOwnAddress(const QUrl& url) const;
    void noteWeighed(const QUrl& url);
    void followLoad(const QWebEngineLoadingInfo& load);
    // Opens `url` when it is what the user's latest click or key was on.
    void weighLink(const QUrl& url);
    void weighWindow(const QUrl& url);
    // The link of the context menu the user chose "Open link" in.
    void weighContextLink();
    // Asks the page which link the user's latest press was on, for the links waiting.
    void askForArmedLink();
    // `armed` is the address the page's gesture script kept, or ""; `asked`
    // the number of links that waited when the question went out.
    void decideWaitingLinks(const QString& armed, qsizetype asked);
    void refuseLink(const QUrl& url);
    void noteDialog();
    void logDialogs();
    void followVisibility(bool visible);

    LinkOpener m_links;
    QUrl m_url;
    QDeadlineTimer m_gestureDeadline{0}; // from the user's latest click or key
    QList<QUrl> m_waitingLinks;          // asked about, in the order followed
    // The link the user aimed at, told by the page before the engine followed it.
    std::optional<QUrl> m_armedAhead;
    QDeadlineTimer m_armedAheadDeadline;
    QList<QUrl> m_weighedLoads;          // main-frame addresses weighed, oldest first
    PluginRefusalLog m_refusals;
    PluginRefusalLog m_console;
    QElapsedTimer m_dialogLogged;        // since the last log line of dialogs
    QElapsedTimer m_dialogsSince;        // since the first dialog not told yet
    QTimer m_dialogLog;
    qint64 m_dialogsUnlogged = 0;
    // Answers of the page can arrive while the engine tears the page down.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
