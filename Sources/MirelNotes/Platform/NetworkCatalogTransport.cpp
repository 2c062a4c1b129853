#include "NetworkCatalogTransport.h"

#include <QNetworkReply>
#include <QNetworkRequest>

#include <memory>
#include <utility>

namespace {

constexpr int maxCatalogRedirects = 5;

// What one request knows beyond its reply: the answer to give and why it was
// cut off, when it was.
struct CatalogRequestState {
    CatalogTransport::Completion done;
    qint64 maxBytes = 0;
    std::optional<QString> failure;
};

void stopReply(QNetworkReply* reply, CatalogRequestState& state, const QString& why)
{
    if (!state.failure)
        state.failure = why;
    reply->abort();
}

CatalogResponse responseOf(QNetworkReply& reply, const CatalogRequestState& state)
{
    CatalogResponse response;
    if (state.failure) {
        response.error = state.failure;
        return response;
    }
    // An answer with a status (say 404) is delivered as one; only a request
    // that got none is an error.
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QNetworkReply::NetworkError error = reply.error();
    if (status > 0 && (error == QNetworkReply::NoError || error >= QNetworkReply::ContentAccessDenied)) {
        response.status = status;
        response.body = reply.readAll();
    } else if (error == QNetworkReply::OperationCanceledError) {
        response.error = QStringLiteral("The server did not answer in time");
    } else {
        response.error = reply.errorString();
    }
    return response;
}

} // namespace

NetworkCatalogTransport::NetworkCatalogTransport(int transferTimeoutMs, QObject* parent)
    : QObject(parent)
    , m_transferTimeoutMs(transferTimeoutMs)
{
}

void NetworkCatalogTransport::get(const QUrl& url, qint64 maxBytes, Completion done)
{
    if (const std::optional<QString> refused = refusal(url)) {
        QMetaObject::invokeMethod(this, [done = std::move(done), text = *refused] { done({{}, 0, text}); },
                                  Qt::QueuedConnection);
        return;
    }
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(maxCatalogRedirects);
    request.setTransferTimeout(m_transferTimeoutMs);
    QNetworkReply* reply = m_network.get(request);
    const auto state = std::make_shared<CatalogRequestState>(CatalogRequestState{std::move(done), maxBytes, {}});
    connect(reply, &QNetworkReply::redirected, reply, [reply, state](const QUrl& target) {
        if (mayRedirect(reply->url(), target))
            emit reply->redirectAllowed();
        else
            stopReply(reply, *state, QStringLiteral("Refused a redirect to %1").arg(target.toString()));
    });
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply, state](qint64 received, qint64 total) {
        if (received > state->maxBytes || total > state->maxBytes)
            stopReply(reply, *state, QStringLiteral("The answer is larger than %1 bytes").arg(state->maxBytes));
    });
    // An abort inside the redirect check finishes the reply at once, and Qt
    // may report the end a second time: the caller hears of it once.
    connect(reply, &QNetworkReply::finished, reply, [reply, state] {
        reply->deleteLater();
        if (const Completion answer = std::exchange(state->done, nullptr))
            answer(responseOf(*reply, *state));
    });
}
