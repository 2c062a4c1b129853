// What the log panel keeps of the log and how it colours each line.
#include "MirelNotes/HistoryPanels/LogViewText.h"
#include "MirelNotes/Ui/DateStyles.h"
#include "MirelNotes/Ui/ShadeStyle.h"

#include <gtest/gtest.h>

namespace {

LogEntry logTextEntry(const QString& message, const QString& category, LogEntry::Level level,
                      std::optional<QString> detail = std::nullopt, std::optional<double> duration = std::nullopt)
{
    return LogEntry::make(message, category, level, detail, duration);
}

// Reduces entries to their messages in the same order, so comparing the lists also checks that
// filtering keeps the log's order.
QStringList logTextMessages(const QList<LogEntry>& entries)
{
    QStringList messages;
    for (const LogEntry& entry : entries)
        messages.append(entry.message);
    return messages;
}

TEST(LogViewText, TheFilterMatchesMessageCategorySymbolAndDetail)
{
    // Each entry can be told apart by a different field: symbol, category, detail or message.
    // "nospace" with category "cat" has no space in any field given here, which the filter made of
    // a single space relies on.
    const QList<LogEntry> entries = {
        logTextEntry(QStringLiteral("Saved note"), QStringLiteral("fileIO"), LogEntry::Level::success),
        logTextEntry(QStringLiteral("Slow scan"), QStringLiteral("navigator"), LogEntry::Level::warning),
        logTextEntry(QStringLiteral("Failed"), QStringLiteral("git"), LogEntry::Level::error,
                     QStringLiteral("exit code 128")),
        logTextEntry(QStringLiteral("nospace"), QStringLiteral("cat"), LogEntry::Level::info),
        logTextEntry(QStringLiteral("Stra\u00dfe \u00c4rger"), QStringLiteral("x"), LogEntry::Level::cancelled),
    };
    struct Row {
        QString filter;
        QStringList kept;
    };
    // The filter is used as typed, not trimmed: " note" finds "Saved note" while "note " finds
    // nothing, and a lone space drops only "nospace". That also shows that no space is taken to
    // follow the message when fields are searched. An empty filter keeps everything, the two
    // symbols pick entries by level, and case is ignored beyond ASCII too, as with the small
    // a-umlaut that finds the capital one.
    const Row rows[] = {
        {QString(), {"Saved note", "Slow scan", "Failed", "nospace", "Stra\u00dfe \u00c4rger"}},
        {QStringLiteral("\u26a0"), {"Slow scan"}},
        {QStringLiteral("\u2714"), {"Saved note"}},
        {QStringLiteral("code 128"), {"Failed"}},
        {QStringLiteral(" "), {"Saved note", "Slow scan", "Failed", "Stra\u00dfe \u00c4rger"}},
        {QStringLiteral(" note"), {"Saved note"}},
        {QStringLiteral("note "), {}},
        {QStringLiteral("SAVED"), {"Saved note"}},
        {QStringLiteral("NaViGaToR"), {"Slow scan"}},
        {QStringLiteral("\u00e4rger"), {"Stra\u00dfe \u00c4rger"}},
        {QStringLiteral("FILEIO"), {"Saved note"}},
        {QStringLiteral("nothing like it"), {}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(logTextMessages(LogViewText::filtered(entries, row.filter)), row.kept) << row.filter.toStdString();
}

TEST(LogViewText, SlowEntriesTakeTheSlowColourAboveOneTenth)
{
    struct Row {
        LogEntry::Level level;
        std::optional<double> duration;
        bool slow;
    };
    // The limit itself is not slow: 0.1 keeps the level's colour and 0.1001 does not. A missing or
    // negative duration is not slow either. Slowness wins over the level, so a cancelled entry of
    // 5.0 loses its own colour.
    const Row rows[] = {
        {LogEntry::Level::info, std::nullopt, false},     {LogEntry::Level::info, 0.1, false},
        {LogEntry::Level::info, 0.1001, true},            {LogEntry::Level::success, 0.1, false},
        {LogEntry::Level::success, 0.1001, true},         {LogEntry::Level::cancelled, 5.0, true},
        {LogEntry::Level::warning, -1.0, false},
    };
    for (const bool dark : {true, false}) {
        for (const Row& row : rows) {
            const LogEntry entry = logTextEntry(QStringLiteral("m"), QStringLiteral("c"), row.level, std::nullopt,
                                                row.duration);
            // Both candidates come from the code under test, so this checks only which one is
            // chosen; the colour values themselves are pinned in the next test.
            const QColor expected = row.slow ? LogViewText::slowColor(dark) : LogViewText::levelColor(row.level, dark);
            EXPECT_EQ(LogViewText::entryColor(entry, dark), expected)
                << int(row.level) << " " << row.duration.value_or(-9) << " dark " << dark;
        }
    }
}

TEST(LogViewText, EveryLevelHasItsColourInBothSchemes)
{
    struct Row {
        LogEntry::Level level;
        QColor dark, light;
    };
    // Only the info level borrows its colour from the shared text shades; the others have fixed
    // values for each scheme. A new level needs a row here, as the table does not find levels by
    // itself.
    const Row rows[] = {
        {LogEntry::Level::info, ShadeStyle::secondaryText(true), ShadeStyle::secondaryText(false)},
        {LogEntry::Level::warning, QColor::fromRgbF(0.95f, 0.65f, 0.1f), QColor::fromRgbF(0.75f, 0.42f, 0.0f)},
        {LogEntry::Level::error, QColor::fromRgbF(0.85f, 0.2f, 0.2f), QColor::fromRgbF(0.75f, 0.05f, 0.05f)},
        {LogEntry::Level::cancelled, QColor::fromRgbF(0.35f, 0.6f, 0.95f), QColor::fromRgbF(0.1f, 0.4f, 0.85f)},
        {LogEntry::Level::success, QColor::fromRgbF(0.25f, 0.8f, 0.45f), QColor::fromRgbF(0.1f, 0.6f, 0.25f)},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(LogViewText::levelColor(row.level, true), row.dark) << int(row.level);
        EXPECT_EQ(LogViewText::levelColor(row.level, false), row.light) << int(row.level);
    }
    // These equal the error colours in both schemes, so a slow entry and a failed one differ on
    // screen by their symbol, not by colour.
    EXPECT_EQ(LogViewText::slowColor(true), QColor::fromRgbF(0.85f, 0.2f, 0.2f));
    EXPECT_EQ(LogViewText::slowColor(false), QColor::fromRgbF(0.75f, 0.05f, 0.05f));
}

TEST(LogViewText, ALineIsFourRunsWithoutTheDetail)
{
    LogEntry entry = logTextEntry(QStringLiteral("Wrote \u0007 it"), QStringLiteral("fileIO"),
                                  LogEntry::Level::warning, QStringLiteral("hidden detail"));
    // Replaces the time set when the entry was made, so the expected text does not depend on the
    // clock. The locale is passed explicitly for the same reason.
    entry.timestamp = QDateTime(QDate(2026, 3, 5), QTime(15, 4, 5));
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const auto runs = LogViewText::lineRuns(entry, false, us);
    const QColor warning = LogViewText::levelColor(LogEntry::Level::warning, false);
    EXPECT_EQ(runs[0], (LogViewText::Run{QStringLiteral("\u26a0  "), 8, warning}));
    // The expected time comes from the same formatter, so this pins the place, the two trailing
    // spaces and the colour of the run, not the time format.
    EXPECT_EQ(runs[1], (LogViewText::Run{DateStyles::timeWithSeconds(entry.timestamp, us) + QStringLiteral("  "), 8,
                                         ShadeStyle::tertiaryText(false)}))
        << runs[1].text.toStdString();
    EXPECT_EQ(runs[2], (LogViewText::Run{QStringLiteral("[fileIO]  "), 8, ShadeStyle::quaternaryText(false)}));
    // The line feed belongs to the last run, so joined runs of several entries fall on separate
    // lines. The message takes the same colour as the symbol, and its control character passes
    // through unchanged.
    EXPECT_EQ(runs[3], (LogViewText::Run{QStringLiteral("Wrote \u0007 it\n"), 9, warning}));
}

TEST(LogViewText, TheCountHasNoSingular)
{
    EXPECT_EQ(LogViewText::countText(0), QStringLiteral("0 entries"));
    // The fixed plural is intended behaviour: the panel's own tests expect "1 entries" as well.
    EXPECT_EQ(LogViewText::countText(1), QStringLiteral("1 entries"));
    EXPECT_EQ(LogViewText::countText(500), QStringLiteral("500 entries"));
}

} // namespace
