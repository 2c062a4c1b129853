#include "MirelNotesCore/Markdown/LinkReferences.h"

#include <algorithm>

namespace {

// Lower-casing never shortens a text in UTF-16, and NFC composes at most four
// code units into one (a base letter with three marks), so a label more than
// four times longer than every key cannot match. The inline pass asks for the
// label of every bracket pair, nested ones included; this keeps long labels
// from being lower-cased and normalised again and again.
constexpr qsizetype maxCompositionRatio = 4;

bool isAscii(QStringView label)
{
    return std::all_of(label.begin(), label.end(), [](QChar c) { return c.unicode() < 0x80; });
}

// An ASCII label is its own NFC form and lower-cases by ASCII alone.
void lowerAsciiInto(QStringView label, QString& key)
{
    key.resize(label.size());
    std::transform(label.begin(), label.end(), key.begin(), [](QChar c) {
        return c >= u'A' && c <= u'Z' ? QChar(c.unicode() + (u'a' - u'A')) : c;
    });
}

} // namespace

// An ASCII label, the usual one, takes one copy instead of three.
QString LinkReferences::key(QStringView label)
{
    if (!isAscii(label))
        return label.toString().toLower().normalized(QString::NormalizationForm_C);
    QString lowered;
    lowerAsciiInto(label, lowered);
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
    if (!isAscii(label))
        return urlOfKey(key(label));
    // The inline pass looks up every reference link; an ASCII label's key
    // is written into one buffer per thread instead of a new string.
    thread_local QString asciiKey;
    lowerAsciiInto(label, asciiKey);
    return urlOfKey(asciiKey);
}

std::optional<QString> LinkReferences::urlOfKey(const QString& key) const
{
    const auto found = m_urls.constFind(key);
    if (found == m_urls.cend())
        return std::nullopt;
    return *found;
}
