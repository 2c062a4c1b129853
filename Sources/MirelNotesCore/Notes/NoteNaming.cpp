/*
 * Turns typed text or a heading into a usable item name, and finds names that nothing on disk
 * bears yet. Text goes through clean() and then the checks of cleanedName(); the free-name
 * functions settle a stem and a suffix and leave the counting to freeName(). Nothing is reserved,
 * so a name is free only as of the moment it was tested, and callers should use it at once.
 */
#include "NoteNaming.h"

#include "MirelNotesCore/Settings/PreferenceEnums.h"

#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QUuid>

namespace {

// Spaces, tabs and the other space separators; line breaks are not among them.
bool isTrimmedSpace(QChar ch)
{
    return ch == QLatin1Char('\t') || ch.category() == QChar::Separator_Space;
}

// Control characters, line breaks among them, and the Unicode line and paragraph separators.
bool breaksTheLine(const QString& name)
{
    for (const QChar ch : name) {
        const QChar::Category category = ch.category();
        if (category == QChar::Other_Control || category == QChar::Separator_Line
            || category == QChar::Separator_Paragraph)
            return true;
    }
    return false;
}

// "Plan.md" gives "Plan" and ".md"; ".config", "notes." and "Archive" have no extension.
std::pair<QString, QString> splitExtension(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // No dot (-1) and a leading dot (0) both end here. Only the last dot splits: "a.tar.gz" gives
    // "a.tar" and ".gz".
    if (dot <= 0 || dot == name.size() - 1)
        return {name, QString()};
    return {name.left(dot), name.mid(dot)};
}

} // namespace

namespace NoteNaming {

QString clean(QStringView typed)
{
    QString name = typed.toString();
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    name.replace(QLatin1Char(':'), QLatin1Char('-'));
    // QString::trimmed() would take line breaks off the ends too, and cleanedName() would then
    // accept "Plan\n" rather than refuse it.
    qsizetype begin = 0;
    qsizetype end = name.size();
    while (begin < end && isTrimmedSpace(name.at(begin)))
        ++begin;
    while (end > begin && isTrimmedSpace(name.at(end - 1)))
        --end;
    return name.mid(begin, end - begin);
}

std::optional<QString> cleanedName(QStringView typed)
{
    const QString name = clean(typed);
    // A hidden name would drop the item out of every list while it still exists.
    if (name.isEmpty() || name.startsWith(u'.'))
        return std::nullopt;
    if (!name.isValidUtf16() || breaksTheLine(name))
        return std::nullopt;
    return name;
}

bool isTaken(const QString& path)
{
    const QFileInfo info(path);
    // exists() follows a link and is false when its target is gone, so without isSymLink() a
    // dangling link's name would count as free.
    return info.exists() || info.isSymLink();
}

QString freeName(const QString& folder, const QString& stem, const QString& suffix)
{
    const QString prefix = folder + QLatin1Char('/');
    QString candidate = stem + suffix;
    for (quint64 counter = 2; isTaken(prefix + candidate); ++counter)
        candidate = stem + QLatin1Char(' ') + QString::number(counter) + suffix;
    return candidate;
}

QString freeNoteName(const QString& folder, const QString& baseName)
{
    return freeName(folder, baseName, noteExtension);
}

QString freeFolderName(const QString& folder, const QString& name)
{
    return freeName(folder, name, QString());
}

QString freeItemName(const QString& folder, const QString& itemName)
{
    const auto [stem, extension] = splitExtension(itemName);
    return freeName(folder, stem, extension);
}

QString generateNewNoteName(const QVariant& storedNaming, const QDateTime& now)
{
    const QString stored = storedNaming.typeId() == QMetaType::QString ? storedNaming.toString() : QString();
    switch (newNoteNamingFromRawValue(stored).value_or(NewNoteNaming::counter)) {
    case NewNoteNaming::randomSuffix:
        // The first hyphen of a UUID comes after its eighth digit, so these 8 characters are all
        // hexadecimal digits.
        return QStringLiteral("Untitled-")
               + QUuid::createUuid().toString(QUuid::WithoutBraces).left(8).toLower();
    case NewNoteNaming::timestamp:
        return QStringLiteral("Note ")
               + QLocale::c().toString(now.toLocalTime(), QStringLiteral("yyyy-MM-dd HH.mm"));
    case NewNoteNaming::counter:
        break;
    }
    // No number is added here: freeNoteName() makes it "Untitled 2.md" when "Untitled.md" is
    // taken.
    return QStringLiteral("Untitled");
}

bool isAutoNamed(QStringView baseName)
{
    return baseName.startsWith(u"New Note") || baseName.startsWith(u"Untitled")
           || baseName.startsWith(u"Note 20");
}

std::optional<QString> headingTitle(QStringView text)
{
    // Without a line feed indexOf() gives -1, and left(-1) is the whole text, so a note of one
    // unended line still has a title.
    QStringView line = text.left(text.indexOf(u'\n'));
    if (line.endsWith(u'\r'))
        line.chop(1);
    if (!line.startsWith(u"# "))
        return std::nullopt;
    // A title passes the same checks as a typed name: "# Q1/Q2: plan" gives "Q1-Q2- plan", and "#
    // .plan" gives none.
    return cleanedName(line.mid(2));
}

QString conflictCopyPath(const QString& notePath, const QDateTime& when)
{
    const QFileInfo note(notePath);
    // One arg() call fills both places, so a "%2" in the note's own name is not replaced by the
    // date.
    const QString stem = QStringLiteral("%1 (conflict %2)")
                             .arg(note.completeBaseName(), QLocale::c().toString(when, QStringLiteral("yyyy-MM-dd HH.mm")));
    const QString suffix = note.suffix().isEmpty() ? QString() : u'.' + note.suffix();
    return note.absolutePath() + u'/' + freeName(note.absolutePath(), stem, suffix);
}

QString conflictCopyMark(const QString& path)
{
    // Read off the whole name: the stamp's own dot would pass for the start
    // of an extension in a copy of a note without one.
    static const QRegularExpression mark(
        QStringLiteral(R"(\(conflict \d{4}-\d{2}-\d{2} \d{2}\.\d{2}\)(?: \d+)?(?=(?:\.[^.]*)?$))"));
    // The lookahead lets only an optional extension follow the mark, so "Plan (conflict 2026-03-04
    // 09.05) old.md" has none; without a match captured() is empty.
    return mark.match(QFileInfo(path).fileName()).captured();
}

} // namespace NoteNaming
