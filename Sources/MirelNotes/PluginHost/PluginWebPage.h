#pragma once

#include "MirelNotes/Drawing/LinkOpener.h"

#include "PluginLinkGestureScripts.h"
#include "PluginLinkQuestion.h"
#include "PluginRefusalLog.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QList>
#include <QPointer>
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
// opens outside, through the link opener, only once the user has answered
// "Open" to the application's own question (PluginLinkQuestion) showing that
// whole address, and only when it is the link the user's own click or key in
// the page was on; every other is refused and logged, bounded. One question
// at a time: a link the page follows while one is up is refused and counted.
// What the page paints is not weighed: a page draws every frame as it likes,
// and no script can judge what the user saw; the question is drawn by the
// application, where the page cannot reach. The engine itself hands no
// address to the desktop: it refuses the schemes it does not load (mail,
// ssh, tel, …) outright, and of those only the main frame's refused loads are
// weighed here, so such a link inside a frame never opens. Scripts open no
// windows, show no dialogs (an alert is answered at once, a confirm and a
// prompt as cancelled) and every permission a page asks for is denied. Its
// console is counted in the page: a few lines a minute cross to the
// application, with one line that says how many were held back, and of those
// the log takes a few short lines a minute. A page out of sight is frozen,
// its scripts and timers stopped with its state kept, until it shows again.
//
// The engine does not tell a user's click from a script's `a.click()`, nor
// which link a click was on: the page's gesture scripts
// (PluginLinkGestureScripts) keep what the user's own presses and keys were
// on, in a world of scripts the page's scripts cannot change. The view reports
// the user's own click (a press and release of the primary button on one
// spot) or Return key; an address followed soon after is weighed against what
// those scripts kept, and only one followed to that very address is asked
// about. The context menu's "Open link" asks about its link when the user's
// secondary press was on it. Keys that type, Return in a field, and clicks
// into a field ask nothing.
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
    // The lines of the page's console that cross to the application a
    // minute, in each frame, and that the log takes; the others are counted.
    static constexpr int consoleLinesPerMinute = 5;

    // `pluginName` is what the question before a link calls the page's plug-in.
    PluginWebPage(QWebEngineProfile* profile, LinkOpener links, QString pluginName, QObject* parent = nullptr);
    ~PluginWebPage() override;

    // Loads the page's one address.
    void open(const QUrl& url);
    // The user clicked, or pressed Return or Enter, in the page just now.
    void noteUserGesture();
    // The context menu's ways to open a link open it outside, as weighed.
    void triggerAction(WebAction action, bool checked = false) override;

    // The question up now, if any.
    PluginLinkQuestion* question() const { return m_question; }
    // The messages of the page's console that crossed to the application,
    // its lines and its counts of those it held back.
    qint64 consoleMessagesReceived() const { return m_consoleMessages; }
    // The lines the page wrote to its console, as far as the application was told.
    qint64 consoleLinesTold() const { return m_consoleLines; }

Q_SIGNALS:
    // An address the page followed without the user aiming at it, or while
    // a question was up, was not opened.
    void linkRefused(const QUrl& url);
    // The user is asked whether `url` opens.
    void linkAsked(const QUrl& url);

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
    // `armed` is what the page's gesture script kept, its address or ""; `asked`
    // the number of links that waited when the question went out.
    void decideWaitingLinks(const PluginLinkGestureScripts::Aim& armed, qsizetype asked);
    void refuseLink(const QUrl& url);
    // Puts the question for `url` up, unless one is up already.
    void ask(const QUrl& url);
    void noteDialog();
    void logDialogs();
    void followVisibility(bool visible);

    LinkOpener m_links;
    QString m_pluginName;
    QPointer<PluginLinkQuestion> m_question;
    // What the page's console counter starts its line of held-back lines
    // with: no script of the page knows it.
    QString m_consoleCountTag;
    qint64 m_consoleMessages = 0;
    qint64 m_consoleLines = 0;
    QUrl m_url;
    QDeadlineTimer m_gestureDeadline{0}; // from the user's latest click or key
    // A link followed, and when it reached the application, by the clock
    // the page's gesture scripts read.
    struct WaitingLink {
        QUrl url;
        qint64 arrivedAtMs;
    };
    QList<WaitingLink> m_waitingLinks;   // asked about, in the order followed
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
