#pragma once

#include "TaskLines.h"
#include "NoteBody.h"

#include "MirelNotesCore/Markdown/FrontMatterValue.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

#include <utility>

// One Markdown file as the database indexes it: its front matter, the text
// after the block, the file's date, its task lines and its title. A value; two
// records are equal when all six fields are. The text helpers are pure
// functions, callable from any thread.
struct MarkdownDocument {
    using CheckboxLine = ::CheckboxLine;

    QUrl id;
    FrontMatter frontMatter;
    NoteBody body; // packed, as the index holds every note's; read it with text()
    QDateTime modifiedAt;
    TaskLines checkboxLines; // packed, as the index holds every note's
    QString title;

    const QUrl& url() const { return id; }

    friend bool operator==(const MarkdownDocument&, const MarkdownDocument&) = default;

    // The front matter and the text after the block, without the line breaks
    // around it; no block gives an empty dictionary and the text unchanged.
    static std::pair<FrontMatter, QString> splitFrontMatter(const QString& text);
    static QList<CheckboxLine> extractCheckboxLines(QStringView body);
    // The first level-one heading ("# "), else the file name without its extension.
    static QString extractTitle(QStringView body, const QUrl& url);
    // The text of a note file holding the front matter and the body: the body
    // alone when there is no front matter, else the block ("---", the keys in
    // order, "---"), one empty line and the body as it stands. None, with the
    // reason, when the text would not read back as this front matter.
    struct Composed {
        std::optional<QString> text;
        QString refusal;
    };
    static Composed composeText(const FrontMatter& frontMatter, const QString& body);
    // The longest front-matter block (its fences included, in UTF-16 units)
    // a record keeps. Parsed, a block takes four times its size, and the
    // index holds every note's: a vault of notes with megabytes of front
    // matter each would hold gigabytes. A note with a longer block keeps its
    // body, task lines and title and has no front matter in the index; the
    // first such note of a run is said in the log.
    static constexpr qsizetype maxFrontMatterLength = 256 * 1024;
    // The record of a note's text (LF line breaks) read from the file at url.
    static MarkdownDocument fromText(const QUrl& url, const QString& text, const QDateTime& modifiedAt,
                                     qsizetype frontMatterCap = maxFrontMatterLength);
};
