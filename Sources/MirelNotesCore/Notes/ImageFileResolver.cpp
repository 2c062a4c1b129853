/*
 * Tries the places an image name may point to, one after another, until a file is accepted. The
 * lookups in the index, beside the note and from a file URL only build a path; accept alone turns
 * it into an ImageFile, so a new lookup must end there too. A refused candidate counts as not
 * found: when the index leads to a file that is too large, one beside the note can still be taken.
 * Without roots every name is refused.
 */
#include "ImageFileResolver.h"

#include "MirelNotesCore/Notes/FileKind.h"
#include "MirelNotesCore/Notes/FileNode.h"
#include "MirelNotesCore/Platform/PathGuard.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

std::optional<ImageFile> ImageFile::stat(const QString& path)
{
    const QFileInfo info(path);
    // isFile is true for regular files only: devices, FIFOs and sockets are
    // "sequential" to Qt.
    if (!info.isFile())
        return std::nullopt;
    return ImageFile{fileUrl(path), QDir::cleanPath(info.absoluteFilePath()), info.lastModified(), info.size()};
}

ImageFileResolver::ImageFileResolver(const QHash<QString, QUrl>* index, std::optional<QUrl> documentURL,
                                     QStringList roots)
    : m_index(index)
    , m_documentURL(std::move(documentURL))
{
    for (const QString& root : roots) {
        // Relative roots are dropped, as accept takes absolute paths only; "/vault/../notes/" is
        // kept as "/notes".
        if (root.startsWith(u'/'))
            m_roots.append(QDir::cleanPath(root));
    }
}

QStringList ImageFileResolver::rootsFor(const QUrl& vaultURL, const QList<FileTreeConfig>& trees)
{
    QStringList roots;
    if (vaultURL.isLocalFile())
        roots.append(vaultURL.toLocalFile());
    for (const FileTreeConfig& tree : trees) {
        if (QDir::isAbsolutePath(tree.rootPath))
            roots.append(tree.rootPath);
    }
    return roots;
}

bool ImageFileResolver::isInsideARoot(const QString& path) const
{
    return std::any_of(m_roots.begin(), m_roots.end(),
                       [&](const QString& root) { return PathGuard::isInside(root, path); });
}

// The cheap checks first: the suffix needs no system call, the roots need the
// links along the path, the type and size one stat.
std::optional<ImageFile> ImageFileResolver::accept(const QString& path) const
{
    if (!path.startsWith(u'/') || path.contains(QChar(0)))
        return std::nullopt;
    const QString clean = QDir::cleanPath(path);
    // The suffix is read after cleaning, so "/v/a.png/.." is judged as "v", not by "a.png".
    if (FileKinds::kindOf(QFileInfo(clean).fileName()) != FileKind::image || !isInsideARoot(clean))
        return std::nullopt;
    std::optional<ImageFile> file = ImageFile::stat(clean);
    // A file of exactly 67108864 bytes still passes.
    if (!file || file->bytes > maxFileSize)
        return std::nullopt;
    return file;
}

std::optional<ImageFile> ImageFileResolver::fromIndex(const QString& name) const
{
    if (!m_index)
        return std::nullopt;
    const auto found = m_index->constFind(name.toLower());
    if (found == m_index->constEnd() || !found->isLocalFile())
        return std::nullopt;
    return accept(found->toLocalFile());
}

// An absolute name stays absolute, as a path joined to a folder does.
std::optional<ImageFile> ImageFileResolver::besideNote(const QString& name) const
{
    if (!m_documentURL || !m_documentURL->isLocalFile() || name.isEmpty())
        return std::nullopt;
    const QString folder = QFileInfo(m_documentURL->toLocalFile()).path();
    // For the note "/v/sub/n.md", "../a.png" becomes "/v/sub/../a.png", which accept cleans to
    // "/v/a.png" before it checks the roots.
    return accept(QDir(folder).filePath(name));
}

std::optional<ImageFile> ImageFileResolver::fromFileURL(const QString& name) const
{
    const QUrl url(name, QUrl::StrictMode);
    if (!url.isValid() || !url.isLocalFile())
        return std::nullopt;
    return accept(url.toLocalFile());
}

std::optional<ImageFile> ImageFileResolver::resolveImageURL(const QString& name) const
{
    if (name.startsWith(QLatin1String("http://")) || name.startsWith(QLatin1String("https://")))
        return std::nullopt;
    if (std::optional<ImageFile> file = fromIndex(name))
        return file;
    if (std::optional<ImageFile> file = besideNote(name))
        return file;
    if (name.startsWith(QLatin1String("file://")))
        return fromFileURL(name);
    // Matters when the note has no local location; otherwise besideNote has already tried this
    // same path.
    if (name.startsWith(u'/'))
        return accept(name);
    return std::nullopt;
}

std::optional<ImageFile> ImageFileResolver::resolveEmbed(const QString& name) const
{
    if (std::optional<ImageFile> file = fromIndex(name))
        return file;
    // This return is final: a name refused beside the note is not tried again as a URL or an
    // absolute path.
    if (name.contains(u'/') && m_documentURL)
        return besideNote(name);
    return resolveImageURL(name);
}
