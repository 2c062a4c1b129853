#include "MirelNotes/HistoryPanels/LogViewText.h"

#include "MirelNotes/Ui/DateStyles.h"
#include "MirelNotes/Ui/ShadeStyle.h"

namespace {

bool logEntryMatches(const LogEntry& entry, const QString& query, const QLocale& locale)
{
    const auto has = [&](const QString& field) { return locale.toLower(field).contains(query); };
    return has(entry.message) || has(entry.category) || has(LogEntry::rawValue(entry.level))
           || (entry.detail && has(*entry.detail));
}

} // namespace

QList<LogEntry> LogViewText::filtered(const QList<LogEntry>& entries, const QString& filter, const QLocale& locale)
{
    if (filter.isEmpty())
        return entries;
    const QString query = locale.toLower(filter);
    QList<LogEntry> kept;
    for (const LogEntry& entry : entries)
        if (logEntryMatches(entry, query, locale))
            kept.append(entry);
    return kept;
}

QColor LogViewText::levelColor(LogEntry::Level level, bool dark)
{
    switch (level) {
    case LogEntry::Level::info:
        return ShadeStyle::secondaryText(dark);
    case LogEntry::Level::warning:
        return dark ? QColor::fromRgbF(0.95f, 0.65f, 0.1f) : QColor::fromRgbF(0.75f, 0.42f, 0.0f);
    case LogEntry::Level::error:
        return slowColor(dark);
    case LogEntry::Level::cancelled:
        return dark ? QColor::fromRgbF(0.35f, 0.6f, 0.95f) : QColor::fromRgbF(0.1f, 0.4f, 0.85f);
    case LogEntry::Level::success:
        return dark ? QColor::fromRgbF(0.25f, 0.8f, 0.45f) : QColor::fromRgbF(0.1f, 0.6f, 0.25f);
    }
    return ShadeStyle::secondaryText(dark);
}

QColor LogViewText::slowColor(bool dark)
{
    return dark ? QColor::fromRgbF(0.85f, 0.2f, 0.2f) : QColor::fromRgbF(0.75f, 0.05f, 0.05f);
}

QColor LogViewText::entryColor(const LogEntry& entry, bool dark)
{
    if (entry.duration && *entry.duration > slowSeconds)
        return slowColor(dark);
    return levelColor(entry.level, dark);
}

std::array<LogViewText::Run, 4> LogViewText::lineRuns(const LogEntry& entry, bool dark, const QLocale& locale)
{
    const QColor color = entryColor(entry, dark);
    const QString gap = QStringLiteral("  ");
    return {{
        {LogEntry::rawValue(entry.level) + gap, symbolPixelSize, color},
        {DateStyles::timeWithSeconds(entry.timestamp, locale) + gap, symbolPixelSize, ShadeStyle::tertiaryText(dark)},
        {QLatin1Char('[') + entry.category + QLatin1Char(']') + gap, symbolPixelSize,
         ShadeStyle::quaternaryText(dark)},
        {entry.message + QLatin1Char('\n'), messagePixelSize, color},
    }};
}

QString LogViewText::countText(qsizetype count)
{
    return QString::number(count) + QStringLiteral(" entries");
}
