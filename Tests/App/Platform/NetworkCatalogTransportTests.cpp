/*
 * Fetches from a small HTTP server in the same process and checks what the transport reports for
 * answers, refusals, redirects, silence and bodies over the limit. CatalogTestServer picks its
 * behaviour by the request path, and fetch() turns the callback of the transport into a return
 * value by running the event loop. Server and transport share that loop, so neither makes progress
 * unless a test waits in it.
 */
#include "MirelNotes/Platform/NetworkCatalogTransport.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <map>

namespace {

// A loopback HTTP server with one answer per path. "/endless" streams a body
// without end until the client hangs up; "/silent" never answers.
class CatalogTestServer : public QObject {
public:
    // Without a port argument the system picks a free one, which url() then reads back. The socket
    // is the context of its own readyRead connection, so that connection ends with the socket.
    CatalogTestServer()
    {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(*socket); });
        });
    }

    QString url(const QString& path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
    }

    qint64 endlessBytesSent = 0;
    bool endlessClosedByClient = false;

private:
    void answer(QTcpSocket& socket)
    {
        // A request may arrive in several pieces. They are collected per socket until the blank
        // line that ends the headers.
        m_requests[&socket] += socket.readAll();
        if (!m_requests[&socket].contains("\r\n\r\n"))
            return;
        // The second word of the request line: "GET /ok HTTP/1.1" gives "/ok".
        const QByteArray path = m_requests[&socket].split(' ').value(1);
        m_requests.erase(&socket); // a kept-alive connection brings the next request afresh
        if (path == "/ok")
            socket.write("HTTP/1.1 200 OK\r\nContent-Length: 5\r\nConnection: close\r\n\r\nhello");
        else if (path == "/missing")
            socket.write("HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\nConnection: close\r\n\r\nnope");
        else if (path == "/downgrade")
            socket.write("HTTP/1.1 302 Found\r\nLocation: http://example.org/plugin.md\r\nContent-Length: 0\r\n\r\n");
        else if (path == "/endless")
            streamEndlessly(socket);
        // "/silent": nothing, ever.
    }

    // The response has no Content-Length, so only the end of the connection would end the body.
    // The timer belongs to the socket and stops with it.
    void streamEndlessly(QTcpSocket& socket)
    {
        socket.write("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
        auto* pump = new QTimer(&socket);
        connect(pump, &QTimer::timeout, &socket, [this, &socket] {
            // Refills only while less than 256 KB is waiting, so under 320 KB is ever queued and a
            // slow client cannot make the buffer grow. The counter holds bytes handed to the
            // socket, not bytes the client has read.
            if (socket.bytesToWrite() < 256 * 1024)
                endlessBytesSent += socket.write(QByteArray(64 * 1024, 'x'));
        });
        connect(&socket, &QTcpSocket::disconnected, this, [this] { endlessClosedByClient = true; });
        pump->start(1);
    }

    QTcpServer m_server;
    std::map<QTcpSocket*, QByteArray> m_requests;
};

struct Answer {
    bool arrived = false;
    CatalogResponse response;
};

// The answer must come later from the event loop, not during get(). If none comes within 20
// seconds, the test is marked as failed and an Answer with arrived still false is returned.
Answer fetch(NetworkCatalogTransport& transport, const QString& url, qint64 maxBytes = 1024)
{
    Answer answer;
    transport.get(QUrl(url), maxBytes, [&answer](const CatalogResponse& response) {
        answer.response = response;
        answer.arrived = true;
    });
    EXPECT_FALSE(answer.arrived) << "answered from inside get()";
    if (!QTest::qWaitFor([&answer] { return answer.arrived; }, 20'000))
        ADD_FAILURE() << "no answer for " << url.toStdString();
    return answer;
}

} // namespace

TEST(NetworkCatalogTransport, AnAnswerCarriesItsStatusAndBody)
{
    CatalogTestServer server;
    NetworkCatalogTransport transport;
    const Answer found = fetch(transport, server.url(QStringLiteral("/ok")));
    EXPECT_EQ(found.response.error, std::nullopt);
    EXPECT_EQ(found.response.status, 200);
    EXPECT_EQ(found.response.body, "hello");

    const Answer missing = fetch(transport, server.url(QStringLiteral("/missing")));
    EXPECT_EQ(missing.response.error, std::nullopt) << "an answer, not a failure: the catalogue decides";
    EXPECT_EQ(missing.response.status, 404);
}

TEST(NetworkCatalogTransport, RefusalsRedirectsTimeOutsAndOversizeBodiesAreErrors)
{
    CatalogTestServer server;
    NetworkCatalogTransport transport(300);

    // Plain http to another host is refused, while the http addresses of the loopback server in
    // this test are accepted.
    const Answer refused = fetch(transport, QStringLiteral("http://example.org/registry.json"));
    ASSERT_TRUE(refused.response.error);
    EXPECT_TRUE(refused.response.error->startsWith(QStringLiteral("Only https addresses are allowed")));

    // The first address is allowed, but its redirect leads to plain http on another host. The
    // error names that target.
    const Answer downgrade = fetch(transport, server.url(QStringLiteral("/downgrade")));
    ASSERT_TRUE(downgrade.response.error);
    EXPECT_EQ(*downgrade.response.error, QStringLiteral("Refused a redirect to http://example.org/plugin.md"));

    const Answer silent = fetch(transport, server.url(QStringLiteral("/silent")));
    ASSERT_TRUE(silent.response.error);
    EXPECT_EQ(*silent.response.error, QStringLiteral("The server did not answer in time"));

    // The limit of 100 * 1024 is the 102400 of the message below.
    const Answer endless = fetch(transport, server.url(QStringLiteral("/endless")), 100 * 1024);
    ASSERT_TRUE(endless.response.error);
    EXPECT_EQ(*endless.response.error, QStringLiteral("The answer is larger than 102400 bytes"));
    // The part that arrived before the limit was passed is not handed over.
    EXPECT_TRUE(endless.response.body.isEmpty());
    // The server learns of the hang-up through its own socket, which can be after the client has
    // its answer, hence the wait.
    EXPECT_TRUE(QTest::qWaitFor([&server] { return server.endlessClosedByClient; }, 10'000))
        << "the transfer was cut off, not read to its end";
    EXPECT_LT(server.endlessBytesSent, 64 * 1024 * 1024);
}
