#pragma once

#include "MirelNotes/Drawing/LinkOpener.h"

#include <QUrl>
#include <QWebEnginePage>

class QWebEngineProfile;

// A plug-in page that stays where it was put: the main frame loads its own
// address once and may move within that document; a link the user clicks
// opens outside (web and mail addresses only) while the page stays; scripts
// open no windows and every permission a page asks for is denied.
class PluginWebPage : public QWebEnginePage {
    Q_OBJECT
public:
    PluginWebPage(QWebEngineProfile* profile, LinkOpener links, QObject* parent = nullptr);

    // Loads the page's one address.
    void open(const QUrl& url);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;

private:
    void denyPermission(const QUrl& origin, Feature feature);

    LinkOpener m_links;
    QUrl m_url;
    bool m_loading = false;
};
