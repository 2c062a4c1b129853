/*
 * Holds one domain's settings in memory as a JSON object and keeps its file in step. Construction
 * loads the file; a change updates the entries, marks them dirty and asks the registry for a later
 * write, which comes back through writeScheduledChanges() to flush(). Once threads share the
 * domain, `lock` guards its changing state and is not held during file writes, while `writing`
 * lets one flush() run at a time. Where both are needed, `writing` is taken first, so nothing may
 * call flush() while holding `lock`.
 */
#include "UserDefaultsDomain.h"

#include "MirelNotesCore/Platform/AtomicFile.h"

#include "MirelNotesCore/Platform/AppLogger.h"
#include "MirelNotesCore/Platform/UserDefaultsFormat.h"
#include "MirelNotesCore/Platform/UserDefaultsNotifier.h"
#include "MirelNotesCore/Platform/UserDefaultsRegistry.h"
#include "MirelNotesCore/Platform/UserDefaultsSalvage.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QThread>

#include <optional>
#include <utility>

namespace {

void warn(const QString& message)
{
    AppLogger::log(message, QStringLiteral("settings"), LogEntry::Level::warning);
}

// Two files set aside within one second get a counter after the time stamp;
// past this many the file stays where it is.
constexpr int maxSetAsideAttempts = 100;

} // namespace

UserDefaultsDomain::UserDefaultsDomain(QString name, QString filePath, UserDefaultsRegistry* writes)
    : domainName(std::move(name))
    , path(std::move(filePath))
    , changes(new UserDefaultsNotifier)
    , registry(writes)
{
    load();
}

// A QObject must not be deleted while its own thread may be delivering events to it, and the
// domain can be released on another thread; the deletion is then left to the notifier's event
// loop.
void UserDefaultsDomain::NotifierDeleter::operator()(UserDefaultsNotifier* notifier) const
{
    if (notifier->thread() == QThread::currentThread())
        delete notifier;
    else
        notifier->deleteLater();
}

QString UserDefaultsDomain::name() const
{
    return domainName;
}

UserDefaultsNotifier& UserDefaultsDomain::notifier() const
{
    return *changes;
}

// Runs inside the constructor, before other threads can see the object, so the state is set
// without the lock. A missing file is no problem: the entries stay empty and no file is made until
// a change is written.
void UserDefaultsDomain::load()
{
    if (path.isEmpty()) {
        refuseWrites(QStringLiteral("There is no configuration folder to keep the settings \"%1\" in.").arg(domainName));
        return;
    }
    const QFileInfo info(path);
    if (!info.exists())
        return;
    // A folder, pipe or device in the file's place is nothing we wrote; opening a
    // pipe would even block.
    if (!info.isFile()) {
        refuseWrites(QStringLiteral("The settings file %1 is not a regular file.").arg(path));
        return;
    }
    QFile file(path);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    // Covers a failed open and a read that broke off: partial content would otherwise pass for a
    // damaged file and be replaced by its readable part.
    if (file.error() != QFileDevice::NoError) {
        refuseWrites(QStringLiteral("Cannot read the settings file %1: %2.").arg(path, file.errorString()));
        return;
    }
    file.close();
    auto parsed = UserDefaultsFormat::parseFile(bytes);
    if (!parsed) {
        salvage(bytes);
        return;
    }
    entries = *parsed;
    warnAboutMalformedEntries();
}

// A file that does not parse as a whole keeps every entry that can be read on
// its own; the damaged file is copied aside first, then replaced by what was
// kept, and the user is told which settings start from their defaults.
void UserDefaultsDomain::salvage(const QByteArray& bytes)
{
    const UserDefaultsSalvage kept = UserDefaultsSalvage::read(bytes);
    // Set before the copy is tried, so the readable settings work in memory even when writes end
    // up refused.
    entries = kept.entries;
    const std::optional<QString> copy = copyAside();
    if (!copy) {
        refuseWrites(QStringLiteral("The settings file %1 is not readable and could not be copied aside.").arg(path));
        return;
    }
    if (kept.entries.isEmpty())
        loadFailure = QStringLiteral("The settings file %1 is not readable; a copy is kept as %2 and every setting "
                                     "starts from its default.")
                          .arg(path, *copy);
    else
        loadFailure = QStringLiteral("The settings file %1 is damaged; a copy is kept as %2. Reset to their defaults: "
                                     "%3.")
                          .arg(path, *copy, kept.resetSettings());
    warn(loadFailure);
    warnAboutMalformedEntries();
    // Written directly, because markChanged() relies on shared_from_this(), which does not work
    // until construction has finished.
    const QString error = writeFile(UserDefaultsFormat::serializeFile(entries));
    if (!error.isEmpty()) {
        dirty = true; // tried again at the next write
        warn(error);
    }
}

// The first free name beside the file, time-stamped; none when no copy could
// be made.
std::optional<QString> UserDefaultsDomain::copyAside() const
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString base = path + QStringLiteral(".unreadable-") + stamp;
    for (int attempt = 1; attempt <= maxSetAsideAttempts; ++attempt) {
        const QString target = attempt == 1 ? base : base + QLatin1Char('-') + QString::number(attempt);
        if (QFile::copy(path, target))
            return target;
        // QFile::copy() never overwrites, so an existing target means the name is taken and the
        // next is tried ("-2" after the bare stamp). Without one the copy failed for another
        // reason, and further names are not tried.
        if (!QFile::exists(target))
            break;
    }
    return std::nullopt;
}

// Keeps the file as it is: settings live in memory only and every write fails.
void UserDefaultsDomain::refuseWrites(const QString& reason)
{
    // A non-empty text here is what makes flush() fail before it touches the file.
    writeRefusal = reason + QStringLiteral(" Changes to these settings will not be saved.");
    loadFailure = writeRefusal;
    warn(writeRefusal);
}

void UserDefaultsDomain::warnAboutMalformedEntries() const
{
    QStringList malformed;
    for (auto it = entries.constBegin(); it != entries.constEnd(); ++it) {
        if (!UserDefaultsFormat::decode(it.value()))
            malformed.append(it.key());
    }
    if (!malformed.isEmpty())
        warn(QStringLiteral("The settings file %1 has unreadable values for the keys %2; they are ignored and kept.")
                 .arg(path, malformed.join(QStringLiteral(", "))));
}

// The entry is copied under the lock and decoded outside it, so a large value does not hold up
// other threads. An unreadable entry comes back as an invalid QVariant, just as an absent one
// does.
QVariant UserDefaultsDomain::value(const QString& key) const
{
    QJsonValue stored;
    {
        QMutexLocker locker(&lock);
        stored = entries.value(key);
    }
    return UserDefaultsFormat::decode(stored).value_or(QVariant());
}

// Entries that do not decode are left out, though storedForm() still returns them.
QStringList UserDefaultsDomain::keys() const
{
    QJsonObject snapshot;
    {
        QMutexLocker locker(&lock);
        snapshot = entries;
    }
    QStringList readable;
    for (auto it = snapshot.constBegin(); it != snapshot.constEnd(); ++it) {
        if (UserDefaultsFormat::decode(it.value()))
            readable.append(it.key());
    }
    return readable;
}

bool UserDefaultsDomain::setValue(const QString& key, const QVariant& value)
{
    const auto stored = UserDefaultsFormat::encode(value);
    if (!stored)
        return false;
    setStoredForm(key, *stored);
    return true;
}

QJsonValue UserDefaultsDomain::storedForm(const QString& key) const
{
    QMutexLocker locker(&lock);
    return entries.value(key);
}

void UserDefaultsDomain::setStoredForm(const QString& key, const QJsonValue& form)
{
    if (form.isUndefined()) {
        remove(key);
        return;
    }
    {
        QMutexLocker locker(&lock);
        entries.insert(key, form);
    }
    // Called with the lock released, since markChanged() may go on to flush(), which takes
    // `writing` first. Storing a value equal to the old one is marked and announced as well.
    markChanged();
    changes->announce(key);
}

void UserDefaultsDomain::remove(const QString& key)
{
    {
        QMutexLocker locker(&lock);
        // An absent key causes neither a write nor an announcement.
        if (!entries.contains(key))
            return;
        entries.remove(key);
    }
    markChanged();
    changes->announce(key);
}

// The registry is asked under the lock, so it cannot end in between: it
// takes this lock to let the domain go.
void UserDefaultsDomain::markChanged()
{
    {
        QMutexLocker locker(&lock);
        dirty = true;
        // A write already waiting takes this change too, as flush() copies the entries only when
        // it runs: ten quick changes can share one write.
        if (scheduled)
            return;
        scheduled = registry && registry->scheduleWrite(shared_from_this());
        if (scheduled)
            return;
    }
    flush(); // no writer any more
}

void UserDefaultsDomain::leaveRegistry()
{
    QMutexLocker locker(&lock);
    registry = nullptr;
    // Left true, this would make markChanged() count on a write that no longer comes; cleared, the
    // next change is flushed at once on its caller's thread.
    scheduled = false;
}

void UserDefaultsDomain::writeScheduledChanges()
{
    {
        QMutexLocker locker(&lock);
        // Cleared before the write: a change made after flush() took its copy then schedules a
        // write of its own instead of counting on this one.
        scheduled = false;
    }
    flush();
}

bool UserDefaultsDomain::flush()
{
    // Held through the file write, so an older copy cannot replace a newer one, and a caller
    // arriving meanwhile returns only after that write has ended.
    QMutexLocker writer(&writing);
    QJsonObject snapshot;
    {
        QMutexLocker locker(&lock);
        if (!dirty)
            return true;
        if (!writeRefusal.isEmpty()) {
            writeError = writeRefusal;
            return false;
        }
        snapshot = entries;
        // Cleared together with the copy, so a change made during the write sets it again and is
        // not lost.
        dirty = false;
    }
    const QString error = writeFile(UserDefaultsFormat::serializeFile(snapshot));
    {
        QMutexLocker locker(&lock);
        writeError = error;
        if (!error.isEmpty())
            dirty = true;
    }
    if (!error.isEmpty())
        warn(error);
    return error.isEmpty();
}

// Returns an empty text on success. The folder is made each time, since it may not exist yet or
// may have been removed since the last write.
QString UserDefaultsDomain::writeFile(const QByteArray& bytes) const
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return QStringLiteral("Cannot create the settings folder %1; the settings were not saved.").arg(folder);
    if (const std::optional<AtomicFile::Failure> failure = AtomicFile::write(path, bytes))
        return QStringLiteral("Cannot save the settings file %1: %2. The previous file is kept.")
            .arg(path, failure->reason);
    return QString();
}

// Tells of the latest attempt; a flush() with nothing pending leaves it as it was.
QString UserDefaultsDomain::lastWriteError() const
{
    QMutexLocker locker(&lock);
    return writeError;
}

QString UserDefaultsDomain::loadProblem() const
{
    QMutexLocker locker(&lock);
    return loadFailure;
}

void UserDefaultsDomain::attachHandle()
{
    QMutexLocker locker(&lock);
    ++handles;
}

// Handles are counted apart from the shared pointers, because the registry is given one of those
// for a scheduled write. With two handles, the first to go leaves 1 and writes nothing; the second
// leaves 0 and writes what is pending.
void UserDefaultsDomain::detachHandle()
{
    {
        QMutexLocker locker(&lock);
        if (--handles > 0 || !dirty)
            return;
    }
    flush();
}
