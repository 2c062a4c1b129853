#pragma once

#include <QUrl>
#include <QWebEngineUrlRequestInterceptor>

// Keeps plug-in pages off the network and the file system: only the private
// page scheme, "data:" and "blob:" requests pass; every other one (http,
// https, ws, wss, ftp, file, …) is blocked, so no note leaves the machine.
class PluginRequestInterceptor : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT
public:
    explicit PluginRequestInterceptor(QObject* parent = nullptr);

    static bool allows(const QUrl& url);

    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

Q_SIGNALS:
    void blocked(const QUrl& url);
};
