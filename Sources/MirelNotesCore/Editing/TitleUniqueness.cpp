#include "TitleUniqueness.h"

#include "MirelNotesCore/Markdown/ParagraphRange.h"

std::optional<TextRange> validateTitleUniqueness(const QString& text,
                                                 const std::function<bool(const QString&)>& collides)
{
    if (text.isEmpty() || !collides)
        return std::nullopt;
    const ParagraphRange first = paragraphRangeAt(text, 0);
    const TextClusters clusters(text.left(first.end));
    if (!clusters.startsWith(0, u"# ", first.contentEnd) || first.contentEnd <= 2)
        return std::nullopt;
    const QString title = clusters.string(clusters.trimmed({2, first.contentEnd}));
    if (title.isEmpty() || !collides(title))
        return std::nullopt;
    return TextRange{2, first.contentEnd};
}
