#pragma once

#include <QHash>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWebEngineUrlSchemeHandler>

#include <optional>

#include "MirelNotesCore/Database/MarkdownDB.h"

// Serves web-view plug-in pages from the private scheme, read-only:
// "mirel-page://vault/<path>" is a file under the database's primary root
// (hidden folders and files, "..", and links leading out are refused), and
// "mirel-page://vault/__inline__/<n>.html" a page made from a plug-in's
// markup. Other paths under "__inline__/" are the root's own, so that the
// markup's relative links resolve inside the vault. Files are checked and
// read off the window's thread, and one larger than `maxServedBytes` (or no
// regular file: a pipe, a device) fails the request, which the page sees as
// a load error.
class PluginPageSchemeHandler : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
public:
    static constexpr char schemeName[] = "mirel-page";
    static constexpr qint64 maxServedBytes = qint64(64) * 1024 * 1024;

    explicit PluginPageSchemeHandler(QObject* parent = nullptr);

    void setDatabase(MarkdownDB* db) { m_db = db; }

    // The address of a page made from markup; served until removed.
    QUrl addInlinePage(const QString& html);
    void removeInlinePage(const QUrl& url);

    // The address of a file path relative to the primary root; none when the
    // path could never be served.
    static std::optional<QUrl> vaultUrl(const QString& relative);
    // The file a path under `root` names, when it may be served.
    static std::optional<QString> servedFile(const QString& root, const QString& relative);

    void requestStarted(QWebEngineUrlRequestJob* job) override;

    // A file's bytes and type; no bytes when it is not served.
    struct Served {
        std::optional<QByteArray> bytes;
        QByteArray mime;
    };
    // What a request for the path under `root` is answered with: no byte of
    // a file outside the root, even while links along the path change.
    // Thread-safe: touches nothing but its arguments and the file.
    static Served readServed(const QString& root, const QString& relative);

private:
    std::optional<QByteArray> inlinePage(const QString& path) const;
    static void replyWith(QWebEngineUrlRequestJob* job, const Served& served);

    QPointer<MarkdownDB> m_db;
    QHash<QString, QString> m_inlinePages; // by path, "/__inline__/<n>.html"
    int m_nextInline = 0;
};
