#pragma once

#include "MirelNotes/Drawing/LinkOpener.h"

#include <QDeadlineTimer>
#include <QList>
#include <QPointF>
#include <QUrl>
#include <QWebEnginePage>

#include <memory>
#include <optional>

class QWebEngineProfile;

// A plug-in page that stays where it was put: the main frame loads its own
// address once and may move within that document; a link the user clicks
// opens outside (web and mail addresses only) while the page stays; scripts
// open no windows and every permission a page asks for is denied.
//
// The engine does not tell a user's click from a script's `a.click()`, nor
// which link a click was on: the view reports the user's own click (a press
// and release of the primary button on one spot) or Return key, the page is
// asked, in a world of scripts of its own that the page's scripts cannot
// change, which link lies under that spot or has the focus, and only a link
// followed to that very address opens, once per click or key. Keys that type
// and clicks beside a link open nothing.
class PluginWebPage : public QWebEnginePage {
    Q_OBJECT
public:
    static constexpr int userGestureLifetimeMs = 5000;
    // Links followed while the page is still being asked which link the
    // user's click was on (a page that never answers opens none); more are
    // refused at once.
    static constexpr int maxWaitingLinks = 16;

    PluginWebPage(QWebEngineProfile* profile, LinkOpener links, QObject* parent = nullptr);

    // Loads the page's one address.
    void open(const QUrl& url);
    // The user clicked, just now, at `point` (in the view's own pixels).
    void noteUserClick(QPointF point);
    // The user pressed Return or Enter in the page, just now.
    void noteUserKey();

Q_SIGNALS:
    // A link the page followed without the user was not opened.
    void linkRefused(const QUrl& url);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;

private:
    void denyPermission(const QUrl& origin, Feature feature);
    // Asks the page which link `script` finds; that link may open.
    void armLink(const QString& script);
    void linkFound(quint64 gesture, const QVariant& href);
    void followLink(const QUrl& url);
    bool takeArmedLink(const QUrl& url);
    void refuseLink(const QUrl& url);

    LinkOpener m_links;
    QUrl m_url;
    bool m_loading = false;
    quint64 m_gesture = 0;           // the user's latest click or key
    bool m_asking = false;           // the page has not yet said which link it was on
    std::optional<QUrl> m_armedLink; // what the latest gesture may open, once
    QDeadlineTimer m_gestureDeadline; // from the page's answer
    QList<QUrl> m_waitingLinks;
    // Answers of the page can arrive while the engine tears the page down.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
