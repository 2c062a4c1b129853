#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// A task board kept in a Markdown note: a level-two heading per column, a
// task item per card, each card's body in the indented lines below it, and a
// settings block at the end. parse() reads the text, the edits change cards,
// serialize() writes the whole text again. The note's own front-matter block
// and settings block are kept as they were read and written back verbatim;
// everything else is written in one fixed layout. A board holds only what its
// text can say, so a board read back from its own text is the same board:
// the edits keep titles to one line without white space at the end and bodies
// without blank lines at the end, as the text writes them.
class BoardFile {
public:
    struct Card {
        QString id;       // made when read or added; never written
        QString title;
        bool checked = false;
        QString body;         // the body lines joined with "\n"
        QStringList rawLines; // as read, without their indentation
    };

    struct Column {
        QString title;
        QList<Card> cards;
    };

    QList<Column> columns;
    // The settings block's JSON, when it held a valid object. Written back as
    // the block was read, not from this value.
    std::optional<QJsonObject> settings = defaultSettings();

    // The board in the text; none when it has no "## " heading.
    static std::optional<BoardFile> parse(const QString& text);
    QString serialize() const;
    // The same columns, cards (titles, check marks, bodies), front matter and
    // settings. Ids are not compared: every read makes them anew.
    bool sameContent(const BoardFile& other) const;

    // Moves the first card with the id into the first column with the title,
    // at the index among that column's other cards (none: the end; past the
    // end: the end; negative: the top). An unknown card or column changes nothing.
    void moveCard(const QString& id, const QString& columnTitle, std::optional<qsizetype> index);
    // A new unchecked card at the top of the column; its id, or empty text
    // when no column bears the title. The title is kept as updateCardTitle keeps it.
    QString addCard(const QString& title, const QString& columnTitle);
    void toggleCard(const QString& id);
    // Removes every card with the id.
    void deleteCard(const QString& id);
    // Blank lines at the end of the body are left out: the text does not hold them.
    void updateCardBody(const QString& id, const QString& body);
    // Line breaks in the title become spaces and white space at its end goes:
    // a title is one line of the file, read without the line's trailing blanks.
    void updateCardTitle(const QString& id, const QString& title);
    std::optional<Card> card(const QString& id) const;

private:
    friend class BoardFileReader;

    static QString defaultFrontMatter();
    static QString defaultSettingsBlock();
    static std::optional<QJsonObject> defaultSettings();

    Card* findCard(const QString& id);

    // The opening block's lines as written (the board's key added when the
    // block lacked it), without the final line break.
    QString m_frontMatter = defaultFrontMatter();
    // From "%% kanban:settings" to its closing "%%" (or the end), as written.
    QString m_settingsBlock = defaultSettingsBlock();
};
