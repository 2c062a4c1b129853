#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

// What one GET brought back: the body and the HTTP status, or why there is
// none (refused, failed, timed out, too large).
struct CatalogResponse {
    QByteArray body;
    int status = 0;
    std::optional<QString> error;
};

// The network as the plug-in catalogue needs it: one GET of a URL. The answer
// arrives later on the GUI thread, never from inside get(), and every request
// is answered exactly once, a refused or timed-out one too. A body longer than
// `maxBytes` is an error.
class CatalogTransport {
public:
    using Completion = std::function<void(const CatalogResponse&)>;

    virtual ~CatalogTransport() = default;
    virtual void get(const QUrl& url, qint64 maxBytes, Completion done) = 0;

    // Why nothing may be fetched from `url`, or none. Only https, and plain
    // http to this machine alone (which tests serve).
    static std::optional<QString> refusal(const QUrl& url);
    // Whether a redirect from `from` may go on to `to`: never from https down
    // to http, and never where a fetch would be refused.
    static bool mayRedirect(const QUrl& from, const QUrl& to);
};
