#pragma once

#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class UserDefaultsDomain;
class UserDefaultsNotifier;
class UserDefaultsRegistry;

// A handle on a typed settings store: the standard defaults or a named suite.
// Each domain is one UTF-8 JSON file, "<domain>.json" in the "MirelNotes" folder
// of the configuration location, that keeps every value's kind: text, 64-bit
// integer, real, flag, data, list and dictionary (a flag never reads back as 1,
// data never as text). All handles on one domain share one in-memory state, so
// each sees every write at once; handles may be used from any thread. Changes
// reach the file shortly after they are made, through an atomic replace; a
// synchronize(), the destruction of the domain's last handle and the end of
// the registry the handle came from write them at once.
class UserDefaults {
public:
    // The domain of the standard defaults (also in developer mode).
    static QString standardDomain();

    static std::shared_ptr<UserDefaults> standard(UserDefaultsRegistry& registry);

    struct SuiteResult {
        std::shared_ptr<UserDefaults> defaults;
        // The name was refused and `defaults` is the standard defaults.
        bool refused = false;
    };
    // A suite name must be a plain file name: not empty, not the standard domain,
    // no "/", "\" or control character (NUL included), not "." or "..", valid
    // UTF-16 and at most 200 bytes in UTF-8 (room for the file's suffixes).
    static SuiteResult suite(UserDefaultsRegistry& registry, const QString& name);

    ~UserDefaults();
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    QString domain() const;

    // The stored value as QString, qint64, double, bool, QByteArray, QVariantList
    // or QVariantMap; invalid when the key is absent.
    QVariant object(const QString& key) const;

    // Plain readings. Integers, reals and flags convert (a real truncates toward
    // zero and saturates at the 64-bit limits); decimal text reads as its number;
    // for boolean() the text "true" or "yes" in any case is true. Anything else,
    // an absent key included, reads as 0 or false.
    qint64 integer(const QString& key) const;
    double real(const QString& key) const;
    bool boolean(const QString& key) const;

    // Stores text, whole numbers that fit in 64 signed bits, reals, flags, bytes,
    // and lists or dictionaries of those (nested at most 256 deep). Returns false,
    // and changes nothing, for any other value.
    bool set(const QString& key, const QVariant& value);
    void remove(const QString& key);
    QStringList keys() const;

    // The entry as the file keeps it, readable or not (undefined when the key
    // is absent), and its copy under another key: a value that cannot be read
    // is set aside unchanged this way, since object() cannot hand it over.
    QJsonValue storedForm(const QString& key) const;
    void setStoredForm(const QString& key, const QJsonValue& form);

    // Announces each write and removal of a key of this domain, by any handle
    // and thread, on the GUI thread (UserDefaultsNotifier).
    UserDefaultsNotifier& notifier() const;

    // Writes pending changes now; false when the file could not be written
    // (lastWriteError() says why, and the previous file is kept).
    bool synchronize();
    // Why the domain's latest write failed, also a background one; empty after a success.
    QString lastWriteError() const;
    // What went wrong when the domain's file was first read (moved aside as
    // unreadable, or kept and every write refused); empty when it read well.
    QString loadProblem() const;

private:
    explicit UserDefaults(std::shared_ptr<UserDefaultsDomain> domain);
    static std::shared_ptr<UserDefaults> open(UserDefaultsRegistry& registry, const QString& domainName);

    const std::shared_ptr<UserDefaultsDomain> shared;
};
