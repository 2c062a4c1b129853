#include "TabAddress.h"

#include "FileNode.h"

#include "MirelNotesCore/Platform/AppLogger.h"
#include "MirelNotesCore/Platform/PathGuard.h"

#include <QDir>
#include <QFileInfo>
#include <QUrlQuery>

#include <algorithm>

namespace {

const QString nameItem = QStringLiteral("name");

QString pluginAddressStart()
{
    return TabAddress::pluginScheme() + QStringLiteral("://");
}

// True when the identifier, written as the host, is read back as exactly that
// host: lower case, no escapes, no port, user or IPv6 form.
bool keepsAsHost(const QString& identifier)
{
    const QUrl probe(pluginAddressStart() + identifier, QUrl::StrictMode);
    return probe.isValid() && probe.host(QUrl::FullyEncoded) == identifier && probe.port() < 0
        && probe.userInfo().isEmpty() && probe.path().isEmpty() && !probe.hasQuery() && !probe.hasFragment();
}

bool isInsideAny(const QStringList& roots, const QString& path)
{
    return std::any_of(roots.cbegin(), roots.cend(), [&path](const QString& root) {
        return !root.isEmpty() && PathGuard::isInside(root, path, true);
    });
}

QString encoded(const QString& text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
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

// Parsed from its text, as a saved address is, so that the address restored
// from what is saved equals the one built here (QUrl keeps escaped and plain
// forms of some characters apart).
QUrl pluginURL(const QString& identifier, const QString& name)
{
    // Encoded whole, so a "/" in the identifier cannot start a second segment.
    const QString place = !identifier.isEmpty() && keepsAsHost(identifier) ? identifier : u'/' + encoded(identifier);
    return QUrl(pluginAddressStart() + place + u'?' + nameItem + u'=' + encoded(name), QUrl::StrictMode);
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

std::optional<QUrl> savedTabURL(const QString& text)
{
    if (text.startsWith(pluginAddressStart())) {
        const QUrl url(text, QUrl::StrictMode);
        return url.isValid() ? std::optional(url) : std::nullopt;
    }
    // No path holds a NUL; the file system would read a shorter one.
    if (!QDir::isAbsolutePath(text) || text.contains(QChar(0)) || !QFileInfo::exists(text))
        return std::nullopt;
    return fileUrl(text);
}

std::optional<QUrl> restoreTabURL(const QString& text, const QStringList& allowedRoots)
{
    std::optional<QUrl> url = savedTabURL(text);
    if (!url || isPluginTab(*url) || isInsideAny(allowedRoots, text))
        return url;
    AppLogger::log(QStringLiteral("Dropped a stored tab outside the vault and the file trees: ") + text,
                   QStringLiteral("fileIO"), LogEntry::Level::warning);
    return std::nullopt;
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
