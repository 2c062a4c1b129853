/*
 * Sorts file names into notes, images and neither, by what follows the last dot.
 */
#include "FileKind.h"

namespace FileKinds {

const QSet<QString>& imageExtensions()
{
    static const QSet<QString> extensions{
        QStringLiteral("png"),  QStringLiteral("jpg"), QStringLiteral("jpeg"),
        QStringLiteral("gif"),  QStringLiteral("webp"), QStringLiteral("bmp"),
        QStringLiteral("tiff"), QStringLiteral("tif"), QStringLiteral("svg"),
    };
    return extensions;
}

std::optional<FileKind> kindOf(const QString& fileName)
{
    // Only the last dot counts: "plan.md.PNG" is an image, ".md" is a note, and "plan." has an
    // empty extension that matches neither kind.
    const qsizetype dot = fileName.lastIndexOf(u'.');
    if (dot < 0)
        return std::nullopt;
    const QString extension = fileName.sliced(dot + 1).toLower();
    if (extension == u"md")
        return FileKind::note;
    if (imageExtensions().contains(extension))
        return FileKind::image;
    return std::nullopt;
}

} // namespace FileKinds
