/*
 * Answers the web engine's requests for a private scheme from two sources: pages held in memory by
 * path, and files under the database's root folder. requestStarted() tries the memory pages first
 * and otherwise hands the path to a pool thread, where readServed() checks and reads the file. The
 * result comes back through a future to replyWith(), so the pool thread does not touch the job.
 * Until setDatabase() has been given a database, requests for files fail.
 */
#include "PluginPageSchemeHandler.h"

#include "MirelNotesCore/Database/MarkdownDB.h"
#include "MirelNotesCore/Notes/RegularFileBytes.h"
#include "MirelNotesCore/Platform/AppLogger.h"
#include "MirelNotesCore/Platform/PathGuard.h"

#include <QBuffer>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QMimeDatabase>
#include <QPromise>
#include <QThreadPool>
#include <QWebEngineUrlRequestJob>

#include <memory>

namespace {

const QString inlinePrefix = QStringLiteral("/__inline__/");

QUrl pageSchemeUrl(const QString& path)
{
    QUrl url;
    url.setScheme(QString::fromLatin1(PluginPageSchemeHandler::schemeName));
    url.setHost(QStringLiteral("vault"));
    // setPath() takes decoded text by default, so a '?' or '#' in a file name stays part of the
    // path, and url.path() in requestStarted() gives it back unchanged.
    url.setPath(path);
    return url;
}

void logTooLarge(const QString& file)
{
    AppLogger::log(QStringLiteral("A plug-in page's file was not served, it is larger than %1 bytes: %2")
                       .arg(PluginPageSchemeHandler::maxServedBytes)
                       .arg(file),
                   QStringLiteral("plugins"), LogEntry::Level::warning);
}

} // namespace

PluginPageSchemeHandler::PluginPageSchemeHandler(QObject* parent)
    : QWebEngineUrlSchemeHandler(parent)
{
}

QUrl PluginPageSchemeHandler::addInlinePage(const QString& html)
{
    // The counter only grows, so a removed page's address is not given to a later one. The first
    // page is "/__inline__/1.html".
    const QString path = inlinePrefix + QString::number(++m_nextInline) + QStringLiteral(".html");
    m_inlinePages.insert(path, html);
    return pageSchemeUrl(path);
}

void PluginPageSchemeHandler::removeInlinePage(const QUrl& url)
{
    m_inlinePages.remove(url.path());
}

std::optional<QUrl> PluginPageSchemeHandler::vaultUrl(const QString& relative)
{
    // Checked against a stand-in root: the shape of the path alone decides.
    if (!servedFile(QStringLiteral("/"), relative))
        return std::nullopt;
    return pageSchemeUrl(u'/' + relative);
}

std::optional<QString> PluginPageSchemeHandler::servedFile(const QString& root, const QString& relative)
{
    // For "img/a.png" the name is "a.png" and the folder "img". Without a slash lastIndexOf()
    // gives -1, so the whole text is the name and the folder is the root itself.
    const qsizetype slash = relative.lastIndexOf(u'/');
    const QString name = relative.mid(slash + 1);
    if (!PathGuard::isPlainName(name) || name.startsWith(u'.'))
        return std::nullopt;
    const std::optional<QString> folder = PathGuard::resolveFolder(root, slash < 0 ? QString() : relative.left(slash));
    if (!folder)
        return std::nullopt;
    const QString file = *folder + u'/' + name;
    if (!PathGuard::isInside(root, file))
        return std::nullopt;
    return file;
}

void PluginPageSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job)
{
    const QUrl url = job->requestUrl();
    if (url.host() != u"vault" || job->requestMethod() != "GET") {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    if (const std::optional<QByteArray> page = inlinePage(url.path())) {
        replyWith(job, {*page, "text/html"});
        return;
    }
    if (!m_db) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    QString relative = url.path();
    // Both "/img/a.png" and "/__inline__/img/a.png" become "img/a.png"; the second is what the
    // link "img/a.png" in an inline page resolves to.
    relative = relative.startsWith(inlinePrefix) ? relative.mid(inlinePrefix.size()) : relative.mid(1);
    // The job, the watcher's parent, may be cancelled meanwhile: then nothing is delivered.
    auto promise = std::make_shared<QPromise<Served>>();
    auto* watcher = new QFutureWatcher<Served>(job);
    // Connected before setFuture(), so that a quick read cannot finish unnoticed.
    connect(watcher, &QFutureWatcherBase::finished, job, [job, watcher] { replyWith(job, watcher->result()); });
    watcher->setFuture(promise->future());
    // The root is taken from the database here, and the pool thread works on copies. It shares the
    // promise, so a read whose job is gone can still finish without touching freed memory.
    QThreadPool::globalInstance()->start([promise, root = m_db->primaryRoot().toLocalFile(), relative] {
        promise->start();
        promise->addResult(readServed(root, relative));
        promise->finish();
    });
}

PluginPageSchemeHandler::Served PluginPageSchemeHandler::readServed(const QString& root, const QString& relative)
{
    const std::optional<QString> file = servedFile(root, relative);
    if (!file)
        return {};
    if (QFileInfo(*file).size() > maxServedBytes) {
        logTooLarge(*file);
        return {};
    }
    // The path is checked again on the descriptor read from: a link swapped
    // in along it since servedFile() looked cannot lead the read out.
    std::optional<QByteArray> bytes = RegularFileBytes::readInside({root}, *file, maxServedBytes + 1);
    // The read's limit is one byte above the 67108864 allowed, so that a file which grew after the
    // size check can be told from one that just fits.
    if (bytes && bytes->size() > maxServedBytes) {
        logTooLarge(*file);
        return {};
    }
    return {std::move(bytes), QMimeDatabase().mimeTypeForFile(*file, QMimeDatabase::MatchExtension).name().toUtf8()};
}

void PluginPageSchemeHandler::replyWith(QWebEngineUrlRequestJob* job, const Served& served)
{
    if (!served.bytes) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    // The job owns the buffer, which has to stay alive while the engine reads from it.
    auto* buffer = new QBuffer(job);
    buffer->setData(*served.bytes);
    job->reply(served.mime, buffer);
}

std::optional<QByteArray> PluginPageSchemeHandler::inlinePage(const QString& path) const
{
    const auto found = m_inlinePages.constFind(path);
    if (found == m_inlinePages.constEnd())
        return std::nullopt;
    return found->toUtf8();
}
