#include "MarkdownDocument.h"

#include "MirelNotesCore/Markdown/FrontMatterEditor.h"
#include "MirelNotesCore/Markdown/FrontMatterParser.h"
#include "MirelNotesCore/Markdown/TextClusters.h"
#include "MirelNotesCore/Platform/AppLogger.h"

#include <QFileInfo>

namespace {

// A line without its leading and trailing horizontal white space, cut at
// character (cluster) boundaries.
struct TrimmedLine {
    TextClusters clusters;
    TextRange range;

    explicit TrimmedLine(const QString& line)
        : clusters(line)
        , range(clusters.trimmed(TextRange{0, clusters.size()}))
    {
    }
    bool startsWith(QStringView literal) const { return clusters.startsWith(range.start, literal, range.end); }
    QString after(qsizetype count) const { return clusters.string(TextRange{range.start + count, range.end}); }
};

// The line (split at line feeds) around a position of a text, for scans that
// search the whole text for a marker and look only at the lines it is on:
// splitting every line of every note into a string of its own was most of
// what those scans cost. Positions are visited in increasing order, so the
// line feeds are counted once.
class LineFinder {
public:
    explicit LineFinder(QStringView text)
        : m_text(text)
    {
    }

    // Moves to the line holding the position, at or after the current line.
    void moveTo(qsizetype position)
    {
        const qsizetype start = position == 0 ? 0 : m_text.lastIndexOf(u'\n', position - 1) + 1;
        m_index += int(m_text.sliced(m_start, start - m_start).count(u'\n'));
        m_start = start;
        const qsizetype end = m_text.indexOf(u'\n', position);
        m_end = end < 0 ? m_text.size() : end;
    }
    // Zero-based among the text's lines.
    int index() const { return m_index; }
    QStringView text() const { return m_text.sliced(m_start, m_end - m_start); }
    // Where the line ends (its line feed, or the text's end).
    qsizetype end() const { return m_end; }

private:
    QStringView m_text;
    qsizetype m_start = 0;
    qsizetype m_end = 0;
    int m_index = 0;
};

// Where the next "- [" at or after `from` begins, or -1. Found by its
// bracket: a search for one character runs over a note several times faster
// than a search for three.
qsizetype nextTaskMarker(QStringView text, qsizetype from)
{
    for (qsizetype bracket = text.indexOf(u'[', from + 2); bracket >= 0; bracket = text.indexOf(u'[', bracket + 1)) {
        if (text[bracket - 2] == u'-' && text[bracket - 1] == u' ')
            return bracket - 2;
    }
    return -1;
}

// A view of the body after a block that ends at `end`.
QStringView bodyAfter(const QString& text, qsizetype end)
{
    return FrontMatterEditor::withoutOuterLineBreaks(QStringView(text).sliced(end));
}

// The front matter and a view of the body inside the text.
std::pair<FrontMatter, QStringView> splitInPlace(const QString& text)
{
    std::optional<FrontMatterParser::Block> block = FrontMatterParser::extractBlock(text);
    if (!block)
        return {FrontMatter(), text};
    return {std::move(block->frontMatter), bodyAfter(text, block->end)};
}

// Once a run, not once a note: a vault may hold thousands of them.
void logFrontMatterLeftOut(qsizetype cap, const QUrl& url)
{
    AppLogger::logOnce(QStringLiteral("Front matter longer than %1 characters is left out of the Markdown index; "
                                      "such notes are indexed without it")
                           .arg(cap),
                       QStringLiteral("markdowndb"), LogEntry::Level::warning,
                       QStringLiteral("First met in %1").arg(url.toLocalFile()));
}

// As splitInPlace, leaving out (and saying so) a block longer than the cap:
// only the fences are looked for in it, nothing is parsed.
std::pair<FrontMatter, QStringView> splitCapped(const QString& text, qsizetype cap, const QUrl& url)
{
    const std::optional<qsizetype> end = FrontMatterParser::blockEnd(text);
    if (!end || *end <= cap)
        return splitInPlace(text);
    logFrontMatterLeftOut(cap, url);
    return {FrontMatter(), bodyAfter(text, *end)};
}

} // namespace

std::pair<FrontMatter, QString> MarkdownDocument::splitFrontMatter(const QString& text)
{
    auto [frontMatter, body] = splitInPlace(text);
    // The whole text shared, not copied, when there is no block.
    return {std::move(frontMatter), body.size() == text.size() ? text : body.toString()};
}

QList<MarkdownDocument::CheckboxLine> MarkdownDocument::extractCheckboxLines(QStringView body)
{
    QList<CheckboxLine> result;
    LineFinder lines(body);
    for (qsizetype at = nextTaskMarker(body, 0); at >= 0; at = nextTaskMarker(body, lines.end())) {
        lines.moveTo(at);
        const TrimmedLine line(lines.text().toString());
        if (line.startsWith(u"- [ ] "))
            result.append({lines.index(), line.after(6), false});
        else if (line.startsWith(u"- [x] ") || line.startsWith(u"- [X] "))
            result.append({lines.index(), line.after(6), true});
    }
    return result;
}

QString MarkdownDocument::extractTitle(QStringView body, const QUrl& url)
{
    LineFinder lines(body);
    for (qsizetype at = body.indexOf(u'#'); at >= 0; at = body.indexOf(u'#', lines.end())) {
        lines.moveTo(at);
        const TrimmedLine line(lines.text().toString());
        if (!line.startsWith(u"# "))
            continue;
        const TextRange rest{line.range.start + 2, line.range.end};
        return line.clusters.string(line.clusters.trimmed(rest));
    }
    const QFileInfo file(url.path());
    const QString name = file.completeBaseName();
    return name.isEmpty() ? file.fileName() : name;
}

MarkdownDocument::Composed MarkdownDocument::composeText(const FrontMatter& frontMatter, const QString& body)
{
    if (frontMatter.isEmpty()) {
        // Written alone, a body that opens with a block would come back as front matter.
        if (FrontMatterParser::blockEnd(body))
            return {std::nullopt, QStringLiteral("the text would read back as front matter")};
        return {body, QString()};
    }
    const FrontMatterWriteResult block = FrontMatterParser::serializeBlock(frontMatter);
    if (!block.text)
        return {std::nullopt, FrontMatterParser::refusalText(*block.refusal)};
    return {*block.text + QLatin1String("\n\n") + body, QString()};
}

MarkdownDocument MarkdownDocument::fromText(const QUrl& url, const QString& text, const QDateTime& modifiedAt,
                                            qsizetype frontMatterCap)
{
    auto [frontMatter, body] = splitCapped(text, frontMatterCap, url);
    MarkdownDocument document;
    document.id = url;
    document.frontMatter = std::move(frontMatter);
    document.checkboxLines = TaskLines(extractCheckboxLines(body));
    document.title = extractTitle(body, url);
    document.body = NoteBody(body);
    document.modifiedAt = modifiedAt;
    return document;
}
