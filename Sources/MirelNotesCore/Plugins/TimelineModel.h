#pragma once

#include "MirelNotesCore/Database/MarkdownDocument.h"

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// What a journal of notes shows, without drawing: notes grouped by local
// calendar day, newest day first, ordered within each day, with the labels,
// the preview and the chips of each row. Pure functions of their inputs (the
// current moment and the workspace roots are handed in), so that the view
// derives everything afresh from a new query result.
namespace TimelineModel {

enum class WithinDaySort { name, created, modified };
inline constexpr std::array<WithinDaySort, 3> withinDaySorts{WithinDaySort::name, WithinDaySort::created,
                                                             WithinDaySort::modified};
// The segment label: "Name", "Created", "Modified".
QString sortLabel(WithinDaySort sort);

struct DayGroup {
    QDateTime date;  // the start of the local day
    QString dateStr; // "yyyy-MM-dd"
    QList<MarkdownDocument> docs;
};

// The note's date: a date value under `dateField`, else its modification
// time. A text that only looks like a date does not count.
QDateTime noteDate(const MarkdownDocument& document, const QString& dateField);

// The notes of one day in the chosen order; stable, so ties keep the
// query's order.
QList<MarkdownDocument> sortWithinDay(QList<MarkdownDocument> documents, const QString& dateField,
                                      WithinDaySort sort);
// Every note in exactly one group, groups newest first (ties in the order
// their days first appear).
QList<DayGroup> dayGroups(const QList<MarkdownDocument>& documents, const QString& dateField, WithinDaySort sort);

enum class DayLabelForm { heading, row };
// "Today", "Yesterday", else the weekday (full for headings, short for rows)
// and the day of the month in `locale`.
QString dayLabel(const QDateTime& date, const QDateTime& now, DayLabelForm form, const QLocale& locale);
// The heading's second line: the month's name and the year.
QString monthYear(const QDateTime& date, const QLocale& locale);

// A row's date column: the day over the month for the only note of a day
// that has a date value; otherwise the modification time alone.
struct DateColumn {
    QString first;
    std::optional<QString> second;
};
DateColumn dateColumn(const MarkdownDocument& document, const QString& dateField, bool onlyNoteOfDay,
                      const QDateTime& now, const QLocale& locale);

inline constexpr qsizetype previewLength = 150;
// The first two lines that are neither blank nor headings, joined by a space
// and cut to 150 characters; empty when there are none. Reads the body only
// as far as those two lines.
QString preview(const QString& body);

// The emoji of the four moods ("great", "good", "okay", "rough" in any case);
// any other text as written.
QString moodEmoji(const QString& mood);
// What the row shows for the front matter's "mood": none unless it is a
// non-empty text.
std::optional<QString> mood(const FrontMatter& frontMatter);
// The first three elements of a "tags" list, as texts; none for other kinds.
QStringList tags(const FrontMatter& frontMatter);

struct WorkspaceRoot {
    qint64 index = 0;
    QString path;
};
// The workspace whose root holds the note's path most deeply (ties to the
// lower index); none when no root holds it. A root "work" does not hold
// "workshop/x.md".
std::optional<qint64> workspaceMatch(const QString& notePath, const QList<WorkspaceRoot>& roots);
// The local path of a note's address.
QString notePath(const MarkdownDocument& document);

} // namespace TimelineModel
