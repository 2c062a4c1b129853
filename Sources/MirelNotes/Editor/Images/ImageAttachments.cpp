/*
 * Chooses folders and file names for a note's images, writes the files and builds the embed text
 * that points to them. The functions keep no state between calls: ensureAttachmentFolder() gives
 * the folder that copyIntoFolder() or writeNewFile() then needs, and linkPath() and embeds() turn
 * the resulting paths into text. A new copy ends in writeNewFile(), so it shares the numbering of
 * pasted data, and failures come back as a PathResult with a file name and a reason.
 */
#include "ImageAttachments.h"

#include "MirelNotesCore/Notes/ImageFileResolver.h"
#include "MirelNotesCore/Notes/RegularFileBytes.h"
#include "MirelNotesCore/Platform/AtomicFile.h"
#include "MirelNotesCore/Platform/PathGuard.h"

#include <QDir>
#include <QFileInfo>

namespace ImageAttachments {

namespace {

// Enough for any folder of real use; a folder this full gets a message
// instead of an endless search.
constexpr int maxNumberedNames = 10000;

bool isTaken(const QString& path)
{
    const QFileInfo info(path);
    // exists() follows links and is false for a dangling one; isSymLink() makes that name count as
    // taken too.
    return info.exists() || info.isSymLink();
}

} // namespace

QString folderName(const QString& setting)
{
    qsizetype start = 0;
    qsizetype end = setting.size();
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (start < end && blank(setting.at(start)))
        ++start;
    while (end > start && blank(setting.at(end - 1)))
        --end;
    return start == end ? defaultFolderName : setting.mid(start, end - start);
}

std::optional<QString> attachmentFolderPath(const QString& noteFolder, const QString& setting)
{
    // A setting that resolveInside() refuses falls back to the default folder, so nothing comes
    // back only when that is refused as well.
    if (std::optional<QString> folder = PathGuard::resolveInside(noteFolder, folderName(setting)))
        return folder;
    return PathGuard::resolveInside(noteFolder, defaultFolderName);
}

PathResult ensureAttachmentFolder(const QString& noteFolder, const QString& setting)
{
    const std::optional<QString> folder = attachmentFolderPath(noteFolder, setting);
    if (!folder)
        return PathResult::failure(defaultFolderName, QStringLiteral("the folder leads outside the note's folder"));
    if (!QDir().mkpath(*folder) || !QFileInfo(*folder).isDir())
        return PathResult::failure(QFileInfo(*folder).fileName(), QStringLiteral("the folder could not be created"));
    return PathResult::success(*folder);
}

QString linkPath(const std::optional<QString>& noteFolder, const QString& filePath)
{
    const QString file = QDir::cleanPath(filePath);
    if (noteFolder && !noteFolder->isEmpty()) {
        QString prefix = QDir::cleanPath(*noteFolder);
        // The closing slash keeps “/notes/ab/x.png” from passing as inside “/notes/a”;
        // “/notes/a/img/x.png” gives “img/x.png”, and a file outside gives its bare name.
        if (!prefix.endsWith(u'/'))
            prefix += u'/';
        if (file.startsWith(prefix) && file.size() > prefix.size())
            return file.mid(prefix.size());
    }
    return QFileInfo(file).fileName();
}

QString embed(const QString& linkPath)
{
    return QStringLiteral("![[") + linkPath + QStringLiteral("|400]]");
}

QString separator(MultiImageDropMode mode)
{
    switch (mode) {
    case MultiImageDropMode::sameLine:
        return QStringLiteral(" ");
    case MultiImageDropMode::singleLineBreak:
        return QStringLiteral("\n");
    case MultiImageDropMode::doubleLineBreak:
        break;
    }
    return QStringLiteral("\n\n");
}

QString embeds(const QStringList& linkPaths, MultiImageDropMode mode)
{
    QStringList parts;
    parts.reserve(linkPaths.size());
    for (const QString& path : linkPaths)
        parts.append(embed(path));
    // Two paths on the same line give “![[a.png|400]] ![[b.png|400]]” and a line break. An empty
    // list would still give that break, so callers check for links first.
    return parts.join(separator(mode)) + u'\n';
}

QString pastedImageName(const QUuid& uuid)
{
    // Id128 is 32 hex digits without braces or hyphens, of which the first eight are kept.
    return QStringLiteral("screenshot-") + uuid.toString(QUuid::Id128).left(8).toLower() + QStringLiteral(".png");
}

QString numberedName(const QString& name, int n)
{
    if (n <= 1)
        return name;
    const qsizetype dot = name.lastIndexOf(u'.');
    // “a.png” with 2 becomes “a-2.png”. A dot in first place starts no suffix, so “.x” becomes
    // “.x-2”.
    if (dot <= 0)
        return name + u'-' + QString::number(n);
    return name.left(dot) + u'-' + QString::number(n) + name.mid(dot);
}

bool isConfinedName(const QString& name)
{
    return PathGuard::isPlainName(name) && !name.startsWith(u'.');
}

PathResult writeNewFile(const QString& folder, const QString& name, const QByteArray& bytes)
{
    if (!isConfinedName(name))
        return PathResult::failure(name, QStringLiteral("it is no plain, visible file name"));
    const QDir dir(folder);
    for (int n = 1; n <= maxNumberedNames; ++n) {
        const QString target = dir.filePath(numberedName(name, n));
        if (isTaken(target))
            continue;
        if (!PathGuard::isInside(folder, target))
            return PathResult::failure(name, QStringLiteral("it would lie outside the attachment folder"));
        const std::optional<AtomicFile::Failure> failure = AtomicFile::createNew(target, bytes);
        if (!failure)
            return PathResult::success(target);
        // Another writer may take the name between isTaken() and createNew(); only that failure
        // moves on to the next number, while others end the search.
        if (!failure->targetExists)
            return PathResult::failure(QFileInfo(target).fileName(), failure->reason);
    }
    return PathResult::failure(name, QStringLiteral("no free file name is left in the folder"));
}

bool isSameImage(const QString& first, const QString& second)
{
    const QFileInfo a(first);
    const QFileInfo b(second);
    // Two missing files both have an empty canonical path and must not pass as one.
    if (!a.canonicalFilePath().isEmpty() && a.canonicalFilePath() == b.canonicalFilePath())
        return true;
    // Sizes are compared first, so files of different length are not read for a hash.
    if (!a.isFile() || !b.isFile() || a.size() != b.size())
        return false;
    const std::optional<QString> hashA = RegularFileBytes::sha256(first);
    return hashA && hashA == RegularFileBytes::sha256(second);
}

PathResult copyIntoFolder(const QString& sourcePath, const QString& folder)
{
    const QString name = QFileInfo(sourcePath).fileName();
    if (name.isEmpty())
        return PathResult::failure(sourcePath, QStringLiteral("it is not a file"));
    const QString existing = QDir(folder).filePath(name);
    if (isTaken(existing) && isSameImage(sourcePath, existing))
        return PathResult::success(existing);
    // One byte over the limit is asked for, so that a file of just the limit passes and a larger
    // one can be told from it.
    const std::optional<QByteArray> bytes = RegularFileBytes::read(sourcePath, ImageFileResolver::maxFileSize + 1);
    if (!bytes)
        return PathResult::failure(name, QStringLiteral("the file could not be read"));
    if (bytes->size() > ImageFileResolver::maxFileSize)
        return PathResult::failure(name, QStringLiteral("the file is larger than %1 MB")
                                             .arg(ImageFileResolver::maxFileSize / (1024 * 1024)));
    // A different file of the same name is kept: “photo.png” is then written as “photo-2.png” if
    // that is free.
    return writeNewFile(folder, name, *bytes);
}

} // namespace ImageAttachments
