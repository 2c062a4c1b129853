/*
 * Checks the settings store from outside: what set() accepts, how the plain getters convert, when
 * changes reach the JSON file, and what happens to damaged files or failing writes. Most checks
 * write through one registry and then read the file directly or through a second registry, so a
 * value that lived only in memory does not pass. The helpers at the top find files, compare values
 * by kind and collect logged warnings. The fixture empties the configuration folder and the log
 * before each test, and the tests depend on that clean start.
 */
#include "MirelNotesCore/Platform/LogStore.h"
#include "MirelNotesCore/Platform/UserDefaults.h"
#include "MirelNotesCore/Platform/UserDefaultsFormat.h"
#include "MirelNotesCore/Platform/UserDefaultsRegistry.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <cmath>
#include <csignal>
#include <functional>
#include <limits>
#include <thread>
#include <vector>

namespace {

constexpr qint64 int64Max = std::numeric_limits<qint64>::max();
constexpr qint64 int64Min = std::numeric_limits<qint64>::min();

// SetUp removes this folder with everything in it, so the test environment must point the generic
// configuration location away from a user's real settings.
QString folder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/MirelNotes");
}

QString fileOf(const QString& domain)
{
    return folder() + QLatin1Char('/') + domain + QStringLiteral(".json");
}

// A file that cannot be opened reads the same as an empty one. Callers can therefore poll for a
// file that does not exist yet, but must check for existence separately where the difference
// matters.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Missing parent folders are made first, because SetUp removes the settings folder. A failed
// assertion here returns from this helper alone: the test is marked as failed but goes on running.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

std::string describe(const QVariant& value)
{
    QString text;
    // The temporary QDebug ends with this statement, so the text is complete before it is
    // converted.
    QDebug(&text) << value;
    return text.toStdString();
}

// QVariant's own == compares numbers by value across kinds; here 1 and 1.0 differ.
bool sameKindAndValue(const QVariant& a, const QVariant& b)
{
    if (a.typeId() != b.typeId())
        return false;
    switch (a.typeId()) {
    case QMetaType::QVariantList: {
        // The elements go through this function again, because comparing the lists with == would
        // use QVariant's loose comparison inside them. The lists [1] and [1.0] therefore differ
        // here, at whatever depth the difference lies.
        const QVariantList x = a.toList(), y = b.toList();
        if (x.size() != y.size())
            return false;
        for (qsizetype i = 0; i < x.size(); ++i) {
            if (!sameKindAndValue(x[i], y[i]))
                return false;
        }
        return true;
    }
    case QMetaType::QVariantMap: {
        const QVariantMap x = a.toMap(), y = b.toMap();
        // A QVariantMap returns its keys sorted, so the order of insertion does not matter. Once
        // the key lists match, the lookup in y below finds an entry for every key of x.
        if (x.keys() != y.keys())
            return false;
        for (auto it = x.cbegin(); it != x.cend(); ++it) {
            if (!sameKindAndValue(it.value(), y.value(it.key())))
                return false;
        }
        return true;
    }
    case QMetaType::Double: {
        const double x = a.toDouble(), y = b.toDouble();
        // Two cases need more than ==: NaN is unequal to itself but must count as read back
        // correctly, and -0.0 equals 0.0 but must not replace it, so the sign bits are compared
        // too.
        return (std::isnan(x) && std::isnan(y)) || (x == y && std::signbit(x) == std::signbit(y));
    }
    default:
        return a == b;
    }
}

// The depth counts the lists themselves: 1 gives [], 2 gives [[]], and 256 gives an empty list
// inside 255 others. The loop starts at 1 because the innermost list already exists.
QVariant nestedLists(int depth)
{
    QVariant value = QVariantList{};
    for (int level = 1; level < depth; ++level)
        value = QVariantList{value};
    return value;
}

QStringList settingsWarnings()
{
    // Pending events run first, so a warning that is delivered through the event loop is counted
    // too.
    QCoreApplication::processEvents();
    QStringList messages;
    for (const LogEntry& entry : LogStore::shared().entries()) {
        if (entry.category == QLatin1String("settings") && entry.level == LogEntry::Level::warning)
            messages.append(entry.message);
    }
    return messages;
}

QStringList filesBelow(const QString& root)
{
    QStringList files;
    // Hidden entries are listed because a name such as .hidden, or a leftover temporary file with
    // a leading dot, would otherwise escape the comparison. The iterator promises no order, hence
    // the sort below.
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    files.sort();
    return files;
}

QStringList asideFilesOf(const QString& domain)
{
    // The domain becomes part of a wildcard pattern, so a name holding *, ? or [ would match
    // something else. Hidden files are not listed either, so a domain that begins with a dot would
    // seem to have no copies.
    return QDir(folder()).entryList({domain + QStringLiteral(".json.unreadable-*")}, QDir::Files, QDir::Name);
}

// Each test reads and writes through a registry of its own over the private
// configuration folder, as the application does through its one registry.
class UserDefaultsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder goes before the registry is made, so no file of an earlier test can be
        // loaded. Events are processed before the log is cleared, so a message still queued from
        // that test does not turn up in this one.
        QDir(folder()).removeRecursively();
        QCoreApplication::processEvents();
        LogStore::shared().clear();
        registry = std::make_unique<UserDefaultsRegistry>();
    }

    // The domain read by a registry made now, as a new process would start.
    // The earlier registry is kept, unended, so nothing it still holds is
    // written for the test: only what reached the file counts.
    std::shared_ptr<UserDefaults> reloaded(const QString& domain)
    {
        // After this call the registry member is the new one, while handles the test took earlier
        // still belong to the old one and do not see what is written through the new handle.
        previousRegistries.push_back(std::move(registry));
        registry = std::make_unique<UserDefaultsRegistry>();
        return domain == UserDefaults::standardDomain() ? UserDefaults::standard(*registry)
                                                        : UserDefaults::suite(*registry, domain).defaults;
    }

    std::unique_ptr<UserDefaultsRegistry> registry;
    // These end with the fixture, after the test body has made its checks, so anything they write
    // at that point cannot influence a result.
    std::vector<std::unique_ptr<UserDefaultsRegistry>> previousRegistries;
};

struct Stored {
    QString key;
    QVariant value;
};

TEST_F(UserDefaultsTest, EveryKindIsReadBackFromTheFileWithItsKind)
{
    // These elements look alike once their kind is lost: the integer 1, the real 1.0, true and the
    // single byte "1". The list comes back equal only if the kind is recorded for every element
    // and not just for the list.
    const QVariantList mixed{QStringLiteral("a"), qint64(1), 1.0, true, QByteArray("1"),
                             QVariantList{QString()}, QVariantMap{{QStringLiteral("k"), false}}};
    QByteArray allBytes;
    for (int byte = 0; byte < 256; ++byte)
        allBytes.append(char(byte));
    // Several rows are chosen at an edge. 9007199254740993 is 2^53 + 1, which a double rounds to
    // 9007199254740992, so it survives only if integers are never passed through a double. The
    // text AAE= is also valid base64 and must still come back as text. The list of depth 256 is
    // the deepest that is accepted. Keys must stay unique, because the full key list is compared
    // at the end.
    const std::vector<Stored> table{
        {QStringLiteral("text"), QStringLiteral("plain")},
        {QStringLiteral("empty text"), QString()},
        {QStringLiteral("non-ASCII text"), QStringLiteral("Grüße, 世界 😀 ﬁ\t\n") + QChar(0) + QStringLiteral("end")},
        {QStringLiteral("ключ 🔑"), QStringLiteral("non-ASCII key")},
        {QStringLiteral("lone surrogate"), QString(QChar(0xD800))},
        {QString(), QStringLiteral("empty key")},
        {QStringLiteral("text that looks like data"), QStringLiteral("AAE=")},
        {QStringLiteral("text that looks like a number"), QStringLiteral("1")},
        {QStringLiteral("integer max"), int64Max},
        {QStringLiteral("integer min"), int64Min},
        {QStringLiteral("integer past 2^53"), qint64(9007199254740993)},
        {QStringLiteral("integer zero"), qint64(0)},
        {QStringLiteral("integer one"), qint64(1)},
        {QStringLiteral("real one"), 1.0},
        {QStringLiteral("real tenth"), 0.1},
        {QStringLiteral("real negative"), -2.5},
        {QStringLiteral("real max"), std::numeric_limits<double>::max()},
        {QStringLiteral("real smallest"), std::numeric_limits<double>::denorm_min()},
        {QStringLiteral("real whole and huge"), 1e300},
        {QStringLiteral("real not a number"), std::numeric_limits<double>::quiet_NaN()},
        {QStringLiteral("real infinity"), std::numeric_limits<double>::infinity()},
        {QStringLiteral("real minus infinity"), -std::numeric_limits<double>::infinity()},
        {QStringLiteral("flag true"), true},
        {QStringLiteral("flag false"), false},
        {QStringLiteral("data one"), QByteArray("1")},
        {QStringLiteral("data every byte"), allBytes},
        {QStringLiteral("data empty"), QByteArray()},
        {QStringLiteral("list empty"), QVariantList{}},
        {QStringLiteral("list mixed"), mixed},
        {QStringLiteral("dictionary empty"), QVariantMap{}},
        {QStringLiteral("dictionary nested"),
         QVariantMap{{QStringLiteral("ä"), QVariantMap{{QStringLiteral("inner"), mixed}}},
                     {QString(), QStringLiteral("empty key")}}},
        {QStringLiteral("list nested to the limit"), nestedLists(256)},
    };
    {
        auto defaults = UserDefaults::standard(*registry);
        for (const Stored& row : table)
            ASSERT_TRUE(defaults->set(row.key, row.value)) << row.key.toStdString();
        // A failed write stops the test here, instead of showing up later as a long row of missing
        // values.
        ASSERT_TRUE(defaults->synchronize());
    }
    const auto fresh = reloaded(UserDefaults::standardDomain());
    QStringList expectedKeys;
    for (const Stored& row : table) {
        const QVariant read = fresh->object(row.key);
        EXPECT_TRUE(sameKindAndValue(read, row.value)) << row.key.toStdString() << " read back as " << describe(read);
        expectedKeys.append(row.key);
    }
    // keys() is compared in the order it returns, so it must sort as QStringList does. The empty
    // key counts as a key like the others and comes first.
    expectedKeys.sort();
    EXPECT_EQ(fresh->keys(), expectedKeys);
}

TEST_F(UserDefaultsTest, SetStoresCallersTypesAsTheirKind)
{
    // Each pair holds the value given and the value expected back. Integers widen to qint64, a
    // float becomes a double, and a string list and a hash become the general list and map. Inner
    // values are converted as well: a hash with int 1 comes back as a map with qint64 1. An
    // unsigned value is accepted as long as it fits, here exactly up to the largest qint64.
    const std::vector<std::pair<QVariant, QVariant>> table{
        {QVariant(int(-5)), QVariant(qint64(-5))},
        {QVariant(uint(7)), QVariant(qint64(7))},
        {QVariant::fromValue(quint64(int64Max)), QVariant(int64Max)},
        {QVariant(1.5f), QVariant(1.5)},
        {QVariant(QStringList{QStringLiteral("a"), QStringLiteral("b")}),
         QVariant(QVariantList{QStringLiteral("a"), QStringLiteral("b")})},
        {QVariant(QVariantHash{{QStringLiteral("k"), int(1)}}), QVariant(QVariantMap{{QStringLiteral("k"), qint64(1)}})},
    };
    auto defaults = UserDefaults::standard(*registry);
    for (const auto& [given, stored] : table) {
        // The rows share one key, so this also shows that a stored value can be replaced by one of
        // another kind.
        ASSERT_TRUE(defaults->set(QStringLiteral("key"), given)) << describe(given);
        EXPECT_TRUE(sameKindAndValue(defaults->object(QStringLiteral("key")), stored)) << describe(given);
    }
}

TEST_F(UserDefaultsTest, RefusesValuesItCannotKeepAndKeepsTheOldOne)
{
    // One bad element is enough to refuse a whole list or map, so nothing is stored in part. The
    // largest quint64 does not fit a qint64 and is refused rather than wrapped or rounded, and 257
    // lists are one more than the accepted depth of 256.
    const std::vector<QVariant> table{
        QVariant(),
        QVariant(QDateTime::currentDateTime()),
        QVariant::fromValue(std::numeric_limits<quint64>::max()),
        QVariant(QVariantList{QStringLiteral("fine"), QVariant(QDateTime::currentDateTime())}),
        QVariant(QVariantMap{{QStringLiteral("missing"), QVariant()}}),
        nestedLists(257),
    };
    auto defaults = UserDefaults::standard(*registry);
    ASSERT_TRUE(defaults->set(QStringLiteral("key"), QStringLiteral("old")));
    for (const QVariant& value : table) {
        // The label is cut to 200 characters because the deeply nested list prints as a very long
        // text.
        EXPECT_FALSE(defaults->set(QStringLiteral("key"), value)) << describe(value).substr(0, 200);
        EXPECT_EQ(defaults->object(QStringLiteral("key")), QVariant(QStringLiteral("old")));
    }
}

// One stored value with what integer(), real() and boolean() must each return for it. The three
// are listed separately because none can be derived from another: 0.4 is 0 as an integer and yet
// true.
struct Reading {
    QVariant stored; // invalid: the key is absent
    qint64 integer;
    double real;
    bool boolean;
};

TEST_F(UserDefaultsTest, PlainReadingsConvertNumbersFlagsAndDecimalText)
{
    // Reals are cut toward zero, so -3.7 gives -3, and held to the 64-bit range, so 1e30 gives the
    // largest qint64. NaN gives the integer 0 but is true as a flag. Text counts as a number only
    // if all of it is decimal, apart from spaces around it: " -7 " is -7 but "12abc" is 0. Integer
    // text keeps its exact value even where real() has to round. Words such as YES matter to
    // boolean() alone, and data, lists and dictionaries read as zero and false.
    const std::vector<Reading> table{
        {QVariant(), 0, 0, false},
        {qint64(42), 42, 42, true},
        {qint64(0), 0, 0, false},
        {qint64(-3), -3, -3, true},
        {int64Max, int64Max, 9223372036854775807.0, true},
        {3.7, 3, 3.7, true},
        {-3.7, -3, -3.7, true},
        {0.4, 0, 0.4, true},
        {0.0, 0, 0, false},
        {1e30, int64Max, 1e30, true},
        {-1e30, int64Min, -1e30, true},
        {std::numeric_limits<double>::quiet_NaN(), 0, std::numeric_limits<double>::quiet_NaN(), true},
        {true, 1, 1, true},
        {false, 0, 0, false},
        {QStringLiteral("42"), 42, 42, true},
        {QStringLiteral(" -7 "), -7, -7, true},
        {QStringLiteral("+5"), 5, 5, true},
        {QStringLiteral("3.5"), 3, 3.5, true},
        {QStringLiteral(".5"), 0, 0.5, true},
        {QStringLiteral("1e3"), 1000, 1000, true},
        {QStringLiteral("9007199254740993"), 9007199254740993, 9007199254740992.0, true},
        {QStringLiteral("99999999999999999999"), int64Max, 1e20, true},
        {QStringLiteral("0"), 0, 0, false},
        {QStringLiteral("0.0"), 0, 0, false},
        {QStringLiteral("true"), 0, 0, true},
        {QStringLiteral("YES"), 0, 0, true},
        {QStringLiteral(" yes "), 0, 0, true},
        {QStringLiteral("false"), 0, 0, false},
        {QStringLiteral("no"), 0, 0, false},
        {QStringLiteral("12abc"), 0, 0, false},
        {QStringLiteral("١٢"), 0, 0, false}, // digits of another script are not decimal text
        {QStringLiteral("inf"), 0, 0, false},
        {QString(), 0, 0, false},
        {QByteArray("1"), 0, 0, false},
        {QVariantList{qint64(1)}, 0, 0, false},
        {QVariantMap{{QStringLiteral("a"), true}}, 0, 0, false},
    };
    auto defaults = UserDefaults::standard(*registry);
    const QString key = QStringLiteral("key");
    for (const Reading& row : table) {
        // set() refuses an invalid value, so the row for an absent key is prepared by removing the
        // key instead.
        if (row.stored.isValid())
            ASSERT_TRUE(defaults->set(key, row.stored));
        else
            defaults->remove(key);
        const std::string label = describe(row.stored);
        EXPECT_EQ(defaults->integer(key), row.integer) << label;
        const double real = defaults->real(key);
        // NaN never equals itself, so the row that expects it needs a test of its own.
        EXPECT_TRUE(std::isnan(row.real) ? std::isnan(real) : real == row.real) << label << " read as " << real;
        EXPECT_EQ(defaults->boolean(key), row.boolean) << label;
    }
}

TEST_F(UserDefaultsTest, HandlesOnOneDomainShareWritesAtOnce)
{
    auto first = UserDefaults::standard(*registry);
    auto second = UserDefaults::standard(*registry);
    // The suite uses the same registry but another domain, which shows that writes are shared by
    // domain and not by registry.
    auto suite = UserDefaults::suite(*registry, QStringLiteral("other")).defaults;
    first->set(QStringLiteral("a"), qint64(1));
    EXPECT_EQ(second->object(QStringLiteral("a")), QVariant(qint64(1)));
    EXPECT_FALSE(suite->object(QStringLiteral("a")).isValid());
    // The worker opens a handle of its own. Its write must be visible here right after the join,
    // with no synchronize() in between.
    std::thread([this] { UserDefaults::standard(*registry)->set(QStringLiteral("b"), true); }).join();
    EXPECT_EQ(first->object(QStringLiteral("b")), QVariant(true));
    second->remove(QStringLiteral("a"));
    EXPECT_FALSE(first->object(QStringLiteral("a")).isValid());
}

TEST_F(UserDefaultsTest, LastHandleOutWritesEveryHandlesChanges)
{
    auto first = UserDefaults::standard(*registry);
    auto second = UserDefaults::standard(*registry);
    first->set(QStringLiteral("first"), qint64(1));
    second->set(QStringLiteral("second"), qint64(2));
    // Neither handle calls synchronize(), and reloaded() keeps the old registry from ending. Both
    // changes must therefore be in the file by the time the second reset() returns.
    first.reset();
    second.reset();
    const auto fresh = reloaded(UserDefaults::standardDomain());
    EXPECT_EQ(fresh->keys(), (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
}

TEST_F(UserDefaultsTest, ChangesReachTheFileWithoutSynchronizeOrEventLoop)
{
    auto defaults = UserDefaults::standard(*registry);
    defaults->set(QStringLiteral("key"), QStringLiteral("value"));
    // A generous ceiling, not a speed check: the write is due a fraction of a second later.
    QJsonObject onDisk;
    // At most 1000 waits of 10 ms, about ten seconds, ending as soon as the key is seen. Until the
    // file exists it reads as an empty object. No events are processed in the loop, so a write
    // that needed the event loop would never appear.
    for (int wait = 0; wait < 1000 && !onDisk.contains(QStringLiteral("key")); ++wait) {
        QThread::msleep(10);
        onDisk = QJsonDocument::fromJson(contents(fileOf(UserDefaults::standardDomain()))).object();
    }
    // An entry on disk is an object whose member name gives the kind, here {"key": {"text":
    // "value"}}.
    EXPECT_EQ(onDisk.value(QStringLiteral("key")).toObject().value(QStringLiteral("text")).toString(),
              QStringLiteral("value"));
}

TEST_F(UserDefaultsTest, ConcurrentWritersLoseNothing)
{
    constexpr int writers = 4;
    constexpr int keysEach = 200;
    const QString domain = QStringLiteral("concurrent");
    {
        std::vector<std::thread> threads;
        for (int w = 0; w < writers; ++w) {
            // w is captured by value because the loop changes it while the threads run. The domain
            // can be taken by reference, since it outlives the threads joined below.
            threads.emplace_back([this, w, &domain] {
                auto defaults = UserDefaults::suite(*registry, domain).defaults;
                // The key joins writer and index, so no two threads write the same one, and each
                // value is unique as well: writer 3 at index 199 stores 3 * 200 + 199 = 799 under
                // "3-199".
                for (int k = 0; k < keysEach; ++k)
                    defaults->set(QStringLiteral("%1-%2").arg(w).arg(k), qint64(w * keysEach + k));
            });
        }
        for (auto& thread : threads)
            thread.join();
    }
    const auto fresh = reloaded(domain);
    // Four writers with 200 keys each must leave 800 keys. Each thread's handle is gone after the
    // join, and no thread called synchronize().
    ASSERT_EQ(fresh->keys().size(), writers * keysEach);
    EXPECT_EQ(fresh->integer(QStringLiteral("3-199")), 3 * keysEach + 199);
}

// Reads the file itself and not the store. A missing file, key or text member gives an undefined
// value, which differs from every string and from JSON null, so a caller can also use it to check
// that an entry is gone.
QJsonValue storedText(const QString& domain, const QString& key)
{
    const QJsonObject onDisk = QJsonDocument::fromJson(contents(fileOf(domain))).object();
    return onDisk.value(key).toObject().value(QStringLiteral("text"));
}

// The application's registry ends as it quits: every change still waiting for
// the writer reaches the file then, also while a save has already begun.
TEST_F(UserDefaultsTest, EndingTheRegistryWritesEveryPendingChange)
{
    const QString domain = QStringLiteral("atquit");
    const QString large(200'000, QLatin1Char('x')); // a save slow enough to be caught in flight
    // The sleep below adds round % 10 milliseconds, so the twenty rounds try each offset from 0 to
    // 9 ms twice. Each round gets a new registry on the same domain.
    for (int round = 0; round < 20; ++round) {
        registry = std::make_unique<UserDefaultsRegistry>();
        // This handle is still open when the registry ends below, so the final write has to come
        // from the ending registry and not from the release of the last handle.
        auto defaults = UserDefaults::suite(*registry, domain).defaults;
        // Ten values of 200,000 characters make a save of about 2 MB. The round number at the end
        // of each value keeps a leftover from an earlier round from passing the check.
        for (int k = 0; k < 10; ++k)
            defaults->set(QStringLiteral("key-%1").arg(k), large + QString::number(round));
        // Around the moment the write falls due, at a different point each round.
        std::this_thread::sleep_for(UserDefaultsRegistry::writeDelay + std::chrono::milliseconds(round % 10));
        defaults->set(QStringLiteral("last"), QString::number(round)); // due a whole delay later
        registry.reset();
        EXPECT_EQ(storedText(domain, QStringLiteral("last")), QJsonValue(QString::number(round))) << round;
        EXPECT_EQ(storedText(domain, QStringLiteral("key-9")), QJsonValue(large + QString::number(round))) << round;
    }
    EXPECT_EQ(settingsWarnings(), QStringList());
}

// A handle kept past its registry (a static's, at exit) has no writer to wait
// for: each change reaches the file at once.
TEST_F(UserDefaultsTest, AHandleKeptPastItsRegistryWritesEachChangeAtOnce)
{
    const auto defaults = UserDefaults::standard(*registry);
    // The handle stays open while its registry is destroyed, so from here on it must work without
    // it.
    registry.reset();
    const QString domain = UserDefaults::standardDomain();
    ASSERT_TRUE(defaults->set(QStringLiteral("late"), QStringLiteral("value")));
    EXPECT_EQ(storedText(domain, QStringLiteral("late")), QJsonValue(QStringLiteral("value")));
    defaults->remove(QStringLiteral("late"));
    // Undefined means that the entry has left the file, which a stored null or an empty text would
    // not satisfy.
    EXPECT_EQ(storedText(domain, QStringLiteral("late")), QJsonValue(QJsonValue::Undefined));
    EXPECT_EQ(defaults->lastWriteError(), QString());
}

TEST_F(UserDefaultsTest, AcceptedSuiteNamesGetTheirOwnFile)
{
    // Several of these lie just inside a rule: "mirelnotes" differs from a refused name only in
    // case, "..." is not one of the two special folder names, and 200 one-byte characters is the
    // greatest length accepted.
    const QStringList names{QStringLiteral("dev.kmarlo.tidewrack"), QStringLiteral("dev.kmarlo.tidewrack.dev"),
                            QStringLiteral("with space"), QStringLiteral("ünïcødé 😀"), QStringLiteral(".hidden"),
                            QStringLiteral("mirelnotes"), QStringLiteral("..."), QString(200, QLatin1Char('x'))};
    for (const QString& name : names) {
        const auto opened = UserDefaults::suite(*registry, name);
        EXPECT_FALSE(opened.refused) << name.toStdString();
        EXPECT_EQ(opened.defaults->domain(), name);
        opened.defaults->set(QStringLiteral("key"), true);
        EXPECT_TRUE(opened.defaults->synchronize()) << opened.defaults->lastWriteError().toStdString();
        EXPECT_TRUE(QFile::exists(fileOf(name))) << name.toStdString();
    }
    // A suite that fell back to the standard defaults without saying so would have left its key
    // here.
    EXPECT_FALSE(UserDefaults::standard(*registry)->object(QStringLiteral("key")).isValid());
}

TEST_F(UserDefaultsTest, RefusedSuiteNamesFallBackToTheStandardDefaultsAndWriteNothingElse)
{
    // Refused are the empty name, path separators, the names "." and "..", control characters and
    // a lone surrogate, which has no UTF-8 form. The last two rows are about length: 201 one-byte
    // characters are too many, and so are 101 of é, which take 202 bytes in UTF-8 although they
    // are far fewer than 200 characters.
    const QStringList names{QString(), QStringLiteral("MirelNotes"), QStringLiteral("/"), QStringLiteral("a/b"),
                            QStringLiteral("../escape"), QStringLiteral("/tmp/absolute"), QStringLiteral("."),
                            QStringLiteral(".."), QStringLiteral("a\\b"), QStringLiteral("nul") + QChar(0) + QStringLiteral("x"),
                            QStringLiteral("tab\t"), QStringLiteral("line\n"), QStringLiteral("del\x7f"),
                            QStringLiteral("c1\u0085"), QStringLiteral("lone") + QChar(0xD800),
                            QString(201, QLatin1Char('x')), QString(101, QChar(0x00E9))};
    // The listing starts one level above the configuration folder, so a file written by climbing
    // out of the settings folder with ../ would be found too.
    const QString root = QFileInfo(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)).absolutePath();
    const QStringList before = filesBelow(root);
    for (qsizetype i = 0; i < names.size(); ++i) {
        const auto opened = UserDefaults::suite(*registry, names[i]);
        EXPECT_TRUE(opened.refused) << i;
        EXPECT_EQ(opened.defaults->domain(), UserDefaults::standardDomain());
        // Each name writes a key of its own, so the final count equals the number of names only if
        // every fallback reached the same standard store.
        opened.defaults->set(QStringLiteral("key %1").arg(i), qint64(i));
        EXPECT_TRUE(opened.defaults->synchronize());
    }
    QStringList expected = before;
    // SetUp removed the settings folder, so the standard file is not in the earlier listing and
    // must be the one addition to it.
    expected.append(QFileInfo(fileOf(UserDefaults::standardDomain())).absoluteFilePath());
    expected.sort();
    EXPECT_EQ(filesBelow(root), expected);
    EXPECT_EQ(reloaded(UserDefaults::standardDomain())->keys().size(), names.size());
}

// Nothing of these can be read: the store starts empty, the damaged bytes are
// kept in a copy beside the file, and the file itself is rewritten.
TEST_F(UserDefaultsTest, UnreadableFilesAreCopiedAsideAndTheStoreStartsEmpty)
{
    // Valid JSON is not enough: a list, a bare text or a number at the top level counts as
    // unreadable, because the store needs an object there. An empty file is treated the same way.
    // The row with zero bytes passes its length, since the text would otherwise end at the first
    // zero.
    const std::vector<QByteArray> table{
        QByteArray("not JSON at all"),
        QByteArray("{\"key\": {\"text\": \"unfinished\""),
        QByteArray("{\"key\": {\"text\": \"caf\xe9\"}}"), // Latin-1, not UTF-8
        QByteArray("\xff\xfe{\0}\0", 6),
        QByteArray("[{\"text\": \"a list\"}]"),
        QByteArray("\"just text\""),
        QByteArray("42"),
        QByteArray(),
    };
    const QRegularExpression asideName(QStringLiteral("\\.json\\.unreadable-[0-9]{8}-[0-9]{6}$"));
    for (size_t i = 0; i < table.size(); ++i) {
        // A domain for each row keeps the copies apart, so exactly one can be expected every time.
        const QString domain = QStringLiteral("damaged %1").arg(i);
        writeBytes(fileOf(domain), table[i]);
        LogStore::shared().clear();
        const auto defaults = UserDefaults::suite(*registry, domain).defaults;
        EXPECT_TRUE(defaults->keys().isEmpty()) << i;
        // The file must already hold an empty object here, before anything is set. A file that
        // still could not be parsed would give no object at all and fail the comparison.
        EXPECT_EQ(UserDefaultsFormat::parseFile(contents(fileOf(domain))), QJsonObject()) << i;
        EXPECT_TRUE(defaults->loadProblem().contains(QStringLiteral("every setting starts from its default"))) << i;
        const QStringList aside = asideFilesOf(domain);
        ASSERT_EQ(aside.size(), 1) << i;
        EXPECT_TRUE(asideName.match(aside.first()).hasMatch()) << aside.first().toStdString();
        EXPECT_EQ(contents(folder() + QLatin1Char('/') + aside.first()), table[i]) << i;
        const QStringList warnings = settingsWarnings();
        ASSERT_EQ(warnings.size(), 1) << i;
        EXPECT_TRUE(warnings.first().contains(aside.first())) << warnings.first().toStdString();

        defaults->set(QStringLiteral("key"), qint64(1));
        ASSERT_TRUE(defaults->synchronize());
        // Checked again after a save, because the copy must stay as it was when the store writes
        // its own file.
        EXPECT_EQ(contents(folder() + QLatin1Char('/') + aside.first()), table[i]) << i;
    }
}

// One damaged value costs that value alone: every entry that can be read on
// its own is kept, the damaged file is copied aside, the file is rewritten
// with what was kept, and the problem names the settings that were reset.
TEST_F(UserDefaultsTest, ADamagedFileKeepsEveryValueThatCanBeRead)
{
    // Two intact entries that go into every case, before or after the damage, to show that the
    // damage does not spread to them.
    const QByteArray good = R"("good": {"integer": 7}, "name": {"text": "Notes"})";
    // Each level opens an object and a list, so the value is 4,000 brackets deep, far past the 256
    // lists that set() accepts. The second loop closes them all, so the value is well formed and
    // its end can be found.
    QByteArray deep;
    for (int level = 0; level < 2000; ++level)
        deep += R"({"list": [)";
    for (int level = 0; level < 2000; ++level)
        deep += "]}";
    const QByteArray big = R"("big": {"text": ")" + QByteArray(16 << 20, 'x') + R"("})";
    // kept names the keys that must survive. reset is the exact wording that must end the load
    // problem, after which only a full stop follows.
    struct Case {
        const char* label;
        QByteArray bytes;
        QStringList kept;
        const char* reset;
    };
    // What is lost depends on whether the end of the damaged value can be found. If it can, as
    // with the mismatched brackets that still balance in number, that entry alone is reset and
    // "after" is kept. If the text breaks off or something other than an entry follows, reading
    // stops there: "later" is lost although it is intact. The bare number 12 at the end of a file
    // is not kept either.
    const std::vector<Case> cases{
        {"a value nested 2,000 deep", "{" + good + R"(, "deep": )" + deep + R"(, "last": {"flag": true}})",
         {"good", "name", "last"}, R"("deep")"},
        {"a file cut short", "{" + good + R"(, "cut": {"text": "half)", {"good", "name"},
         R"("cut" and every setting after the last one read)"},
        {"a value that is not UTF-8", R"({"bad": {"text": "caf)" + QByteArray("\xe9") + R"("}, )" + good + "}",
         {"good", "name"}, R"("bad")"},
        {"a bare number cut at the end", "{" + good + R"(, "n": 12)", {"good", "name"},
         R"("n" and every setting after the last one read)"},
        {"text where an entry belongs", "{" + good + R"(, oops "later": {"integer": 1}})", {"good", "name"},
         R"(every setting after the last one read)"},
        {"brackets that do not match", "{" + good + R"(, "odd": {"list": [1}], "after": {"integer": 2}})",
         {"good", "name", "after"}, R"("odd")"},
        {"a large file", "{" + big + ", " + good + R"(, "cut": {"integer": )", {"big", "good", "name"},
         R"("cut" and every setting after the last one read)"},
    };
    int round = 0;
    for (const Case& c : cases) {
        const QString domain = QStringLiteral("salvaged %1").arg(++round);
        writeBytes(fileOf(domain), c.bytes);
        LogStore::shared().clear();
        const auto defaults = UserDefaults::suite(*registry, domain).defaults;
        QStringList expected = c.kept;
        expected.sort();
        QStringList keys = defaults->keys();
        keys.sort();
        EXPECT_EQ(keys, expected) << c.label;
        if (c.kept.contains(QStringLiteral("good"))) {
            EXPECT_EQ(defaults->object(QStringLiteral("good")), QVariant(qint64(7))) << c.label;
            EXPECT_EQ(defaults->object(QStringLiteral("name")), QVariant(QStringLiteral("Notes"))) << c.label;
        }
        const QStringList aside = asideFilesOf(domain);
        ASSERT_EQ(aside.size(), 1) << c.label;
        // Compared inside EXPECT_TRUE so that a failure does not print both sides, which hold over
        // 16 MB in the case of the large file.
        EXPECT_TRUE(contents(folder() + u'/' + aside.first()) == c.bytes) << c.label;
        // Nothing has been set yet, so the repaired file must have been written by opening the
        // domain.
        const std::optional<QJsonObject> rewritten = UserDefaultsFormat::parseFile(contents(fileOf(domain)));
        ASSERT_TRUE(rewritten.has_value()) << c.label;
        QStringList written = rewritten->keys();
        written.sort();
        EXPECT_EQ(written, expected) << c.label;
        const QString problem = defaults->loadProblem();
        EXPECT_TRUE(problem.contains(aside.first())) << problem.toStdString();
        EXPECT_TRUE(problem.endsWith(QStringLiteral("Reset to their defaults: %1.").arg(QString::fromUtf8(c.reset))))
            << c.label << ": " << problem.toStdString();
        EXPECT_EQ(settingsWarnings().size(), 1) << c.label;
    }
}

TEST_F(UserDefaultsTest, FileSetAsideNeverReplacesAnEarlierOne)
{
    const QString domain = QStringLiteral("damaged twice");
    writeBytes(fileOf(domain), "damaged again");
    // Cover the seconds the test may run in, so the time-stamped name is taken.
    const QDateTime now = QDateTime::currentDateTime();
    // Takes the names for the current second and the two after it. If the domain is opened within
    // that time, the plain name for the copy is already in use and another has to be found.
    for (int second = 0; second < 3; ++second) {
        const QString stamp = now.addSecs(second).toString(QStringLiteral("yyyyMMdd-HHmmss"));
        writeBytes(fileOf(domain) + QStringLiteral(".unreadable-") + stamp, "earlier");
    }
    const auto defaults = UserDefaults::suite(*registry, domain).defaults;
    const QStringList aside = asideFilesOf(domain);
    ASSERT_EQ(aside.size(), 4);
    int earlier = 0;
    int again = 0;
    for (const QString& name : aside) {
        const QByteArray bytes = contents(folder() + QLatin1Char('/') + name);
        earlier += bytes == "earlier";
        again += bytes == "damaged again";
    }
    // The two counts belong together: three files still hold the earlier bytes, so none was
    // overwritten, and the new damage was copied exactly once.
    EXPECT_EQ(earlier, 3);
    EXPECT_EQ(again, 1);
}

TEST_F(UserDefaultsTest, PathThatIsNotARegularFileIsNeverReplaced)
{
    // make puts something other than a regular file at the path where the domain's file belongs.
    struct InTheWay {
        QString domain;
        std::function<void(const QString& path)> make;
    };
    const std::vector<InTheWay> table{
        {QStringLiteral("folder in the way"),
         [](const QString& path) { writeBytes(path + QStringLiteral("/inside"), "keep me"); }},
        {QStringLiteral("pipe in the way"),
         [](const QString& path) {
             // mkfifo does not create parent folders, and SetUp has removed this one. Opening a
             // pipe for reading normally waits for a writer, so a load that did so without looking
             // at the file type first would hang the test.
             QDir().mkpath(folder());
             ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
         }},
    };
    for (const InTheWay& row : table) {
        const QString path = fileOf(row.domain);
        row.make(path);
        LogStore::shared().clear();
        const auto defaults = UserDefaults::suite(*registry, row.domain).defaults;
        EXPECT_TRUE(defaults->keys().isEmpty());
        EXPECT_EQ(settingsWarnings().size(), 1);
        // The store goes on working in memory although its file cannot be written. Only
        // synchronize() and lastWriteError() reveal the failure.
        EXPECT_TRUE(defaults->set(QStringLiteral("key"), true));
        EXPECT_EQ(defaults->object(QStringLiteral("key")), QVariant(true));
        EXPECT_FALSE(defaults->synchronize());
        EXPECT_FALSE(defaults->lastWriteError().isEmpty());
        EXPECT_TRUE(QFileInfo::exists(path) && !QFileInfo(path).isFile()) << row.domain.toStdString();
        EXPECT_TRUE(asideFilesOf(row.domain).isEmpty());
    }
    // Looks inside the folder of the first row, so that row has to stay at the front of the table.
    EXPECT_EQ(contents(fileOf(table.front().domain) + QStringLiteral("/inside")), QByteArray("keep me"));
}

// Holds the file size limit of the process (which binds root too) while it lives.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        // Writing past the limit raises SIGXFSZ, which ends the process by default. With the
        // signal ignored the write fails with an error instead, which is what the test needs. It
        // is ignored before the limit is lowered, and the destructor undoes the two in reverse
        // order.
        previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous);
        rlimit limited = previous;
        // Only the soft limit is lowered. A process without privileges may raise it again as far
        // as the hard limit, so the destructor can restore the old value.
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousHandler);
    }

private:
    rlimit previous{};
    void (*previousHandler)(int) = nullptr;
};

TEST_F(UserDefaultsTest, FailedWriteKeepsThePreviousFileAndIsReported)
{
    const QString domain = QStringLiteral("failing");
    auto defaults = UserDefaults::suite(*registry, domain).defaults;
    defaults->set(QStringLiteral("kept"), QStringLiteral("old"));
    ASSERT_TRUE(defaults->synchronize());
    const QByteArray before = contents(fileOf(domain));
    {
        // The limit is the size of the present file, so the value of 10,000 characters set next
        // cannot fit. It holds for every write of the process, and the block therefore lifts it
        // before the retry below.
        const FileSizeLimit limit(rlim_t(before.size()));
        defaults->set(QStringLiteral("kept"), QString(10000, QLatin1Char('n')));
        EXPECT_FALSE(defaults->synchronize());
        EXPECT_FALSE(defaults->lastWriteError().isEmpty());
        // The old file must be intact to the byte, so a failed save may not have truncated or
        // partly overwritten it.
        EXPECT_EQ(contents(fileOf(domain)), before);
    }
    EXPECT_FALSE(settingsWarnings().isEmpty());
    // No second set() is made: the change that failed to be written must still be pending and go
    // out now, and the recorded error must be cleared by the success.
    ASSERT_TRUE(defaults->synchronize());
    EXPECT_TRUE(defaults->lastWriteError().isEmpty());
    defaults.reset();
    EXPECT_EQ(reloaded(domain)->object(QStringLiteral("kept")).toString().size(), 10000);
}

TEST_F(UserDefaultsTest, HandWrittenFileIsReadAndItsMalformedEntriesAreKept)
{
    const QString domain = QStringLiteral("hand written");
    // The file as a whole is valid JSON, so each entry is judged on its own. The first seven are
    // readable. The other eleven have no kind, two kinds, an unknown kind or a value that does not
    // suit the kind, and one bad element spoils a whole list.
    const QByteArray file = R"({
        "text": {"text": "Grüße"},
        "big": {"integer": 9223372036854775807},
        "real": {"real": 1},
        "flag": {"flag": true},
        "data": {"data": "AAE="},
        "nan": {"real": "nan"},
        "list": {"list": [{"integer": 1}, {"dictionary": {"k": {"text": "v"}}}]},
        "bare number": 5,
        "integer as text": {"integer": "7"},
        "integer with fraction": {"integer": 1.5},
        "integer past 64 bits": {"integer": 99999999999999999999},
        "flag as number": {"flag": 1},
        "bad base64": {"data": "not base64!"},
        "two kinds": {"text": "a", "flag": true},
        "no kind": {},
        "unknown kind": {"colour": "red"},
        "bad element": {"list": [{"text": "a"}, 3]},
        "bad real": {"real": "infinity"}
    })";
    writeBytes(fileOf(domain), file);
    auto defaults = UserDefaults::suite(*registry, domain).defaults;
    // The kind comes from the entry and not from the look of the number, so {"real": 1} is the
    // real 1.0. The two data bytes are given with their length because the first is zero.
    const std::vector<Stored> readable{
        {QStringLiteral("text"), QStringLiteral("Grüße")},
        {QStringLiteral("big"), int64Max},
        {QStringLiteral("real"), 1.0},
        {QStringLiteral("flag"), true},
        {QStringLiteral("data"), QByteArray("\0\1", 2)},
        {QStringLiteral("nan"), std::numeric_limits<double>::quiet_NaN()},
        {QStringLiteral("list"), QVariantList{qint64(1), QVariantMap{{QStringLiteral("k"), QStringLiteral("v")}}}},
    };
    QStringList readableKeys;
    for (const Stored& row : readable) {
        EXPECT_TRUE(sameKindAndValue(defaults->object(row.key), row.value)) << row.key.toStdString();
        readableKeys.append(row.key);
    }
    readableKeys.sort();
    EXPECT_EQ(defaults->keys(), readableKeys);
    EXPECT_FALSE(defaults->object(QStringLiteral("bare number")).isValid());
    // A malformed entry behaves like an absent key. The "7" inside an integer entry is not
    // converted, although a stored text "7" would read as 7.
    EXPECT_EQ(defaults->integer(QStringLiteral("integer as text")), 0);
    const QStringList warnings = settingsWarnings();
    // All malformed entries share a single warning that names them, rather than one warning each.
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings.first().contains(QStringLiteral("integer past 64 bits")));

    // The new key makes the store rewrite the file, which is the moment at which entries it could
    // not read might be dropped.
    defaults->set(QStringLiteral("new"), true);
    ASSERT_TRUE(defaults->synchronize());
    const QJsonObject before = QJsonDocument::fromJson(file).object();
    QJsonObject after = QJsonDocument::fromJson(contents(fileOf(domain))).object();
    EXPECT_TRUE(after.contains(QStringLiteral("new")));
    after.remove(QStringLiteral("new"));
    // Both sides are parsed objects, so spacing and the order of keys do not count. With the new
    // key taken out, the malformed entries must be there unchanged beside the readable ones.
    EXPECT_EQ(after, before);
}

} // namespace
