#include "MarkdownDocument.h"

#include "MirelNotesCore/Markdown/FrontMatterEditor.h"
#include "MirelNotesCore/Markdown/FrontMatterParser.h"
#include "MirelNotesCore/Markdown/TextClusters.h"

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

} // namespace

std::pair<FrontMatter, QString> MarkdownDocument::splitFrontMatter(const QString& text)
{
    const std::optional<FrontMatter> frontMatter = FrontMatterParser::extract(text);
    const std::optional<qsizetype> end = FrontMatterParser::blockEnd(text);
    if (!frontMatter || !end)
        return {FrontMatter(), text};
    return {*frontMatter, FrontMatterEditor::withoutOuterLineBreaks(QStringView(text).sliced(*end))};
}

QList<MarkdownDocument::CheckboxLine> MarkdownDocument::extractCheckboxLines(const QString& body)
{
    QList<CheckboxLine> result;
    const QStringList lines = body.split(QLatin1Char('\n'));
    for (int index = 0; index < lines.size(); ++index) {
        if (!lines[index].contains(QLatin1String("- [")))
            continue; // most lines: no table to build
        const TrimmedLine line(lines[index]);
        if (line.startsWith(u"- [ ] "))
            result.append({index, line.after(6), false});
        else if (line.startsWith(u"- [x] ") || line.startsWith(u"- [X] "))
            result.append({index, line.after(6), true});
    }
    return result;
}

QString MarkdownDocument::extractTitle(const QString& body, const QUrl& url)
{
    for (const QString& text : body.split(QLatin1Char('\n'))) {
        if (!text.contains(QLatin1Char('#')))
            continue;
        const TrimmedLine line(text);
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

MarkdownDocument MarkdownDocument::fromText(const QUrl& url, const QString& text, const QDateTime& modifiedAt)
{
    auto [frontMatter, body] = splitFrontMatter(text);
    MarkdownDocument document;
    document.id = url;
    document.frontMatter = std::move(frontMatter);
    document.checkboxLines = TaskLines(extractCheckboxLines(body));
    document.title = extractTitle(body, url);
    document.body = std::move(body);
    document.modifiedAt = modifiedAt;
    return document;
}
