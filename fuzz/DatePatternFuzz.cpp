// Formats fixed instants (a DST change, before the common era, far in the
// future) with the bytes as a date pattern.
#include "MirelNotesCore/Database/DatePattern.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString pattern = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    static const QDateTime instants[] = {
        QDateTime(QDate(2024, 3, 31), QTime(2, 30, 15, 123)),
        QDateTime(QDate(-44, 3, 15), QTime(12, 0), Qt::UTC),
        QDateTime::fromMSecsSinceEpoch(8'000'000'000'000'000LL, Qt::UTC),
    };
    for (const QDateTime& instant : instants)
        DatePattern::format(instant, pattern);
    return 0;
}
