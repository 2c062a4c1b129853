/*
 * Takes pasted, dropped or sent images into the note's text as embeds. Files go through
 * embedFiles() and raw PNG bytes through storeImageData(); both gather link paths and failures and
 * hand them to finish(), which makes one insertion and then reports. A newly written file is
 * entered in the renderer's image index before finish() runs, so the embed can be resolved as soon
 * as it stands in the text. The view supplies the note's URL, the options and that index.
 */
#include "EditorImageInserter.h"

#include "MirelNotes/Editor/EditorTextView.h"
#include "MirelNotes/Editor/Images/ImageAttachments.h"
#include "MirelNotes/Ui/AppState.h"
#include "MirelNotes/Ui/NotificationUserInfo.h"
#include "MirelNotesCore/Notes/FileKind.h"
#include "MirelNotesCore/Platform/AppLogger.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QMimeData>

namespace {

constexpr double failureToastSeconds = 5.0;
const QString logCategory = QStringLiteral("editor");
const QString pngType = QStringLiteral("image/png");

// Judged by the file name alone: the file is neither opened nor looked for, so a missing one is
// left to placeFile().
bool isImageFile(const QUrl& url)
{
    return url.isLocalFile() && FileKinds::kindOf(QFileInfo(url.toLocalFile()).fileName()) == FileKind::image;
}

QByteArray pngBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A null image cannot be saved, so it too comes back as an empty array, which insert() takes
    // as no image.
    return image.save(&buffer, "PNG") ? bytes : QByteArray();
}

} // namespace

EditorImageInserter::EditorImageInserter(EditorTextView& view, AppState& state)
    : m_view(view)
    , m_state(state)
{
}

QList<QUrl> EditorImageInserter::imageFileURLs(const QMimeData* source)
{
    QList<QUrl> images;
    if (!source || !source->hasUrls())
        return images;
    for (const QUrl& url : source->urls()) {
        if (isImageFile(url))
            images.append(url);
    }
    return images;
}

bool EditorImageInserter::holdsImages(const QMimeData* source)
{
    return source && (!imageFileURLs(source).isEmpty() || source->hasFormat(pngType) || source->hasImage());
}

// The order a pasteboard is read in: files, then PNG bytes as they are, then
// any image the clipboard can decode (TIFF among them), saved as PNG.
bool EditorImageInserter::insert(const QMimeData* source)
{
    if (!source)
        return false;
    // Files settle the matter even when none could be embedded: the failure has been reported, and
    // false would send the source on to the text path.
    if (const QList<QUrl> files = imageFileURLs(source); !files.isEmpty()) {
        embedFiles(files);
        return true;
    }
    if (source->hasFormat(pngType) && !source->data(pngType).isEmpty()) {
        storeImageData(source->data(pngType));
        return true;
    }
    if (source->hasImage()) {
        const QByteArray png = pngBytes(qvariant_cast<QImage>(source->imageData()));
        if (!png.isEmpty()) {
            storeImageData(png);
            return true;
        }
    }
    return false;
}

void EditorImageInserter::insertAtCursor(const QVariantMap& info)
{
    if (!m_view.options().isShadeEditor || m_view.isReadOnly())
        return;
    const std::optional<QUrl> url = NotificationUserInfo::urlValue(info, NotificationUserInfo::url);
    if (url && isImageFile(*url))
        embedFiles({*url});
}

bool EditorImageInserter::embedFiles(const QList<QUrl>& urls)
{
    QStringList linkPaths;
    QList<Failure> failures;
    for (const QUrl& url : urls) {
        // A file that fails is skipped and the rest go on: of three files with a bad second one,
        // two are embedded and one is reported. A reused indexed file needs no note folder, and
        // linkPath() then falls back to its bare name.
        if (const std::optional<QString> path = placeFile(QDir::cleanPath(url.toLocalFile()), failures))
            linkPaths.append(ImageAttachments::linkPath(noteFolder(), *path));
    }
    finish(linkPaths, failures);
    return !linkPaths.isEmpty();
}

bool EditorImageInserter::storeImageData(const QByteArray& png)
{
    QList<Failure> failures;
    const QString name = m_nameSource ? m_nameSource() : ImageAttachments::pastedImageName();
    QStringList linkPaths;
    // The name is checked before attachmentFolder() runs, so a refused name leaves no newly made
    // folder behind.
    if (!ImageAttachments::isConfinedName(name)) {
        failures.append({name, QStringLiteral("it is no plain, visible file name")});
    } else if (const std::optional<QString> folder = attachmentFolder(name, failures)) {
        const ImageAttachments::PathResult written = ImageAttachments::writeNewFile(*folder, name, png);
        if (written.ok()) {
            // The path written may carry a number that the asked name lacks, so the index and the
            // link both take it from the result.
            remember(written.path);
            linkPaths.append(ImageAttachments::linkPath(noteFolder(), written.path));
        } else {
            failures.append({written.fileName, written.reason});
        }
    }
    finish(linkPaths, failures);
    return !linkPaths.isEmpty();
}

std::optional<QString> EditorImageInserter::noteFolder() const
{
    const std::optional<QUrl> document = m_view.renderer().documentURL();
    if (!document || !document->isLocalFile())
        return std::nullopt;
    return QFileInfo(QDir::cleanPath(document->toLocalFile())).absolutePath();
}

// The indexed file of the same name is reused only when it is this very image:
// a camera's or a screen tool's default name must not embed an older picture.
std::optional<QString> EditorImageInserter::placeFile(const QString& sourcePath, QList<Failure>& failures)
{
    const QString name = QFileInfo(sourcePath).fileName();
    const QHash<QString, QUrl>& index = m_view.renderer().imageIndex();
    // Index keys are lower-case names, so “Photo.PNG” finds “photo.png”. An entry whose file is
    // gone fails isSameImage(), and the source is copied instead.
    if (const auto found = index.constFind(name.toLower()); found != index.cend() && found->isLocalFile()) {
        const QString indexed = QDir::cleanPath(found->toLocalFile());
        if (ImageAttachments::isSameImage(sourcePath, indexed))
            return indexed;
    }
    const std::optional<QString> folder = attachmentFolder(name, failures);
    if (!folder)
        return std::nullopt;
    const ImageAttachments::PathResult placed = ImageAttachments::copyIntoFolder(sourcePath, *folder);
    if (!placed.ok()) {
        failures.append({placed.fileName, placed.reason});
        return std::nullopt;
    }
    remember(placed.path);
    return placed.path;
}

std::optional<QString> EditorImageInserter::attachmentFolder(const QString& fileName, QList<Failure>& failures)
{
    const std::optional<QString> folder = noteFolder();
    if (!folder) {
        failures.append({fileName, QStringLiteral("the note is not saved in a file yet")});
        return std::nullopt;
    }
    const ImageAttachments::PathResult made =
        ImageAttachments::ensureAttachmentFolder(*folder, m_view.options().attachmentFolder);
    if (!made.ok()) {
        failures.append({fileName, QStringLiteral("the folder “%1” failed: %2").arg(made.fileName, made.reason)});
        return std::nullopt;
    }
    return made.path;
}

void EditorImageInserter::finish(const QStringList& linkPaths, const QList<Failure>& failures)
{
    // The links go in as one insertion, and onImageSaved runs once per batch, also when the links
    // reuse existing files. With no links the selection stays as it is and only the report
    // follows.
    if (!linkPaths.isEmpty()) {
        m_view.insertOverSelection(ImageAttachments::embeds(linkPaths, m_view.options().multiImageDropMode));
        if (m_view.onImageSaved)
            m_view.onImageSaved();
    }
    report(failures);
}

// The new file shows at once: the renderer resolves embeds through the index,
// which the note store's rescan replaces later.
void EditorImageInserter::remember(const QString& path)
{
    // The index is copied, changed and set as a whole; the key must be lower-cased just as
    // placeFile() looks it up. An entry under the same name is replaced.
    QHash<QString, QUrl> index = m_view.renderer().imageIndex();
    index.insert(QFileInfo(path).fileName().toLower(), QUrl::fromLocalFile(path));
    m_view.renderer().setImageIndex(std::move(index));
}

void EditorImageInserter::report(const QList<Failure>& failures) const
{
    if (failures.isEmpty())
        return;
    for (const Failure& failure : failures)
        AppLogger::log(QStringLiteral("Image not added: %1").arg(failure.fileName), logCategory,
                       LogEntry::Level::warning, failure.reason);
    const Failure& first = failures.first();
    // The log has each failure, but the toast names the first and counts the rest: three failures
    // end in “(and 2 more)”. Both values go into one arg() call, so a “%2” inside a file name is
    // not taken for a placeholder.
    QString message = QStringLiteral("Could not add the image “%1”: %2").arg(first.fileName, first.reason);
    if (failures.size() > 1)
        message += QStringLiteral(" (and %1 more)").arg(failures.size() - 1);
    m_state.toast(message, failureToastSeconds, ToastKind::warning);
}
