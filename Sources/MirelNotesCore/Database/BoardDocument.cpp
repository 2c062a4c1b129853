/*
 * Holds a parsed board together with the exact file text it came from, and hands both the old and
 * the new text to the database on each save. The editing methods go through one helper that
 * refuses without a board or while held, applies the edit, saves and signals. The outcome of the
 * save decides what is kept: the new text becomes the base, a failed write leaves board and base
 * as they are, and any other refusal reads the file again. Extracting a card writes its note first
 * and then edits the board the same way.
 */
#include "BoardDocument.h"

#include "BoardLines.h"
#include "MarkdownDB.h"

#include "MirelNotesCore/Markdown/TextClusters.h"
#include "MirelNotesCore/Markdown/TitleSlug.h"
#include "MirelNotesCore/Notes/NoteFileCodec.h"
#include "MirelNotesCore/Notes/NoteNaming.h"
#include "MirelNotesCore/Platform/AppLogger.h"
#include "MirelNotesCore/Platform/AtomicFile.h"

#include <QFileInfo>
#include <QHash>

#include <utility>

namespace {

constexpr qsizetype boardExtractionStemLength = 40;

QString boardTrimmedLine(const QString& line)
{
    const TextClusters clusters(line);
    const TextRange kept = clusters.trimmed(TextRange{0, clusters.size()});
    // Most lines have nothing to trim: those are kept as they are, not copied.
    return kept == TextRange{0, line.size()} ? line : clusters.string(kept);
}

// A trimmed line as the board writes it back: the rewrites the board makes on
// its own (a capital check mark, a heading's spacing) lose nothing.
QString boardComparableLine(const QString& trimmed)
{
    // The reader takes both marks as checked but the board writes a small x, so "- [X] Milk" must
    // compare equal to "- [x] Milk".
    if (trimmed.startsWith(QLatin1String("- [X] ")))
        return QStringLiteral("- [x] ") + trimmed.mid(6);
    // The reader trims a column's title, so "##   Ideas" comes back as "## Ideas" and is not a
    // lost line.
    if (trimmed.startsWith(QLatin1String("## ")))
        return QStringLiteral("## ") + boardTrimmedLine(trimmed.mid(3));
    return trimmed;
}

// Lines the board drops on purpose: its own markers, rewritten from the front
// matter and the settings block.
bool isBoardMarkerLine(const QString& trimmed)
{
    return trimmed == QLatin1String("---") || trimmed.startsWith(QLatin1String("kanban-plugin:"));
}

QString boardFileName(const QUrl& url)
{
    return QFileInfo(url.toLocalFile()).fileName();
}

} // namespace

BoardDocument::BoardDocument(MarkdownDB& db, const QUrl& fileUrl, QObject* parent)
    : QObject(parent)
    , m_db(db)
    , m_url(fileUrl)
{
}

void BoardDocument::acceptDroppedLines()
{
    if (!isHeld())
        return;
    m_dropAccepted = true;
    emit boardChanged();
}

void BoardDocument::loadBoard()
{
    const NoteFileReadResult read = NoteFileCodec::read(m_url.toLocalFile());
    // On failure the board, the base text and the held state all stay; only the failure text
    // changes, and the signal still goes out so that views can show it.
    if (!read.note) {
        const QString failure = QStringLiteral("\"%1\" could not be read: %2")
                                    .arg(boardFileName(m_url), NoteFileCodec::failureDescription(read));
        // Logged once while it fails the same way, however often it is read again.
        if (std::exchange(m_readFailure, failure) != failure)
            AppLogger::log(failure + QStringLiteral(" (") + m_url.toLocalFile() + u')', QStringLiteral("markdowndb"),
                           LogEntry::Level::warning);
        emit message(failure);
        emit boardChanged();
        return;
    }
    m_readFailure.clear();
    // The base must be the text as read, not the board serialised again, because the next save
    // passes it on as what the file is expected to hold.
    m_lastText = read.note->text;
    m_board = BoardFile::parse(m_lastText);
    m_droppedLines = m_board ? droppedLines(m_lastText, *m_board) : QStringList();
    // An earlier consent covered the earlier text only. If the file read now would lose lines, the
    // board is held again.
    m_dropAccepted = false;
    m_unsaved = false;
    emit boardChanged();
}

// Every edit of the board passes here. The result tells whether the edit was applied to the board,
// not whether it reached the file: a failed save still gives true. Edits with an unknown card id
// also run through the save.
template <typename Change>
bool BoardDocument::change(Change&& apply)
{
    if (!m_board || isHeld())
        return false;
    apply(*m_board);
    save();
    emit boardChanged();
    return true;
}

void BoardDocument::save()
{
    const QString text = m_board->serialize();
    const MarkdownTextWriteResult written = m_db.replaceText(m_url, m_lastText, text, MarkdownDB::Reindex::no);
    if (written.result.isDone()) {
        m_unsaved = false;
        // The base becomes what was really written, which after a merge differs from the
        // serialised board. Parsing that text makes the card ids anew from position and title, so
        // an id taken before a merge may no longer match a card.
        m_lastText = written.text.value_or(text);
        // Another program's lines merged in: the board shows what the file holds.
        if (written.merged)
            m_board = BoardFile::parse(m_lastText);
        return;
    }
    const QString name = boardFileName(m_url);
    if (written.result.status == MarkdownWriteResult::Status::failed) {
        // The base text is not moved on here. The next change serialises the whole board, this
        // edit included, against the same base, so nothing has to be queued.
        m_unsaved = true;
        emit message(QStringLiteral("\"%1\" was not saved: %2. The change is kept and saved with the next one.")
                         .arg(name, written.result.reason));
        return;
    }
    emit message(QStringLiteral("\"%1\" was not saved: %2. The board was read again from the file.")
                     .arg(name, written.result.reason));
    // Reading again discards the edit just applied, along with any earlier one still unsaved, if
    // the read succeeds. That is why the message goes out first.
    loadBoard();
}

void BoardDocument::moveCard(const QString& id, const QString& columnTitle, std::optional<qsizetype> index)
{
    change([&](BoardFile& board) { board.moveCard(id, columnTitle, index); });
}

QString BoardDocument::addCard(const QString& title, const QString& columnTitle)
{
    QString added;
    // The id stays empty when the change is refused or no column has that title.
    change([&](BoardFile& board) { added = board.addCard(title, columnTitle); });
    return added;
}

void BoardDocument::toggleCard(const QString& id)
{
    change([&](BoardFile& board) { board.toggleCard(id); });
}

void BoardDocument::deleteCard(const QString& id)
{
    change([&](BoardFile& board) { board.deleteCard(id); });
}

void BoardDocument::updateCardTitle(const QString& id, const QString& title)
{
    change([&](BoardFile& board) { board.updateCardTitle(id, title); });
}

void BoardDocument::updateCardBody(const QString& id, const QString& body)
{
    change([&](BoardFile& board) { board.updateCardBody(id, body); });
}

std::optional<QUrl> BoardDocument::extractToFile(const QString& id)
{
    // Checked here as well as in the helper: otherwise a held board would get a new note on disk
    // with no card linking to it.
    if (!m_board || isHeld())
        return std::nullopt;
    const std::optional<BoardFile::Card> card = m_board->card(id);
    if (!card)
        return std::nullopt;
    const QString folder = QFileInfo(m_url.toLocalFile()).absolutePath();
    QString stem = extractionStem(card->title);
    // A title can leave nothing usable for a file name, and the note still needs one.
    if (stem.isEmpty())
        stem = QStringLiteral("untitled");
    const QString name = NoteNaming::freeName(folder, stem, QStringLiteral(".md"));
    const QString path = folder + QLatin1Char('/') + name;
    const QString text = QStringLiteral("# ") + card->title + QStringLiteral("\n\n") + card->body + QLatin1Char('\n');
    // The note is created before the card is touched, so a failed write leaves the card's body in
    // the board.
    if (const std::optional<AtomicFile::Failure> failure = AtomicFile::createNew(path, text.toUtf8())) {
        emit message(QStringLiteral("The card was not extracted: \"%1\" could not be written: %2")
                         .arg(name, failure->reason));
        return std::nullopt;
    }
    // Drops the three characters of ".md": a note named "plan.md" is linked as "[[plan]]". The
    // link then replaces the whole body, which now lives in the note.
    const QString link = QStringLiteral("[[") + name.chopped(3) + QStringLiteral("]]");
    change([&](BoardFile& board) { board.updateCardBody(id, link); });
    return QUrl::fromLocalFile(path);
}

QString BoardDocument::extractionStem(const QString& title)
{
    return titleSlug(title, boardExtractionStemLength);
}

// Compares the lines as counted sets, not by position: a line that only moved is not reported, but
// a repeated one is counted. If the text has "- [ ] Milk" twice and the written board once, the
// first uses up the count and the second is listed as dropped.
QStringList BoardDocument::droppedLines(const QString& text, const BoardFile& board)
{
    const QString serialized = board.serialize();
    QHash<QString, int> written;
    BoardLines::forEach(serialized, 0, [&written](const QString& line) {
        ++written[boardComparableLine(boardTrimmedLine(line))];
    });
    QStringList dropped;
    BoardLines::forEach(text, 0, [&](const QString& line) {
        const QString trimmed = boardTrimmedLine(line);
        if (trimmed.isEmpty() || isBoardMarkerLine(trimmed))
            return;
        // Looking up a line the board never wrote inserts it with a count of 0, so it falls
        // through to the dropped ones.
        int& left = written[boardComparableLine(trimmed)];
        if (left > 0)
            --left;
        else
            dropped.append(QStringView(trimmed).toString()); // kept after the text goes
    });
    return dropped;
}
