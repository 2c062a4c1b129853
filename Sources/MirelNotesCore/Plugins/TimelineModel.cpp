/*
 * Turns a list of notes into what a journal shows: day groups, date labels, previews and chips.
 * dayGroups takes each note's date from noteDate, gathers the notes by local day and hands each
 * day's notes to sortWithinDay. The label functions convert instants to the same local day, so
 * that headings agree with the groups. Nothing is kept between calls except the constant emoji
 * table.
 */
#include "TimelineModel.h"

#include "MirelNotesCore/Database/TextCollation.h"
#include "MirelNotesCore/Markdown/TextClusters.h"

#include <QHash>

#include <algorithm>
#include <utility>
#include <vector>

namespace TimelineModel {

namespace {

QDate localDay(const QDateTime& instant)
{
    // Converted before the date is taken: 23:30 UTC already belongs to the next day at UTC+2.
    return instant.toLocalTime().date();
}

bool isBlankLine(QStringView line)
{
    // An empty line counts as blank too; a line holding a carriage return does not.
    return std::all_of(line.begin(), line.end(), [](QChar c) { return c == u' ' || c == u'\t'; });
}

// The end of the first `clusters` characters. Boundaries are found in a
// window of the text's start, doubled until the cut lies inside it: a
// boundary depends only on the text around it, and one non-Latin line of
// megabytes is a single window for the boundary table.
qsizetype clusterCut(const QString& text, qsizetype clusters)
{
    // For 150 clusters the first window is 1216 code units, the next 2432.
    for (qsizetype window = clusters * 8 + 16;; window *= 2) {
        const bool whole = window >= text.size();
        const TextClusters part(whole ? text : text.left(window));
        qsizetype cut = 0;
        for (qsizetype count = 0; count < clusters && cut < part.size(); ++count)
            cut = part.next(cut);
        // A cut at the window's very end may come from a cluster the window split, so it is
        // accepted only when the window is the whole text.
        if (whole || cut < part.size())
            return cut;
    }
}

// Sorts by a key computed once per note, newest first; stable.
QList<MarkdownDocument> newestFirst(QList<MarkdownDocument> documents, const std::vector<QDateTime>& keys)
{
    // Indices are sorted instead of notes, so keys stays lined up with documents, which must have
    // one key each, and each note is moved once.
    std::vector<qsizetype> order(size_t(documents.size()));
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = qsizetype(i);
    std::stable_sort(order.begin(), order.end(),
                     [&keys](qsizetype a, qsizetype b) { return keys[size_t(a)] > keys[size_t(b)]; });
    QList<MarkdownDocument> sorted;
    sorted.reserve(documents.size());
    for (qsizetype index : order)
        sorted.append(std::move(documents[index]));
    return sorted;
}

} // namespace

QString sortLabel(WithinDaySort sort)
{
    switch (sort) {
    case WithinDaySort::name: return QStringLiteral("Name");
    case WithinDaySort::created: return QStringLiteral("Created");
    case WithinDaySort::modified: return QStringLiteral("Modified");
    }
    // Reached only by a value outside the enumeration.
    return {};
}

QDateTime noteDate(const MarkdownDocument& document, const QString& dateField)
{
    if (const std::optional<FrontMatterValue> value = document.frontMatter.value(dateField))
        if (const std::optional<QDateTime> date = value->dateValue())
            return *date;
    return document.modifiedAt;
}

QList<MarkdownDocument> sortWithinDay(QList<MarkdownDocument> documents, const QString& dateField,
                                      WithinDaySort sort)
{
    std::vector<QDateTime> keys;
    keys.reserve(size_t(documents.size()));
    switch (sort) {
    case WithinDaySort::name: {
        const TextCollation collation;
        std::stable_sort(documents.begin(), documents.end(),
                         [&collation](const MarkdownDocument& a, const MarkdownDocument& b) {
                             return collation.localizedStandardCompare(a.title, b.title) < 0;
                         });
        // Titles are compared directly and no keys are filled, so this case must return before the
        // newest-first sort below.
        return documents;
    }
    case WithinDaySort::created:
        // This order goes by noteDate, so a note without a date value is placed by its
        // modification time.
        for (const MarkdownDocument& document : documents)
            keys.push_back(noteDate(document, dateField));
        break;
    case WithinDaySort::modified:
        for (const MarkdownDocument& document : documents)
            keys.push_back(document.modifiedAt);
        break;
    }
    return newestFirst(std::move(documents), keys);
}

QList<DayGroup> dayGroups(const QList<MarkdownDocument>& documents, const QString& dateField, WithinDaySort sort)
{
    QList<DayGroup> groups;
    // The position in groups of each day seen so far; it holds while groups are only appended.
    QHash<QDate, qsizetype> groupOfDay;
    for (const MarkdownDocument& document : documents) {
        const QDate day = localDay(noteDate(document, dateField));
        auto found = groupOfDay.constFind(day);
        if (found == groupOfDay.constEnd()) {
            // The size before the append is the position the new group is about to take.
            found = groupOfDay.insert(day, groups.size());
            groups.append({day.startOfDay(), day.toString(Qt::ISODate), {}});
        }
        groups[*found].docs.append(document);
    }
    for (DayGroup& group : groups)
        group.docs = sortWithinDay(std::move(group.docs), dateField, sort);
    // Sorted only after the notes are handed out, since moving the groups makes the positions in
    // groupOfDay stale.
    std::stable_sort(groups.begin(), groups.end(),
                     [](const DayGroup& a, const DayGroup& b) { return a.date > b.date; });
    return groups;
}

QString dayLabel(const QDateTime& date, const QDateTime& now, DayLabelForm form, const QLocale& locale)
{
    const QDate day = localDay(date);
    const QDate today = localDay(now);
    if (day == today)
        return QStringLiteral("Today");
    // Steps back one calendar day, not 24 hours, so a clock change does not shift it.
    if (day == today.addDays(-1))
        return QStringLiteral("Yesterday");
    // Days after today land here too, tomorrow included. In an English locale a Monday the 9th
    // reads "Monday 9" as a heading and "Mon 9" in a row.
    return locale.toString(day, form == DayLabelForm::heading ? QStringLiteral("dddd d") : QStringLiteral("ddd d"));
}

QString monthYear(const QDateTime& date, const QLocale& locale)
{
    // Uses the local day, so an instant near midnight at a month's end names the same month as its
    // group.
    return locale.toString(localDay(date), QStringLiteral("MMMM yyyy"));
}

DateColumn dateColumn(const MarkdownDocument& document, const QString& dateField, bool onlyNoteOfDay,
                      const QDateTime& now, const QLocale& locale)
{
    if (onlyNoteOfDay)
        if (const std::optional<FrontMatterValue> value = document.frontMatter.value(dateField))
            if (const std::optional<QDateTime> date = value->dateValue())
                return {dayLabel(*date, now, DayLabelForm::row, locale),
                        locale.toString(localDay(*date), QStringLiteral("MMM yyyy"))};
    // This is modifiedAt even when the note was grouped by its date field, so the time may belong
    // to another day than the group's.
    return {locale.toString(document.modifiedAt.toLocalTime(), QStringLiteral("HH:mm")), std::nullopt};
}

QString preview(const QString& body)
{
    QStringList kept;
    qsizetype start = 0;
    // Equality lets an empty body, or one ending in a line feed, give a last empty line, which is
    // dropped as blank; start then passes the size and the loop ends.
    while (kept.size() < 2 && start <= body.size()) {
        qsizetype end = body.indexOf(u'\n', start);
        if (end < 0)
            end = body.size();
        const QStringView line = QStringView(body).sliced(start, end - start);
        // Any line with "#" in its first column is dropped, "#tag" included; an indented "#" is
        // kept.
        if (!isBlankLine(line) && !line.startsWith(u'#'))
            kept.append(line.toString());
        start = end + 1;
    }
    const QString joined = kept.join(u' ');
    // Cut between clusters, so an emoji or a letter with combining marks is not halved.
    return joined.left(clusterCut(joined, previewLength));
}

QString moodEmoji(const QString& mood)
{
    static const QHash<QString, QString> emoji{
        {QStringLiteral("great"), QString::fromUcs4(U"\U0001F60A")},
        {QStringLiteral("good"), QString::fromUcs4(U"\U0001F642")},
        {QStringLiteral("okay"), QString::fromUcs4(U"\U0001F610")},
        {QStringLiteral("rough"), QString::fromUcs4(U"\U0001F614")},
    };
    // Only the lookup is lowercased: "Great" finds its emoji, while "Meh" comes back as "Meh".
    return emoji.value(mood.toLower(), mood);
}

std::optional<QString> mood(const FrontMatter& frontMatter)
{
    const std::optional<FrontMatterValue> value = frontMatter.value(QStringLiteral("mood"));
    const std::optional<QString> text = value ? value->stringValue() : std::nullopt;
    if (!text || text->isEmpty())
        return std::nullopt;
    return moodEmoji(*text);
}

QStringList tags(const FrontMatter& frontMatter)
{
    const std::optional<FrontMatterValue> value = frontMatter.value(QStringLiteral("tags"));
    const std::optional<FrontMatterValue::Array> elements = value ? value->arrayValue() : std::nullopt;
    QStringList texts;
    if (!elements)
        return texts;
    for (qsizetype i = 0; i < std::min<qsizetype>(3, elements->size()); ++i)
        texts.append(elements->at(i).asString());
    return texts;
}

std::optional<qint64> workspaceMatch(const QString& notePath, const QList<WorkspaceRoot>& roots)
{
    std::optional<qint64> match;
    // Below any real length, so even an empty root path can be the first match. A length equal to
    // it below therefore means match is already set and may be dereferenced.
    qsizetype matchLength = -1;
    for (const WorkspaceRoot& root : roots) {
        // A root such as "/" gets no second slash, since "//" would not begin an ordinary path.
        const QString prefix = root.path.endsWith(u'/') ? root.path : root.path + u'/';
        if (!notePath.startsWith(prefix))
            continue;
        // The matching roots are all prefixes of one path, so the longer is the deeper: for
        // "/a/b/x.md", "/a/b" (4) beats "/a" (2).
        const bool deeper = root.path.size() > matchLength;
        if (deeper || (root.path.size() == matchLength && root.index < *match)) {
            match = root.index;
            matchLength = root.path.size();
        }
    }
    return match;
}

QString notePath(const MarkdownDocument& document)
{
    // An address that is not a file URL gives its path component, without scheme or host.
    return document.id.isLocalFile() ? document.id.toLocalFile() : document.id.path();
}

} // namespace TimelineModel
