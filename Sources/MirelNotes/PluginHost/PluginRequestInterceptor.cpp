/*
 * Judges each request by its URL's scheme alone: an allowed one returns untouched, any other is
 * blocked, logged and then announced through blocked().
 */
#include "PluginRequestInterceptor.h"

#include "PluginPageSchemeHandler.h"

#include "MirelNotesCore/Platform/AppLogger.h"
#include "MirelNotesCore/Platform/LogLine.h"

PluginRequestInterceptor::PluginRequestInterceptor(QObject* parent)
    : QWebEngineUrlRequestInterceptor(parent)
{
}

bool PluginRequestInterceptor::allows(const QUrl& url)
{
    // QUrl keeps the scheme in lower case, so a plain comparison also matches an address written
    // "DATA:".
    const QString scheme = url.scheme();
    return scheme == QLatin1String(PluginPageSchemeHandler::schemeName) || scheme == u"data" || scheme == u"blob";
}

void PluginRequestInterceptor::interceptRequest(QWebEngineUrlRequestInfo& info)
{
    if (allows(info.requestUrl()))
        return;
    info.block(true);
    AppLogger::logCounted(QStringLiteral("A plug-in page's request was blocked: %1").arg(LogLine::address(info.requestUrl())),
                          QStringLiteral("plugins"), LogEntry::Level::info);
    Q_EMIT blocked(info.requestUrl());
}
