/*
 * Turns notes into JSON and back, and derives a title or a calendar date from what they hold.
 * Decoding is all or nothing: the list decoder passes its entries one by one to the single-note
 * decoder, and the first one refused discards the whole list. Dates stay plain seconds in both
 * directions and are not range-checked on decoding, so a note that decoded well can still yield no
 * calendar date.
 */
#include "Note.h"

#include "MirelNotesCore/Markdown/TextClusters.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <cmath>

namespace {

// Reading and writing share these keys: a changed spelling makes files written earlier fail to
// decode.
const QString idKey = QStringLiteral("id");
const QString contentKey = QStringLiteral("content");
const QString createdAtKey = QStringLiteral("createdAt");
const QString modifiedAtKey = QStringLiteral("modifiedAt");

constexpr qsizetype plainTitleLength = 60;

// 2001-01-01 00:00:00 UTC in seconds since 1970.
constexpr double referenceDateUnixSeconds = 978'307'200;
// 0001-01-01 and the end of 9999, in milliseconds since 1970: the dates a file
// time round-trips through QDateTime and the system without surprises.
constexpr double earliestMsecs = -62'135'596'800'000.0;
constexpr double latestMsecs = 253'402'300'799'999.0;

std::optional<QUuid> uuidFromText(const QString& text)
{
    static const QRegularExpression form(QStringLiteral(
        "\\A[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\\z"));
    // QUuid::fromString also takes other spellings, such as braces, and answers a null UUID on
    // failure, so the form is settled here first. \z, unlike $, refuses a trailing line feed.
    if (!form.match(text).hasMatch())
        return std::nullopt;
    return QUuid::fromString(text);
}

// The title one trimmed line gives, if any.
std::optional<QString> lineTitle(const TextClusters& text, TextRange line)
{
    if (line.isEmpty())
        return std::nullopt;
    if (text.startsWith(line.start, u"# ", line.end)) {
        const TextRange rest = text.trimmed({line.start + 2, line.end});
        if (rest.isEmpty())
            return std::nullopt;
        return text.string(rest);
    }
    // Must follow the "# " test, since it would turn away those headings too.
    if (text.isChar(line.start, u'#'))
        return std::nullopt;
    // Only plain lines are cut; a heading longer than the limit comes back whole.
    return text.string({line.start, text.advance(line.start, plainTitleLength, line.end)});
}

} // namespace

Note::Note(QUuid noteId, QString text)
    : id(noteId)
    , content(std::move(text))
{
    // Dividing by 1000.0 keeps the milliseconds: 978307201500 gives 1.5.
    const double now = QDateTime::currentMSecsSinceEpoch() / 1000.0 - referenceDateUnixSeconds;
    createdAt = now;
    modifiedAt = now;
}

// Lines end at a line-feed character; CR LF is one character of its own and
// ends no line. The table is built only as far as the title needs.
QString Note::displayTitle() const
{
    const TextClusters text = TextClusters::onDemand(content);
    qsizetype start = 0;
    while (start < text.size()) {
        const qsizetype end = text.lineEnd(start, text.size());
        if (std::optional<QString> title = lineTitle(text, text.trimmed({start, end})))
            return *title;
        // Steps over the line feed; starting again at end would find the same empty line forever.
        start = text.next(end);
    }
    return QStringLiteral("Untitled");
}

std::optional<Note> Note::fromJson(const QJsonValue& value)
{
    const QJsonObject object = value.toObject();
    const QJsonValue id = object.value(idKey);
    const QJsonValue content = object.value(contentKey);
    const QJsonValue createdAt = object.value(createdAtKey);
    const QJsonValue modifiedAt = object.value(modifiedAtKey);
    if (!value.isObject() || !id.isString() || !content.isString() || !createdAt.isDouble() || !modifiedAt.isDouble())
        return std::nullopt;
    const std::optional<QUuid> uuid = uuidFromText(id.toString());
    if (!uuid)
        return std::nullopt;
    Note note;
    note.id = *uuid;
    note.content = content.toString();
    note.createdAt = createdAt.toDouble();
    note.modifiedAt = modifiedAt.toDouble();
    return note;
}

// The id in capitals, as the former versions wrote it.
QJsonObject Note::toJson() const
{
    // Without braces, since uuidFromText refuses them on the way back.
    return QJsonObject{{idKey, id.toString(QUuid::WithoutBraces).toUpper()},
                       {contentKey, content},
                       {createdAtKey, createdAt},
                       {modifiedAtKey, modifiedAt}};
}

std::optional<QList<Note>> Note::decodeList(const QByteArray& bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    QList<Note> notes;
    for (const QJsonValue& entry : document.array()) {
        std::optional<Note> note = fromJson(entry);
        if (!note)
            return std::nullopt;
        notes.append(std::move(*note));
    }
    // An empty array gives an empty list, which is distinct from none.
    return notes;
}

std::optional<QDateTime> Note::dateFromReferenceSeconds(double seconds)
{
    // Rounded because the cast below truncates and could lose a millisecond; 0.5 gives
    // 978307200500.
    const double msecs = std::round((seconds + referenceDateUnixSeconds) * 1000);
    // Written as a negated range so that NaN fails too, and placed before the cast, which is
    // undefined for values qint64 cannot hold.
    if (!(msecs >= earliestMsecs && msecs <= latestMsecs))
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(qint64(msecs), Qt::UTC);
}
