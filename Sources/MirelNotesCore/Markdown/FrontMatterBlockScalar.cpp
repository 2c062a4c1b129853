// Block scalars ("|" keeps the line breaks, ">" folds them into spaces), read
// as their text with YAML's chomping of the final line breaks, so that a
// description written over several lines is one string value.
#include "FrontMatterSyntax.h"

#include <QRegularExpression>

namespace FrontMatterSyntax {

std::optional<BlockScalarHeader> blockScalarHeader(const QString& valueText)
{
    static const QRegularExpression pattern(
        QStringLiteral("^([|>])(?:([+-])([1-9])?|([1-9])([+-])?)?(?:[ \\t]+#.*)?$"));
    if (valueText.isEmpty() || (valueText.front() != u'|' && valueText.front() != u'>'))
        return std::nullopt; // nearly every value: no pattern run
    const QRegularExpressionMatch match = pattern.match(valueText);
    if (!match.hasMatch())
        return std::nullopt;
    BlockScalarHeader header;
    header.style = match.capturedView(1) == u"|" ? BlockScalarHeader::Style::literal : BlockScalarHeader::Style::folded;
    const QStringView chomping = match.hasCaptured(2) ? match.capturedView(2) : match.capturedView(5);
    if (chomping == u"-")
        header.chomping = BlockScalarHeader::Chomping::strip;
    else if (chomping == u"+")
        header.chomping = BlockScalarHeader::Chomping::keep;
    const QStringView indent = match.hasCaptured(3) ? match.capturedView(3) : match.capturedView(4);
    header.indent = indent.isEmpty() ? 0 : indent.toInt();
    return header;
}

namespace {

bool moreIndented(const QString& line)
{
    return !line.isEmpty() && (line.front() == u' ' || line.front() == u'\t');
}

// Folding: a line break between two plain lines becomes a space; a run of
// empty lines between them gives one line break each; around a more-indented
// line the breaks are kept.
QString folded(const QStringList& lines)
{
    QString text;
    int emptyLines = 0;
    const QString* previous = nullptr;
    for (const QString& line : lines) {
        if (line.isEmpty()) {
            ++emptyLines;
            continue;
        }
        if (previous) {
            const bool plain = !moreIndented(*previous) && !moreIndented(line);
            if (plain && emptyLines == 0)
                text += u' ';
            else
                text += QString(plain ? emptyLines : emptyLines + 1, u'\n');
        } else {
            text += QString(emptyLines, u'\n');
        }
        text += line;
        previous = &line;
        emptyLines = 0;
    }
    return text;
}

} // namespace

QString blockScalarText(const BlockScalarHeader& header, const QStringList& lines)
{
    qsizetype content = lines.size();
    while (content > 0 && lines.at(content - 1).isEmpty())
        --content;
    const QStringList core = lines.mid(0, content);
    QString text = header.style == BlockScalarHeader::Style::literal ? core.join(u'\n') : folded(core);
    switch (header.chomping) {
    case BlockScalarHeader::Chomping::strip:
        return text;
    case BlockScalarHeader::Chomping::clip:
        return content > 0 ? text + u'\n' : text;
    case BlockScalarHeader::Chomping::keep:
        break;
    }
    return text + QString(lines.size() - content + (content > 0 ? 1 : 0), u'\n');
}

} // namespace FrontMatterSyntax
