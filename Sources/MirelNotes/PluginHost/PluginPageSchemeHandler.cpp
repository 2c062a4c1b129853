#include "PluginPageSchemeHandler.h"

#include "MirelNotesCore/Database/MarkdownDB.h"
#include "MirelNotesCore/Notes/RegularFileBytes.h"
#include "MirelNotesCore/Platform/PathGuard.h"

#include <QBuffer>
#include <QMimeDatabase>
#include <QWebEngineUrlRequestJob>

namespace {

const QString inlinePrefix = QStringLiteral("/__inline__/");

QUrl pageSchemeUrl(const QString& path)
{
    QUrl url;
    url.setScheme(QString::fromLatin1(PluginPageSchemeHandler::schemeName));
    url.setHost(QStringLiteral("vault"));
    url.setPath(path);
    return url;
}

} // namespace

PluginPageSchemeHandler::PluginPageSchemeHandler(QObject* parent)
    : QWebEngineUrlSchemeHandler(parent)
{
}

QUrl PluginPageSchemeHandler::addInlinePage(const QString& html)
{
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
    std::optional<QByteArray> bytes = inlinePage(url.path());
    QByteArray mime = "text/html";
    if (!bytes && m_db) {
        QString relative = url.path();
        relative = relative.startsWith(inlinePrefix) ? relative.mid(inlinePrefix.size()) : relative.mid(1);
        const QString root = m_db->primaryRoot().toLocalFile();
        if (const std::optional<QString> file = servedFile(root, relative)) {
            bytes = RegularFileBytes::read(*file);
            mime = QMimeDatabase().mimeTypeForFile(*file, QMimeDatabase::MatchExtension).name().toUtf8();
        }
    }
    if (!bytes) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    auto* buffer = new QBuffer(job);
    buffer->setData(*bytes);
    job->reply(mime, buffer);
}

std::optional<QByteArray> PluginPageSchemeHandler::inlinePage(const QString& path) const
{
    const auto found = m_inlinePages.constFind(path);
    if (found == m_inlinePages.constEnd())
        return std::nullopt;
    return found->toUtf8();
}
