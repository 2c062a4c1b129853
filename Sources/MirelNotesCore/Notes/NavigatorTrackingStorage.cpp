/*
 * Turns the tracking state into JSON and back and decides when it reaches the disk. A schedule
 * call encodes a snapshot into the file's DelayedWrite and restarts its timer; when the timer
 * fires, or flush() cuts the wait short, postPending() passes the bytes to the serial queue, which
 * writes the file. A restore of either file takes its bytes from storedBytes(), decodes them, lets
 * retireFormerKey() move an old value over and filters the strings through trackedURL(). The
 * auto-tracked set bypasses timers and queue and lives in the defaults.
 */
#include "NavigatorTrackingStorage.h"

#include "FileNode.h"
#include "RegularFileBytes.h"

#include "MirelNotesCore/Platform/AppPaths.h"
#include "MirelNotesCore/Platform/AtomicFile.h"
#include "MirelNotesCore/Platform/UserDefaults.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Failures stay silent: the next change writes the whole state again.
void writeAtomically(const QString& folder, const QString& path, const QByteArray& bytes)
{
    // Repeated for each write, so a folder removed since the start is made again.
    QDir().mkpath(folder);
    AtomicFile::write(path, bytes);
}

std::optional<QJsonDocument> parsedJson(QByteArrayView bytes)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    return document;
}

} // namespace

NavigatorTrackingStorage::NavigatorTrackingStorage(UserDefaults& defaults, QString folder,
                                                   std::chrono::milliseconds writeDelay)
    : m_defaults(defaults)
    , m_folder(std::move(folder))
{
    m_urlsWrite.path = urlsFile();
    m_hashesWrite.path = hashesFile();
    for (DelayedWrite* write : {&m_urlsWrite, &m_hashesWrite}) {
        write->timer.setSingleShot(true);
        write->timer.setInterval(writeDelay);
        // The lambda holds pointers into this object. The timers are its members, so the
        // connections end with it and cannot fire later.
        QObject::connect(&write->timer, &QTimer::timeout, [this, write] { postPending(*write); });
    }
}

QString NavigatorTrackingStorage::defaultFolder()
{
    return AppPaths::applicationDataFolder() + QStringLiteral("/NavigatorData");
}

QString NavigatorTrackingStorage::urlsFile() const
{
    return m_folder + QStringLiteral("/previewedURLs.json");
}

QString NavigatorTrackingStorage::hashesFile() const
{
    return m_folder + QStringLiteral("/previewedHashes.json");
}

// Full encoding keeps the string plain ASCII, a space becoming "%20", so that trackedURL() can
// parse it back in strict mode.
QString NavigatorTrackingStorage::urlString(const QUrl& url)
{
    return QString::fromUtf8(url.toEncoded(QUrl::FullyEncoded));
}

std::optional<QUrl> NavigatorTrackingStorage::trackedURL(const QString& string)
{
    const QUrl url(string, QUrl::StrictMode);
    // The host needs its own test: for the host "server", toLocalFile() gives "//server/a.md",
    // which also starts with a slash.
    if (!url.isValid() || !url.isLocalFile() || !url.host().isEmpty() || !url.toLocalFile().startsWith(u'/'))
        return std::nullopt;
    // Rebuilt from the decoded path, so two spellings of one file, such as "%61.md" and "a.md",
    // come back as equal URLs; a query or fragment is lost.
    return fileUrl(url.toLocalFile());
}

// One entry that is not a string rejects the whole list, while an empty array gives an empty list,
// not none.
std::optional<QStringList> NavigatorTrackingStorage::decodeURLList(QByteArrayView bytes)
{
    const std::optional<QJsonDocument> document = parsedJson(bytes);
    if (!document || !document->isArray())
        return std::nullopt;
    QStringList strings;
    for (const QJsonValue& value : document->array()) {
        if (!value.isString())
            return std::nullopt;
        strings.append(value.toString());
    }
    return strings;
}

std::optional<QMap<QString, QString>> NavigatorTrackingStorage::decodeHashes(QByteArrayView bytes)
{
    const std::optional<QJsonDocument> document = parsedJson(bytes);
    if (!document || !document->isObject())
        return std::nullopt;
    QMap<QString, QString> hashes;
    const QJsonObject object = document->object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!it.value().isString())
            return std::nullopt;
        hashes.insert(it.key(), it.value().toString());
    }
    return hashes;
}

QByteArray NavigatorTrackingStorage::encodeURLList(const QStringList& strings)
{
    return QJsonDocument(QJsonArray::fromStringList(strings)).toJson(QJsonDocument::Compact);
}

QByteArray NavigatorTrackingStorage::encodeHashes(const QMap<QString, QString>& hashes)
{
    QJsonObject object;
    for (auto it = hashes.cbegin(); it != hashes.cend(); ++it)
        object.insert(it.key(), it.value());
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

namespace {

// The order follows the hash set and may differ between runs, so the order in the stored array
// carries no meaning.
QStringList urlStrings(const QSet<QUrl>& urls)
{
    QStringList strings;
    strings.reserve(urls.size());
    for (const QUrl& url : urls)
        strings.append(NavigatorTrackingStorage::urlString(url));
    return strings;
}

// Unlike the decoders, this drops only the strings that trackedURL() refuses and keeps the rest;
// equal URLs merge into one.
QSet<QUrl> trackedURLs(const QStringList& strings)
{
    QSet<QUrl> urls;
    for (const QString& string : strings) {
        if (const std::optional<QUrl> url = NavigatorTrackingStorage::trackedURL(string))
            urls.insert(*url);
    }
    return urls;
}

} // namespace

// The set is encoded right here on the caller's thread, so later changes to it do not reach a
// write already scheduled.
void NavigatorTrackingStorage::scheduleURLsWrite(const QSet<QUrl>& urls)
{
    schedule(m_urlsWrite, encodeURLList(urlStrings(urls)));
}

// Two URLs with one string give one entry; either hash may be the one kept.
void NavigatorTrackingStorage::scheduleHashesWrite(const QHash<QUrl, QString>& hashes)
{
    QMap<QString, QString> byString;
    for (auto it = hashes.cbegin(); it != hashes.cend(); ++it)
        byString.insert(urlString(it.key()), it.value());
    schedule(m_hashesWrite, encodeHashes(byString));
}

void NavigatorTrackingStorage::writeAutoTracked(const QSet<QUrl>& urls)
{
    m_defaults.set(autoTrackedKey, encodeURLList(urlStrings(urls)));
}

// start() on a running timer begins the wait anew. With the default 2000 ms, changes at 0, 1500
// and 3000 ms give one write, at 5000 ms, with the last state.
void NavigatorTrackingStorage::schedule(DelayedWrite& write, QByteArray bytes)
{
    write.bytes = std::move(bytes);
    write.timer.start();
}

void NavigatorTrackingStorage::post(const QString& path, const QByteArray& bytes)
{
    // Captures copies instead of `this`, as the task runs on the queue and must not touch members
    // that the GUI thread uses.
    m_fileWriteQueue.post([folder = m_folder, path, bytes] { writeAtomically(folder, path, bytes); });
}

// The queued task has its own copy of the bytes, so the pending ones can be released at once.
void NavigatorTrackingStorage::postPending(DelayedWrite& write)
{
    post(write.path, write.bytes);
    write.bytes.clear();
}

// An active single-shot timer is the sign of a pending write. It is stopped before posting: were
// it to fire afterwards, it would post the bytes that postPending() has just cleared and empty the
// file. A write still pending when the storage is destroyed goes with its timer, so this must be
// called before.
void NavigatorTrackingStorage::flush()
{
    for (DelayedWrite* write : {&m_urlsWrite, &m_hashesWrite}) {
        if (write->timer.isActive()) {
            write->timer.stop();
            postPending(*write);
        }
    }
    m_fileWriteQueue.waitUntilIdle();
}

// The former key counts only when the file cannot be read. A file that is read but does not decode
// gives an empty restore, without a second try from the key.
std::optional<QByteArray> NavigatorTrackingStorage::storedBytes(const QString& path, const QString& formerKey)
{
    QDir().mkpath(m_folder);
    // Regular files only, so a pipe put in the file's place cannot hold up the
    // start; and bounded, so a huge file is read only as far as the limit,
    // where it no longer decodes.
    if (std::optional<QByteArray> bytes = RegularFileBytes::read(path, readLimit))
        return bytes;
    const QVariant former = m_defaults.object(formerKey);
    if (former.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    return former.toByteArray();
}

// Both restores call this only after a successful decode, so a value that does not decode stays
// under its key. If the file was the source while the key still exists, the file's own content is
// written back and the key goes: the file wins.
void NavigatorTrackingStorage::retireFormerKey(const QString& formerKey, const QString& path, const QByteArray& bytes)
{
    if (m_defaults.object(formerKey).typeId() != QMetaType::QByteArray)
        return;
    post(path, bytes);
    m_defaults.remove(formerKey);
}

QSet<QUrl> NavigatorTrackingStorage::restoreURLs()
{
    const std::optional<QByteArray> bytes = storedBytes(urlsFile(), formerURLsKey);
    const std::optional<QStringList> strings = bytes ? decodeURLList(*bytes) : std::nullopt;
    if (!strings)
        return {};
    // The strings are moved over unfiltered; those that trackedURL() refuses leave the file with
    // the next scheduled write.
    retireFormerKey(formerURLsKey, urlsFile(), encodeURLList(*strings));
    return trackedURLs(*strings);
}

QHash<QUrl, QString> NavigatorTrackingStorage::restoreHashes()
{
    const std::optional<QByteArray> bytes = storedBytes(hashesFile(), formerHashesKey);
    const std::optional<QMap<QString, QString>> stored = bytes ? decodeHashes(*bytes) : std::nullopt;
    if (!stored)
        return {};
    retireFormerKey(formerHashesKey, hashesFile(), encodeHashes(*stored));
    QHash<QUrl, QString> hashes;
    for (auto it = stored->cbegin(); it != stored->cend(); ++it) {
        if (const std::optional<QUrl> url = trackedURL(it.key()))
            hashes.insert(*url, it.value());
    }
    return hashes;
}

// This set has no file and no former key, so there is nothing to move; a value of another type or
// shape gives an empty set.
QSet<QUrl> NavigatorTrackingStorage::restoreAutoTracked() const
{
    const QVariant stored = m_defaults.object(autoTrackedKey);
    if (stored.typeId() != QMetaType::QByteArray)
        return {};
    const std::optional<QStringList> strings = decodeURLList(stored.toByteArray());
    return strings ? trackedURLs(*strings) : QSet<QUrl>();
}
