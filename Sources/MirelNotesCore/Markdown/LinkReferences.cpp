#include "MirelNotesCore/Markdown/LinkReferences.h"

#include <algorithm>
#include <bit>
#include <numeric>

namespace {

// Lower-casing never shortens a text in UTF-16, and NFC composes at most four
// code units into one (a base letter with three marks), so a label more than
// four times longer than every key cannot match. The inline pass asks for the
// label of every bracket pair, nested ones included; this keeps long labels
// from being lower-cased and normalised again and again.
constexpr qsizetype maxCompositionRatio = 4;

// The table is at most half full, so a probe ends soon.
constexpr size_t minSlots = 16;

// Below this many definitions the table stays in the cache anyway.
constexpr size_t sortedInsertMinimum = 4096;

// A long list of definitions is placed region by region of the table, 2^12
// regions: few enough for the sort's write streams to stay in the cache.
constexpr int regionBits = 12;

bool isAscii(QStringView label)
{
    return std::all_of(label.begin(), label.end(), [](QChar c) { return c.unicode() < 0x80; });
}

char16_t lowerAscii(QChar c)
{
    const char16_t unit = c.unicode();
    return unit >= u'A' && unit <= u'Z' ? char16_t(unit + (u'a' - u'A')) : unit;
}

// FNV-1a over a key's code units, then mixed so that the low bits (the slot)
// and the high half (kept in the slot) both depend on every unit. A key is a
// few characters long: the library's hash, a call per key, cost more than
// the rest of a lookup.
class KeyHash {
public:
    void add(char16_t unit) { m_hash = (m_hash ^ unit) * 0x100000001B3ULL; }
    size_t value() const
    {
        std::uint64_t h = m_hash ^ (m_hash >> 32);
        h *= 0xD6E8FEB86659FD93ULL;
        return size_t(h ^ (h >> 32));
    }

private:
    std::uint64_t m_hash = 0xCBF29CE484222325ULL;
};

size_t hashOf(QStringView key)
{
    KeyHash hash;
    for (const QChar c : key)
        hash.add(c.unicode());
    return hash.value();
}

// Keys and URLs are a few characters long: compared in place rather than
// through a call.
bool areEqual(QStringView a, QStringView b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

// The hash of an ASCII label's key, read from the label itself; none for a
// label that is not ASCII.
std::optional<size_t> hashOfAsciiLabel(QStringView label)
{
    KeyHash hash;
    for (const QChar c : label) {
        if (c.unicode() >= 0x80)
            return std::nullopt;
        hash.add(lowerAscii(c));
    }
    return hash.value();
}

// Whether key is the key of an ASCII label.
bool isKeyOfAsciiLabel(QStringView key, QStringView label)
{
    return key.size() == label.size()
        && std::equal(label.begin(), label.end(), key.begin(), [](QChar l, QChar k) { return lowerAscii(l) == k.unicode(); });
}

} // namespace

// An ASCII label, the usual one, takes one copy instead of three.
QString LinkReferences::key(QStringView label)
{
    if (!isAscii(label))
        return label.toString().toLower().normalized(QString::NormalizationForm_C);
    QString lowered(label.size(), Qt::Uninitialized);
    std::transform(label.begin(), label.end(), lowered.begin(), lowerAscii);
    return lowered;
}

void LinkReferences::insert(QStringView label, QStringView url)
{
    reserveSlots(m_entries.size() + 1);
    const Piece keyPiece = appendKey(label);
    if (!place({hashOf(viewOf(keyPiece)), keyPiece, url}))
        m_keys.resize(size_t(keyPiece.start)); // a key already there keeps its own copy
}

std::optional<QString> LinkReferences::url(QStringView label) const
{
    if (m_entries.empty() || label.size() > maxCompositionRatio * m_longestKey)
        return std::nullopt;
    // The inline pass looks up every reference link: an ASCII label is
    // compared with the keys as it is lowered, without a copy.
    if (const std::optional<size_t> hash = hashOfAsciiLabel(label))
        return urlIn(slotWhere(*hash, [label](QStringView key) { return isKeyOfAsciiLabel(key, label); }));
    return urlOfLabelBeyondAscii(label);
}

// Out of line: the key built here would have every lookup save and restore
// registers for it.
Q_NEVER_INLINE std::optional<QString> LinkReferences::urlOfLabelBeyondAscii(QStringView label) const
{
    return urlOfKey(key(label));
}

bool operator==(const LinkReferences& a, const LinkReferences& b)
{
    return a.size() == b.size() && std::all_of(a.m_entries.begin(), a.m_entries.end(), [&](const auto& entry) {
               const auto url = b.urlOfKey(a.viewOf(entry.key));
               return url && *url == entry.url;
           });
}

LinkReferences::Piece LinkReferences::appendKey(QStringView label)
{
    const Piece piece{qsizetype(m_keys.size()), label.size()};
    if (isAscii(label)) {
        for (const QChar c : label)
            m_keys.push_back(lowerAscii(c));
        return piece;
    }
    const QString key = LinkReferences::key(label);
    m_keys.insert(m_keys.end(), key.utf16(), key.utf16() + key.size());
    return {piece.start, key.size()};
}

void LinkReferences::insertAll(const std::vector<Definition>& definitions)
{
    if (definitions.size() < sortedInsertMinimum) {
        for (const Definition& definition : definitions)
            insert(definition.label, definition.url);
        return;
    }
    // Room for every key of ASCII labels, so that the keys are not copied as
    // they grow.
    size_t labelUnits = 0;
    for (const Definition& definition : definitions)
        labelUnits += size_t(definition.label.size());
    m_keys.reserve(m_keys.size() + labelUnits);
    std::vector<Pending> appended;
    appended.reserve(definitions.size());
    for (const Definition& definition : definitions) {
        const Piece keyPiece = appendKey(definition.label);
        appended.push_back({hashOf(viewOf(keyPiece)), keyPiece, definition.url});
    }
    reserveSlots(m_entries.size() + appended.size());
    m_entries.reserve(m_entries.size() + appended.size());
    for (const Pending& definition : inSlotOrder(appended))
        place(definition);
}

// A stable counting sort by region, so that a later definition of a key
// still comes after an earlier one.
std::vector<LinkReferences::Pending> LinkReferences::inSlotOrder(const std::vector<Pending>& definitions) const
{
    const size_t mask = m_slots.size() - 1;
    const int shift = std::max(0, std::countr_zero(m_slots.size()) - regionBits);
    const auto regionOf = [mask, shift](const Pending& definition) { return (definition.hash & mask) >> shift; };
    std::vector<size_t> starts((m_slots.size() >> shift) + 1, 0);
    for (const Pending& definition : definitions)
        ++starts[regionOf(definition) + 1];
    std::partial_sum(starts.begin(), starts.end(), starts.begin());
    std::vector<Pending> sorted(definitions.size());
    for (const Pending& definition : definitions)
        sorted[starts[regionOf(definition)]++] = definition;
    return sorted;
}

bool LinkReferences::place(const Pending& definition)
{
    std::uint64_t& slot = m_slots[slotOf(viewOf(definition.key), definition.hash)];
    if (slot != 0) {
        QString& url = m_entries[std::uint32_t(slot) - 1].url;
        if (!areEqual(url, definition.url))
            url = definition.url.toString();
        return false;
    }
    m_longestKey = std::max(m_longestKey, definition.key.length);
    slot = slotFor(definition.hash, m_entries.size());
    m_entries.push_back({definition.hash, definition.key, definition.url.toString()});
    return true;
}

template <typename Matches>
size_t LinkReferences::slotWhere(size_t hash, Matches matches) const
{
    const size_t mask = m_slots.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const std::uint64_t slot = m_slots[i];
        if (slot == 0 || (holdsHash(slot, hash) && matches(viewOf(m_entries[std::uint32_t(slot) - 1].key))))
            return i;
    }
}

size_t LinkReferences::slotOf(QStringView key, size_t hash) const
{
    return slotWhere(hash, [key](QStringView entryKey) { return areEqual(entryKey, key); });
}

void LinkReferences::reserveSlots(size_t count)
{
    if (count * 2 <= m_slots.size())
        return;
    size_t size = std::max(minSlots, m_slots.size());
    while (size < count * 2)
        size *= 2;
    m_slots.assign(size, 0);
    const size_t mask = m_slots.size() - 1;
    for (size_t index = 0; index < m_entries.size(); ++index) {
        size_t i = m_entries[index].hash & mask;
        while (m_slots[i] != 0)
            i = (i + 1) & mask;
        m_slots[i] = slotFor(m_entries[index].hash, index);
    }
}

std::optional<QString> LinkReferences::urlOfKey(QStringView key) const
{
    if (m_slots.empty())
        return std::nullopt;
    return urlIn(slotOf(key, hashOf(key)));
}

std::optional<QString> LinkReferences::urlIn(size_t slotIndex) const
{
    const std::uint64_t slot = m_slots[slotIndex];
    if (slot == 0)
        return std::nullopt;
    return m_entries[std::uint32_t(slot) - 1].url;
}
