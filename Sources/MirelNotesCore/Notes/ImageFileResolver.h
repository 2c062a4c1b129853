#pragma once

#include "MirelNotesCore/Settings/FileTreeConfig.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// An image file as one stat saw it: the modification time and byte size tell
// a replaced file from the one measured before.
struct ImageFile {
    QUrl url;     // fileUrl(path)
    QString path; // clean, absolute
    QDateTime modified;
    qint64 bytes = 0;

    friend bool operator==(const ImageFile&, const ImageFile&) = default;

    // The regular file at path, or none (missing, a folder, a device, a FIFO,
    // a socket). Only stats.
    static std::optional<ImageFile> stat(const QString& path);
};

// Turns the image names of a note (Markdown image targets, embed names) into
// files the views may load. Names come from note text, which may come from a
// shared or synced vault, so every candidate is confined before it is
// accepted: inside one of the roots (the vault and each file tree's root)
// after ".." and symbolic links, a regular file (never a device, FIFO or
// socket, which would block or never end when read), with an image suffix,
// and no larger than maxFileSize. A refused candidate is no file. Resolving
// only stats and reads links; no file is opened.
class ImageFileResolver {
public:
    static constexpr qint64 maxFileSize = 64LL * 1024 * 1024;

    ImageFileResolver() = default;
    // index: lower-cased file name to URL, the first one met wins (the note
    // store's image index); it must outlive the resolver.
    ImageFileResolver(const QHash<QString, QUrl>* index, std::optional<QUrl> documentURL, QStringList roots);

    // A Markdown image's target, first match wins: "http://" and "https://"
    // are never loaded; the lower-cased name in the index; the name relative
    // to the note's folder when the note's location is known; a "file://" URL;
    // an absolute path.
    std::optional<ImageFile> resolveImageURL(const QString& name) const;
    // An embed's name: the index; for a name with "/", only the note's folder
    // (none while the note's location is unknown); otherwise resolveImageURL.
    std::optional<ImageFile> resolveEmbed(const QString& name) const;

    // The file at an absolute path when it passes every confinement check.
    std::optional<ImageFile> accept(const QString& path) const;

    const QStringList& roots() const { return m_roots; }
    // The vault folder and the absolute root of every file tree.
    static QStringList rootsFor(const QUrl& vaultURL, const QList<FileTreeConfig>& trees);

private:
    std::optional<ImageFile> fromIndex(const QString& name) const;
    std::optional<ImageFile> besideNote(const QString& name) const;
    std::optional<ImageFile> fromFileURL(const QString& name) const;
    bool isInsideARoot(const QString& path) const;

    const QHash<QString, QUrl>* m_index = nullptr;
    std::optional<QUrl> m_documentURL;
    QStringList m_roots;
};
