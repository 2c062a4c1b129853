#include "MirelNotesCore/Markdown/LinkReferences.h"

#include <algorithm>

namespace {

// Lower-casing never shortens a text in UTF-16, and NFC composes at most four
// code units into one (a base letter with three marks), so a label more than
// four times longer than every key cannot match. The inline pass asks for the
// label of every bracket pair, nested ones included; this keeps long labels
// from being lower-cased and normalised again and again.
constexpr qsizetype maxCompositionRatio = 4;

} // namespace

// An ASCII label, the usual one, is its own NFC form and lower-cases by
// ASCII alone: one copy instead of three.
QString LinkReferences::key(QStringView label)
{
    const bool ascii = std::all_of(label.begin(), label.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (!ascii)
        return label.toString().toLower().normalized(QString::NormalizationForm_C);
    QString lowered(label.size(), Qt::Uninitialized);
    std::transform(label.begin(), label.end(), lowered.begin(), [](QChar c) {
        return c >= u'A' && c <= u'Z' ? QChar(c.unicode() + (u'a' - u'A')) : c;
    });
    return lowered;
}

void LinkReferences::insert(QStringView label, const QString& url)
{
    const QString normalized = key(label);
    m_longestKey = std::max(m_longestKey, normalized.size());
    m_urls.insert(normalized, url);
}

std::optional<QString> LinkReferences::url(QStringView label) const
{
    if (m_urls.isEmpty() || label.size() > maxCompositionRatio * m_longestKey)
        return std::nullopt;
    const auto found = m_urls.constFind(key(label));
    if (found == m_urls.cend())
        return std::nullopt;
    return *found;
}
