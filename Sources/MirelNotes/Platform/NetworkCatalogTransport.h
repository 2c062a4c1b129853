#pragma once

#include "MirelNotesCore/Plugins/CatalogTransport.h"

#include <QNetworkAccessManager>
#include <QObject>

// The plug-in catalogue's GETs over the network. A refused address, a
// redirect that leaves https, a transfer that stalls past the time-out and a
// body past the cap all end as an error; the cap is checked while the body
// arrives, so an endless one is cut off early.
class NetworkCatalogTransport final : public QObject, public CatalogTransport {
    Q_OBJECT

public:
    static constexpr int defaultTransferTimeoutMs = 30'000;

    explicit NetworkCatalogTransport(int transferTimeoutMs = defaultTransferTimeoutMs, QObject* parent = nullptr);

    void get(const QUrl& url, qint64 maxBytes, Completion done) override;

private:
    QNetworkAccessManager m_network;
    int m_transferTimeoutMs;
};
