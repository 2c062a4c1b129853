#include "TabAddress.h"

#include "FileNode.h"

#include <QDir>
#include <QFileInfo>
#include <QUrlQuery>

namespace {

const QString nameItem = QStringLiteral("name");

QString pluginAddressStart()
{
    return TabAddress::pluginScheme() + QStringLiteral("://");
}

// True when QUrl keeps the identifier unchanged as a host.
bool keepsAsHost(const QString& identifier)
{
    QUrl probe;
    probe.setScheme(TabAddress::pluginScheme());
    probe.setHost(identifier, QUrl::StrictMode);
    return probe.isValid() && probe.host(QUrl::FullyEncoded) == identifier;
}

} // namespace

namespace TabAddress {

QString pluginScheme()
{
    return QStringLiteral("mirelplugin");
}

bool isPluginTab(const QUrl& url)
{
    return url.scheme() == pluginScheme();
}

QUrl pluginURL(const QString& identifier, const QString& name)
{
    QUrl url;
    url.setScheme(pluginScheme());
    if (!identifier.isEmpty() && keepsAsHost(identifier)) {
        url.setHost(identifier);
    } else {
        url.setAuthority(QStringLiteral(""));
        // Encoded whole, so a "/" in the identifier cannot start a second segment.
        url.setPath(u'/' + QString::fromLatin1(QUrl::toPercentEncoding(identifier)), QUrl::StrictMode);
    }
    QUrlQuery query;
    query.addQueryItem(nameItem, QString::fromLatin1(QUrl::toPercentEncoding(name)));
    url.setQuery(query);
    return url;
}

std::optional<QString> pluginID(const QUrl& url)
{
    if (!isPluginTab(url))
        return std::nullopt;
    if (const QString host = url.host(); !host.isEmpty())
        return host;
    const QString path = url.path(QUrl::FullyEncoded);
    if (!path.startsWith(u'/') || path.size() < 2 || path.indexOf(u'/', 1) >= 0)
        return std::nullopt;
    return QUrl::fromPercentEncoding(path.mid(1).toUtf8());
}

std::optional<QUrl> restoreTabURL(const QString& text)
{
    if (text.startsWith(pluginAddressStart())) {
        const QUrl url(text, QUrl::StrictMode);
        return url.isValid() ? std::optional(url) : std::nullopt;
    }
    if (!QDir::isAbsolutePath(text) || !QFileInfo::exists(text))
        return std::nullopt;
    return fileUrl(text);
}

QString savedText(const QUrl& url)
{
    return isPluginTab(url) ? url.toString(QUrl::FullyEncoded) : url.path(QUrl::FullyDecoded);
}

QString tabName(const QUrl& url)
{
    if (!isPluginTab(url))
        return QFileInfo(url.path(QUrl::FullyDecoded)).completeBaseName();
    const QList<std::pair<QString, QString>> items = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
    for (const auto& [key, value] : items) {
        if (key == nameItem && !value.isEmpty())
            return value;
    }
    if (const QString host = url.host(); !host.isEmpty())
        return host;
    return QUrl::fromPercentEncoding(url.path(QUrl::FullyEncoded).section(u'/', -1).toUtf8());
}

} // namespace TabAddress
