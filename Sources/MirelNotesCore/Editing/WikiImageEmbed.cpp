#include "WikiImageEmbed.h"

#include "MirelNotesCore/Editing/InlineImages.h"
#include "MirelNotesCore/Markdown/TextClusters.h"

#include <cmath>

namespace {

QStringView withoutBrackets(QStringView embed)
{
    if (embed.startsWith(u"![["))
        embed = embed.mid(3);
    if (embed.endsWith(u"]]"))
        embed.chop(2);
    return embed;
}

QString trimmedName(QStringView piece)
{
    const TextClusters clusters(piece.toString());
    return clusters.string(clusters.trimmed({0, clusters.size()}));
}

// A width part: the text before its first "x" must be a finite number, with
// no white space at either end (QString::toDouble would skip it, and reads
// "inf" and "nan", neither of which can be written back).
std::optional<double> widthOf(QStringView piece)
{
    const QStringView number = splitAtFirstSeparator(piece, u'x').first;
    if (number.isEmpty() || number.front().isSpace() || number.back().isSpace())
        return std::nullopt;
    bool ok = false;
    const double value = number.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

std::pair<QStringView, std::optional<QStringView>> splitAtFirstSeparator(QStringView text, QChar separator)
{
    qsizetype start = 0;
    while (start < text.size() && text[start] == separator)
        ++start;
    const qsizetype at = text.indexOf(separator, start);
    if (at < 0)
        return {text.mid(start), std::nullopt};
    const QStringView rest = text.mid(at + 1);
    return {text.mid(start, at - start), rest.isEmpty() ? std::nullopt : std::optional<QStringView>(rest)};
}

WikiImageSpan parseWikiImageSpan(QStringView embed, double naturalWidth)
{
    const auto [namePiece, widthPiece] = splitAtFirstSeparator(withoutBrackets(embed), u'|');
    WikiImageSpan span{trimmedName(namePiece), naturalWidth};
    if (widthPiece) {
        if (const std::optional<double> width = widthOf(*widthPiece))
            span.width = *width;
    }
    return span;
}

std::optional<QString> resizedEmbedText(const QString& baseName, double liveWidth)
{
    if (!std::isfinite(liveWidth))
        return std::nullopt;
    const auto whole = static_cast<qint64>(InlineImages::clampedWidth(liveWidth));
    return QStringLiteral("![[") + baseName + u'|' + QString::number(whole) + QStringLiteral("]]");
}

std::optional<EditStep> resizeEmbedStep(const QString& text, qsizetype embedStart, qsizetype embedLength,
                                        const QString& baseName, double liveWidth)
{
    if (embedStart < 0 || embedLength <= 0 || embedStart + embedLength > text.size())
        return std::nullopt;
    const std::optional<QString> embed = resizedEmbedText(baseName, liveWidth);
    if (!embed || QStringView(text).mid(embedStart, embedLength) == *embed)
        return std::nullopt;
    EditStep step;
    step.replacements.push_back({embedStart, embedLength, *embed});
    step.selectionRule = SelectionRule::whenApplied;
    return step;
}
