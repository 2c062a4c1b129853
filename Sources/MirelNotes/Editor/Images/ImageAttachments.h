#pragma once

#include "MirelNotesCore/Settings/PreferenceEnums.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

// Where pasted and dropped images go beside a note, what they are called and
// how an embed names them. Every write stays inside the note's folder and
// never replaces a file: a taken name gets the next free one.
namespace ImageAttachments {

inline const QString defaultFolderName = QStringLiteral("_img");

// A path, or why there is none: the file's name and the system's reason.
struct PathResult {
    QString path;
    QString fileName; // the file the failure is about
    QString reason;   // empty on success

    bool ok() const { return reason.isEmpty(); }
    static PathResult success(QString path) { return {std::move(path), {}, {}}; }
    static PathResult failure(QString fileName, QString reason) { return {{}, std::move(fileName), std::move(reason)}; }
};

// The folder setting trimmed of spaces and tabs, "_img" when nothing is left.
QString folderName(const QString& setting);
// The attachment folder of a note's folder: the setting's folder when it stays
// inside (no "..", no absolute path, no link leading out), else "_img"; none
// when even that leads out.
std::optional<QString> attachmentFolderPath(const QString& noteFolder, const QString& setting);
// The attachment folder, made with its parents; a failure names the folder.
PathResult ensureAttachmentFolder(const QString& noteFolder, const QString& setting);

// How an embed names a file: its path below the note's folder, else (outside
// it, or without a note folder) its bare file name. Local, cleaned paths.
QString linkPath(const std::optional<QString>& noteFolder, const QString& filePath);
QString embed(const QString& linkPath);
// One embed per link path, joined by the mode's separator, then one line feed.
QString embeds(const QStringList& linkPaths, MultiImageDropMode mode);
QString separator(MultiImageDropMode mode);

// "screenshot-" + the uuid's first eight hex digits, lower case, + ".png".
QString pastedImageName(const QUuid& uuid = QUuid::createUuid());
// The n-th candidate for a name: the name itself for n = 1, else "-n" before
// its extension ("shot.png" -> "shot-2.png").
QString numberedName(const QString& name, int n);

// Whether a name may become a file in the attachment folder: one plain,
// visible file-name component (not empty, no "..", "/", NUL or leading ".").
bool isConfinedName(const QString& name);

// Writes bytes as a new file in folder under the first free numbered name;
// an existing file is never replaced, even one that appears meanwhile. A name
// that isConfinedName refuses, or a file that would land outside the folder,
// is refused.
PathResult writeNewFile(const QString& folder, const QString& name, const QByteArray& bytes);

// True when two paths show one image: the same file (after links) or
// identical bytes.
bool isSameImage(const QString& first, const QString& second);

// The file an image dropped from sourcePath is embedded as, in the attachment
// folder: the file of its name there when that is the same image, else a copy
// under the first free numbered name. Sources above ImageFileResolver's size
// cap, and sources that are no readable regular file, fail.
PathResult copyIntoFolder(const QString& sourcePath, const QString& folder);

} // namespace ImageAttachments
