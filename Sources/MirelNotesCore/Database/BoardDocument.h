#pragma once

#include "BoardFile.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

class MarkdownDB;

// One board file as the board editor changes it: the board read from the file,
// the text last read or written (the base of the next write), and every change
// applied to the board and saved at once. A save merges what another program
// wrote since the last read, or is refused and the board read again: an older
// board never replaces newer text. A board whose file holds lines the written
// board would drop is held until the user accepts the loss or edits the source.
class BoardDocument : public QObject {
    Q_OBJECT
public:
    BoardDocument(MarkdownDB& db, const QUrl& fileUrl, QObject* parent = nullptr);

    const QUrl& url() const { return m_url; }
    const std::optional<BoardFile>& board() const { return m_board; }
    // The last write failed: the board shown is not the file's; the next change retries.
    bool isUnsaved() const { return m_unsaved; }
    // The non-blank lines of the file the written board would no longer hold.
    const QStringList& droppedLines() const { return m_droppedLines; }
    // Board changes are refused until acceptDroppedLines().
    bool isHeld() const { return !m_droppedLines.isEmpty() && !m_dropAccepted; }
    void acceptDroppedLines();

    // Reads the file again; a failed read keeps the board held so far.
    void loadBoard();
    // Why the last read gave no text, in words for the user; empty after a read that did.
    const QString& readFailure() const { return m_readFailure; }

    void moveCard(const QString& id, const QString& columnTitle, std::optional<qsizetype> index);
    // The new card's id; empty when nothing was added.
    QString addCard(const QString& title, const QString& columnTitle);
    void toggleCard(const QString& id);
    void deleteCard(const QString& id);
    void updateCardTitle(const QString& id, const QString& title);
    void updateCardBody(const QString& id, const QString& body);
    // Writes the card into a new note beside the board and links the card to
    // it; the new note's file URL, or none when nothing was written.
    std::optional<QUrl> extractToFile(const QString& id);

    // The note name's stem made from a card title (without ".md"; may be empty).
    static QString extractionStem(const QString& title);
    // The non-blank lines of `text`, trimmed, that `board`'s serialised text lacks.
    static QStringList droppedLines(const QString& text, const BoardFile& board);

signals:
    // The board, the held state or the unsaved state changed.
    void boardChanged();
    // Something the user must be told: a refused or failed read or write.
    void message(const QString& text);

private:
    template <typename Change>
    bool change(Change&& apply);
    void save();

    MarkdownDB& m_db;
    const QUrl m_url;
    std::optional<BoardFile> m_board;
    QString m_lastText;
    QString m_readFailure;
    QStringList m_droppedLines;
    bool m_dropAccepted = false;
    bool m_unsaved = false;
};
