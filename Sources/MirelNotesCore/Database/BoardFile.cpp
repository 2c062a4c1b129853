#include "BoardFile.h"

#include "BoardLines.h"
#include "TextCollation.h"

#include "MirelNotesCore/Markdown/FrontMatterParser.h"
#include "MirelNotesCore/Markdown/TextClusters.h"

#include <QDateTime>
#include <QHash>
#include <QJsonDocument>
#include <QRandomGenerator>

#include <algorithm>
#include <utility>

namespace {

const QString settingsStart = QStringLiteral("%% kanban:settings");
const QString fourSpaces = QStringLiteral("    ");

// Without leading and trailing tabs and space separators; a carriage return stays.
QString trimmed(const QString& line)
{
    const TextClusters clusters(line);
    const TextRange kept = clusters.trimmed(TextRange{0, clusters.size()});
    // Most lines have nothing to trim: those are kept as they are, not copied.
    return kept == TextRange{0, line.size()} ? line : clusters.string(kept);
}

bool isBlank(const QString& line)
{
    return trimmed(line).isEmpty();
}

// The settings block as read, its opening marker without leading white space:
// written after the last card, an indented marker would read back as that
// card's body and the block's lines as cards.
QString flushLeftMarker(const QString& block)
{
    qsizetype start = 0;
    while (start < block.size() && (block.at(start) == QLatin1Char(' ') || block.at(start) == QLatin1Char('\t')))
        ++start;
    return block.mid(start);
}

QString readCardId(int position, const QString& title)
{
    // Built by concatenation: the reader makes one for every card, and arg()
    // scans its pattern each time.
    return QStringLiteral("card-") + QString::number(position) + u'-' + QString::number(qint64(qHash(title)));
}

QString newCardId()
{
    const double seconds = double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
    return QStringLiteral("card-%1-%2").arg(QRandomGenerator::global()->bounded(10000, 100000)).arg(qint64(qHash(seconds)));
}

// A title as its task line reads back: one line, without white space at its end.
QString titleLine(QString title)
{
    title.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    const TextClusters clusters(title);
    const TextRange kept = clusters.trimmed(TextRange{0, clusters.size()});
    return kept.isEmpty() ? QString() : clusters.string(TextRange{0, kept.end});
}

// The body lines that the text holds: the blank run at the end is not written.
QStringList bodyLines(QStringList lines)
{
    while (!lines.isEmpty() && isBlank(lines.last()))
        lines.removeLast();
    return lines;
}

// The JSON between the block's fences, when it is an object.
std::optional<QJsonObject> settingsObject(const QStringList& block)
{
    QStringList json;
    for (const QString& line : block.mid(1)) {
        const QString content = trimmed(line);
        if (!content.startsWith(QLatin1String("```")) && content != QLatin1String("%%"))
            json.append(line);
    }
    const QJsonDocument document = QJsonDocument::fromJson(json.join(QLatin1Char('\n')).toUtf8());
    return document.isObject() ? std::optional(document.object()) : std::nullopt;
}

} // namespace

// Reads a board's lines one at a time; the first rule that fits a line applies.
class BoardFileReader {
public:
    explicit BoardFileReader(BoardFile& board)
        : m_board(board)
    {
    }

    bool read(const QString& text)
    {
        const std::optional<qsizetype> blockEnd = FrontMatterParser::blockEnd(text);
        if (blockEnd)
            m_board.m_frontMatter = frontMatterAsWritten(text.left(*blockEnd));
        BoardLines::forEach(text, blockEnd.value_or(0), [this](const QString& line) { readLine(line); });
        closeColumn();
        if (!m_settingsLines.isEmpty()) {
            m_board.m_settingsBlock = flushLeftMarker(m_settingsLines.join(QLatin1Char('\n')));
            m_board.settings = settingsObject(m_settingsLines);
        }
        return m_sawHeading;
    }

private:
    // The block without its final line break, with the board's key when it lacks one.
    static QString frontMatterAsWritten(QString block)
    {
        if (block.endsWith(QLatin1Char('\n')))
            block.chop(1);
        QStringList lines = block.split(QLatin1Char('\n'));
        const std::optional<FrontMatter> keys = FrontMatterParser::extract(block);
        if (keys && !keys->contains(QStringLiteral("kanban-plugin")))
            lines.insert(lines.size() - 1, QStringLiteral("kanban-plugin: board"));
        return lines.join(QLatin1Char('\n'));
    }

    void readLine(const QString& line)
    {
        const QString content = trimmed(line);
        if (m_inSettings) {
            m_settingsLines.append(line);
            m_inSettings = content != QLatin1String("%%");
        } else if (m_card && (line.startsWith(fourSpaces) || line.startsWith(QLatin1Char('\t')))) {
            // Before the structure rules: a card's body may hold any of their texts.
            m_card->rawLines.append(line.mid(line.startsWith(QLatin1Char('\t')) ? 1 : 4));
        } else if (content.startsWith(settingsStart)) {
            // The block is written after every card: a card open before it
            // would take the indented lines after the block as its body.
            closeCard();
            m_inSettings = true;
            m_settingsLines.append(line);
        } else if (content == QLatin1String("---") || content.startsWith(QLatin1String("kanban-plugin:"))) {
            return;
        } else if (line.startsWith(QLatin1String("## "))) {
            startColumn(trimmed(line.mid(3)));
        } else if (m_column && isTaskLine(content)) {
            startCard(content);
        } else if (m_card) {
            if (content.isEmpty())
                m_card->rawLines.append(QString());
            else
                closeCard(); // the line itself is dropped
        }
    }

    // A marker followed by a title, or a marker alone: the line of a card
    // whose title is empty, as a card just added and not yet named is written.
    static bool isTaskLine(const QString& content)
    {
        const QString marker = content.left(5);
        const bool known = marker == QLatin1String("- [ ]") || marker == QLatin1String("- [x]") || marker == QLatin1String("- [X]");
        return known && (content.size() == 5 || content.at(5) == QLatin1Char(' '));
    }

    void startColumn(const QString& title)
    {
        closeColumn();
        m_column = BoardFile::Column{title, {}};
        m_sawHeading = true;
    }

    void startCard(const QString& content)
    {
        closeCard();
        BoardFile::Card card;
        card.title = content.mid(6);
        card.checked = content.at(3) != QLatin1Char(' ');
        card.id = readCardId(++m_counter, card.title);
        m_card = std::move(card);
    }

    void closeCard()
    {
        if (!m_card)
            return;
        // Blank lines after the last body line part the card from what follows.
        m_card->rawLines = bodyLines(std::move(m_card->rawLines));
        m_card->body = m_card->rawLines.join(QLatin1Char('\n'));
        m_column->cards.append(std::move(*m_card));
        m_card.reset();
    }

    void closeColumn()
    {
        closeCard();
        if (m_column)
            m_board.columns.append(std::move(*m_column));
        m_column.reset();
    }

    BoardFile& m_board;
    std::optional<BoardFile::Column> m_column;
    std::optional<BoardFile::Card> m_card;
    int m_counter = 0;
    bool m_inSettings = false;
    bool m_sawHeading = false;
    QStringList m_settingsLines;
};

std::optional<BoardFile> BoardFile::parse(const QString& text)
{
    BoardFile board;
    if (!BoardFileReader(board).read(text))
        return std::nullopt;
    return board;
}

QString BoardFile::defaultFrontMatter()
{
    return QStringLiteral("---\n\nkanban-plugin: board\n\n---");
}

QString BoardFile::defaultSettingsBlock()
{
    return settingsStart + QStringLiteral("\n```\n{\"kanban-plugin\":\"board\"}\n```\n%%");
}

std::optional<QJsonObject> BoardFile::defaultSettings()
{
    return QJsonObject{{QStringLiteral("kanban-plugin"), QStringLiteral("board")}};
}

// Written into one string as it goes: a list of every line joined at the end
// cost a string per card more, on every save of a board of thousands.
QString BoardFile::serialize() const
{
    QString text;
    // One line: its parts, then the line feed that ends it.
    const auto line = [&text](const auto&... parts) {
        ((text += parts), ...);
        text += QLatin1Char('\n');
    };
    line(m_frontMatter);
    line();
    for (const Column& column : columns) {
        line(QLatin1String("## "), column.title);
        line();
        for (const Card& card : column.cards) {
            line(card.checked ? QLatin1String("- [x] ") : QLatin1String("- [ ] "), card.title);
            if (card.body.isEmpty())
                continue; // most cards have no body: nothing to split
            for (const QString& piece : bodyLines(card.body.split(QLatin1Char('\n'))))
                line(fourSpaces, piece);
        }
        line();
        line();
    }
    line();
    text += m_settingsBlock; // the last line, with no line feed after it
    return text;
}

bool BoardFile::sameContent(const BoardFile& other) const
{
    const auto sameCard = [](const Card& a, const Card& b) {
        return a.title == b.title && a.checked == b.checked && a.body == b.body;
    };
    const auto sameColumn = [&](const Column& a, const Column& b) {
        return a.title == b.title && std::equal(a.cards.begin(), a.cards.end(), b.cards.begin(), b.cards.end(), sameCard);
    };
    return std::equal(columns.begin(), columns.end(), other.columns.begin(), other.columns.end(), sameColumn)
        && settings == other.settings && m_frontMatter == other.m_frontMatter && m_settingsBlock == other.m_settingsBlock;
}

BoardFile::Card* BoardFile::findCard(const QString& id)
{
    for (Column& column : columns) {
        for (Card& card : column.cards) {
            if (card.id == id)
                return &card;
        }
    }
    return nullptr;
}

void BoardFile::moveCard(const QString& id, const QString& columnTitle, std::optional<qsizetype> index)
{
    const auto destination = std::find_if(columns.begin(), columns.end(),
                                          [&](const Column& column) { return TextCollation::canonicallyEqual(column.title, columnTitle); });
    if (destination == columns.end())
        return; // the card is never lost to an unknown column
    for (Column& column : columns) {
        const auto found = std::find_if(column.cards.begin(), column.cards.end(),
                                        [&](const Card& card) { return card.id == id; });
        if (found == column.cards.end())
            continue;
        const Card moved = *found;
        column.cards.erase(found);
        const qsizetype count = destination->cards.size();
        destination->cards.insert(std::clamp<qsizetype>(index.value_or(count), 0, count), moved);
        return;
    }
}

QString BoardFile::addCard(const QString& title, const QString& columnTitle)
{
    for (Column& column : columns) {
        if (!TextCollation::canonicallyEqual(column.title, columnTitle))
            continue;
        Card card;
        card.id = newCardId();
        card.title = titleLine(title);
        column.cards.prepend(card);
        return card.id;
    }
    return QString();
}

void BoardFile::toggleCard(const QString& id)
{
    if (Card* card = findCard(id))
        card->checked = !card->checked;
}

void BoardFile::deleteCard(const QString& id)
{
    for (Column& column : columns)
        column.cards.removeIf([&](const Card& card) { return card.id == id; });
}

void BoardFile::updateCardBody(const QString& id, const QString& body)
{
    if (Card* card = findCard(id)) {
        card->rawLines = bodyLines(body.split(QLatin1Char('\n')));
        card->body = card->rawLines.join(QLatin1Char('\n'));
    }
}

void BoardFile::updateCardTitle(const QString& id, const QString& title)
{
    if (Card* card = findCard(id))
        card->title = titleLine(title);
}

std::optional<BoardFile::Card> BoardFile::card(const QString& id) const
{
    for (const Column& column : columns) {
        for (const Card& card : column.cards) {
            if (card.id == id)
                return card;
        }
    }
    return std::nullopt;
}
