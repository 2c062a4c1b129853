#pragma once

#include "MirelNotesCore/Markdown/FrontMatterValue.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

// The text rules of card notes: the names, stamps, front matter and bodies the
// card board writes, and the texts it shows. Pure functions.
namespace CardNoteText {

// Slugs are cut at these many user-perceived characters.
inline constexpr qsizetype quickAddSlugLength = 30;
inline constexpr qsizetype extractionSlugLength = 40;
inline constexpr qsizetype previewLength = 100;

// The local time as "HHmmss" (24-hour clock, Western digits).
QString stamp(const QDateTime& instant);
// The text without horizontal white space (spaces of every kind, tabs) at its ends.
QString trimmedLine(const QString& text);

// The note quick add writes for a title in a column: "card-<slug>-<stamp>"
// (the caller adds ".md", or a counter before it), the four keys and the
// heading line followed by an empty line.
struct QuickAddNote {
    QString stem;
    FrontMatter frontMatter;
    QString body;
};
QuickAddNote quickAddNote(const QString& title, const QString& status, const QDateTime& instant);

// The first two lines of the body that hold text and are no heading, joined by
// a space and cut at 100 characters.
QString bodyPreview(const QString& body);
// The body with its first line starting "# " replaced by "# " + title, or
// that line put first when there is none.
QString retitledBody(const QString& body, const QString& title);

// The title a card shows for the note at `path`. A conflict copy (a note's
// holders keep text that could not go into its file as "<name> (conflict
// yyyy-MM-dd HH.mm).md" beside it, " 2" and so on after a second in the same
// minute) copies the note's heading too: its title carries the copy's mark,
// as its name does in the file tree, so it never passes for the card itself.
QString shownTitle(const QString& title, const QString& path);

// "todo" shows as "Todo".
QString capitalizedStatus(const QString& status);
// The statuses a card can move to: all but its current one.
QStringList moveTargets(const QStringList& columns, const std::optional<QString>& current);

// Card values read from the front matter: what is not of the expected kind
// counts as absent.
std::optional<QString> stringField(const FrontMatter& frontMatter, const QString& key);
bool isDone(const FrontMatter& frontMatter);
qint64 priority(const FrontMatter& frontMatter);
QStringList tags(const FrontMatter& frontMatter);

// Extraction of a card's text into a note of its own.
// The body without its title line (the first line starting "# "), trimmed.
QString extractedText(const QString& body);
// The new note's name without ".md": the slug of the title, "untitled" when empty.
QString extractedStem(const QString& title);
// The new note's text and the card's new body, linking to the note's stem.
QString extractedNote(const QString& title, const QString& text);
QString linkBody(const QString& title, const QString& noteStem);

} // namespace CardNoteText
