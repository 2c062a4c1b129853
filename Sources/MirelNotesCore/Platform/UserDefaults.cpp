/*
 * Gives typed readings of a settings domain and forwards everything else to the domain object that
 * its handles share. open() asks the registry for the domain and wraps it in a handle, which
 * counts itself in and out of the domain for its lifetime. integer(), real() and boolean() fetch
 * the stored value and convert it by its kind; a kind they do not handle, or no value, gives 0 or
 * false. A handle holds nothing but the shared pointer, so reads and writes go straight to the
 * domain.
 */
#include "UserDefaults.h"

#include "MirelNotesCore/Platform/PathGuard.h"

#include "MirelNotesCore/Platform/UserDefaultsDomain.h"
#include "MirelNotesCore/Platform/UserDefaultsRegistry.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>
#include <optional>
#include <utility>

namespace {

// Leaves room within the usual 255-byte file name limit for ".json", the
// save's temporary suffix and the time stamp of a file set aside.
constexpr qsizetype maxSuiteNameBytes = 200;

// The limit counts UTF-8 bytes, not characters: 67 characters of three bytes make 201 and are
// refused. The longest name of a file set aside comes to 200 + 5 (".json") + 12 (".unreadable-") +
// 15 (time stamp) + 4 ("-100") = 236 bytes.
bool isPlainFileName(const QString& name)
{
    return PathGuard::isPlainName(name) && name.toUtf8().size() <= maxSuiteNameBytes;
}

// Saturates at the 64-bit limits; not-a-number reads as 0.
qint64 truncated(double value)
{
    constexpr double limit = 9223372036854775808.0; // 2^63
    if (std::isnan(value))
        return 0;
    // The limits are tested before the cast, since converting an out-of-range double to an integer
    // is undefined. 2^63 itself is one past the largest qint64, hence >= here.
    if (value >= limit)
        return std::numeric_limits<qint64>::max();
    if (value <= -limit)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(value);
}

// Decimal text (sign, digits, an optional fraction and exponent, spaces around).
std::optional<double> decimalNumber(const QString& text)
{
    static const QRegularExpression decimal(QStringLiteral("^\\s*[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?\\s*$"));
    if (!decimal.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

qint64 integerReading(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::LongLong:
        return value.toLongLong();
    case QMetaType::Double:
        return truncated(value.toDouble());
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    case QMetaType::QString: {
        // Whole numbers go straight to an integer, so none past 2^53 loses digits.
        bool ok = false;
        // "42" is taken here; "3.9" and "1e3" fail and go through the double to 3 and 1000; twenty
        // nines overflow and end at the 64-bit maximum.
        const qint64 whole = value.toString().trimmed().toLongLong(&ok);
        return ok ? whole : truncated(decimalNumber(value.toString()).value_or(0));
    }
    default:
        return 0;
    }
}

double realReading(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::LongLong:
        return double(value.toLongLong());
    case QMetaType::Double:
        return value.toDouble();
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    case QMetaType::QString:
        return decimalNumber(value.toString()).value_or(0);
    default:
        return 0;
    }
}

// A non-zero number is true, so 0.5 reads as true here while integer() truncates it to 0. The text
// "no" is no number and reads as false.
bool booleanReading(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::LongLong:
        return value.toLongLong() != 0;
    case QMetaType::Double:
        return value.toDouble() != 0;
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::QString: {
        const QString text = value.toString().trimmed();
        if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
            || text.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0)
            return true;
        return decimalNumber(text).value_or(0) != 0;
    }
    default:
        return false;
    }
}

} // namespace

UserDefaults::UserDefaults(std::shared_ptr<UserDefaultsDomain> domain)
    : shared(std::move(domain))
{
    shared->attachHandle();
}

UserDefaults::~UserDefaults()
{
    // Runs before the shared pointer is released, so the domain still exists while the last handle
    // writes pending changes.
    shared->detachHandle();
}

QString UserDefaults::standardDomain()
{
    return QStringLiteral("MirelNotes");
}

std::shared_ptr<UserDefaults> UserDefaults::open(UserDefaultsRegistry& registry, const QString& domainName)
{
    // std::make_shared cannot reach the private constructor.
    return std::shared_ptr<UserDefaults>(new UserDefaults(registry.domain(domainName)));
}

std::shared_ptr<UserDefaults> UserDefaults::standard(UserDefaultsRegistry& registry)
{
    return open(registry, standardDomain());
}

UserDefaults::SuiteResult UserDefaults::suite(UserDefaultsRegistry& registry, const QString& name)
{
    // A refused name still yields a usable handle, on the standard defaults: a caller that ignores
    // the flag writes its keys there.
    if (name == standardDomain() || !isPlainFileName(name))
        return {standard(registry), true};
    return {open(registry, name), false};
}

QString UserDefaults::domain() const
{
    return shared->name();
}

QVariant UserDefaults::object(const QString& key) const
{
    return shared->value(key);
}

qint64 UserDefaults::integer(const QString& key) const
{
    return integerReading(shared->value(key));
}

double UserDefaults::real(const QString& key) const
{
    return realReading(shared->value(key));
}

bool UserDefaults::boolean(const QString& key) const
{
    return booleanReading(shared->value(key));
}

bool UserDefaults::set(const QString& key, const QVariant& value)
{
    return shared->setValue(key, value);
}

void UserDefaults::remove(const QString& key)
{
    shared->remove(key);
}

QStringList UserDefaults::keys() const
{
    return shared->keys();
}

QJsonValue UserDefaults::storedForm(const QString& key) const
{
    return shared->storedForm(key);
}

void UserDefaults::setStoredForm(const QString& key, const QJsonValue& form)
{
    shared->setStoredForm(key, form);
}

UserDefaultsNotifier& UserDefaults::notifier() const
{
    return shared->notifier();
}

bool UserDefaults::synchronize()
{
    // Also true when nothing was pending.
    return shared->flush();
}

QString UserDefaults::lastWriteError() const
{
    return shared->lastWriteError();
}

QString UserDefaults::loadProblem() const
{
    return shared->loadProblem();
}
