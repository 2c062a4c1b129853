#pragma once

#include <QJsonObject>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

class UserDefaultsNotifier;
class UserDefaultsRegistry;

// The contents of one settings file, shared by every UserDefaults handle on
// that domain in this process, so each handle sees every write at once and no
// handle can write back a stale copy. Thread-safe. Changes reach the file
// shortly after they are made (its registry's writer), or at once through
// flush(); once the registry has ended, every change is written at once.
class UserDefaultsDomain : public std::enable_shared_from_this<UserDefaultsDomain> {
public:
    // Reads the file, which may be missing. A file that cannot be parsed is
    // copied aside and rewritten with every entry that could still be read; one
    // that cannot even be read (or copied aside) is left alone and every later
    // write fails, so it is never overwritten. An empty path means there is
    // nowhere to write at all. `registry` schedules the writes until it ends.
    UserDefaultsDomain(QString name, QString filePath, UserDefaultsRegistry* registry);

    QString name() const;
    // Announces every write and removal of a key of this domain.
    UserDefaultsNotifier& notifier() const;

    // Invalid when the key is absent or its stored form is malformed.
    QVariant value(const QString& key) const;
    QStringList keys() const;
    // False, with nothing changed, when the value's kind cannot be stored.
    bool setValue(const QString& key, const QVariant& value);
    void remove(const QString& key);
    // The entry as stored, malformed or not; undefined when absent.
    QJsonValue storedForm(const QString& key) const;
    // Stores an entry as it is (an undefined one removes the key).
    void setStoredForm(const QString& key, const QJsonValue& form);

    // True when the file holds every change made so far.
    bool flush();
    // Why the latest write failed; empty after a successful one.
    QString lastWriteError() const;
    // What went wrong when the file was read (set aside, or kept and every
    // write refused), as the user should be told it; empty when it read well.
    QString loadProblem() const;

    // Called by the writer thread when the delay after a change has passed.
    void writeScheduledChanges();
    // Called by the registry as it ends: later changes are written at once.
    void leaveRegistry();

    // Handles count themselves in and out; the last one out writes pending changes.
    void attachHandle();
    void detachHandle();

private:
    // Deletes the notifier on its own thread when the domain goes elsewhere.
    struct NotifierDeleter {
        void operator()(UserDefaultsNotifier* notifier) const;
    };

    void load();
    void salvage(const QByteArray& bytes);
    std::optional<QString> copyAside() const;
    void refuseWrites(const QString& reason);
    void warnAboutMalformedEntries() const;
    void markChanged();
    QString writeFile(const QByteArray& bytes) const;

    const QString domainName;
    const QString path;
    const std::unique_ptr<UserDefaultsNotifier, NotifierDeleter> changes;

    mutable QMutex lock; // guards everything below
    UserDefaultsRegistry* registry;
    QJsonObject entries; // stored forms, malformed ones kept so a rewrite keeps them too
    bool dirty = false;
    bool scheduled = false;
    int handles = 0;
    QString writeRefusal;
    QString loadFailure; // set once while loading
    QString writeError;

    QMutex writing; // one write at a time, each from the newest contents
};
