#include "CatalogTransport.h"

#include <QRegularExpression>

namespace {

bool isLoopbackHost(const QString& host)
{
    static const QRegularExpression loopbackV4(
        QRegularExpression::anchoredPattern(QStringLiteral("127(\\.[0-9]{1,3}){3}")));
    return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 || host == QLatin1String("::1")
        || loopbackV4.match(host).hasMatch();
}

} // namespace

std::optional<QString> CatalogTransport::refusal(const QUrl& url)
{
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        return QStringLiteral("Invalid address: %1").arg(url.toString());
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https") || (scheme == QLatin1String("http") && isLoopbackHost(url.host())))
        return std::nullopt;
    return QStringLiteral("Only https addresses are allowed: %1").arg(url.toString());
}

bool CatalogTransport::mayRedirect(const QUrl& from, const QUrl& to)
{
    if (refusal(to))
        return false;
    return !(from.scheme().toLower() == QLatin1String("https") && to.scheme().toLower() != QLatin1String("https"));
}
