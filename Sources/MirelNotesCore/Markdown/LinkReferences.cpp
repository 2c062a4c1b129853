#include "MirelNotesCore/Markdown/LinkReferences.h"

#include <QHashFunctions>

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

// An ASCII label is its own NFC form and lower-cases by ASCII alone.
void lowerAsciiInto(QStringView label, QString& key)
{
    key.resize(label.size());
    std::transform(label.begin(), label.end(), key.begin(), [](QChar c) {
        return c >= u'A' && c <= u'Z' ? QChar(c.unicode() + (u'a' - u'A')) : c;
    });
}

size_t hashOf(QStringView key)
{
    return qHash(key, 0);
}

// label's key, written into buffer: one buffer serves label after label.
QStringView keyInto(QStringView label, QString& buffer)
{
    if (isAscii(label))
        lowerAsciiInto(label, buffer);
    else
        buffer = LinkReferences::key(label);
    return buffer;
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

void LinkReferences::insert(QStringView label, QStringView url)
{
    thread_local QString buffer;
    insertKey(keyInto(label, buffer), url);
}

std::optional<QString> LinkReferences::url(QStringView label) const
{
    if (m_entries.empty() || label.size() > maxCompositionRatio * m_longestKey)
        return std::nullopt;
    // The inline pass looks up every reference link; an ASCII label's key
    // is written into one buffer per thread instead of a new string.
    thread_local QString buffer;
    return urlOfKey(keyInto(label, buffer));
}

bool operator==(const LinkReferences& a, const LinkReferences& b)
{
    return a.size() == b.size() && std::all_of(a.m_entries.begin(), a.m_entries.end(), [&](const auto& entry) {
               const auto url = b.urlOfKey(a.viewOf(entry.key));
               return url && *url == entry.url;
           });
}

LinkReferences::Piece LinkReferences::append(QStringView text)
{
    const Piece piece{m_chars.size(), text.size()};
    m_chars.append(text);
    return piece;
}

void LinkReferences::insertAll(const std::vector<Definition>& definitions)
{
    if (definitions.size() < sortedInsertMinimum) {
        for (const Definition& definition : definitions)
            insert(definition.label, definition.url);
        return;
    }
    std::vector<Pending> appended;
    appended.reserve(definitions.size());
    QString buffer;
    for (const Definition& definition : definitions) {
        const QStringView entryKey = keyInto(definition.label, buffer);
        appended.push_back({hashOf(entryKey), append(entryKey), definition.url});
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
        if (url != definition.url)
            url = definition.url.toString();
        return false;
    }
    m_longestKey = std::max(m_longestKey, definition.key.length);
    slot = slotFor(definition.hash, m_entries.size());
    m_entries.push_back({definition.hash, definition.key, definition.url.toString()});
    return true;
}

void LinkReferences::insertKey(QStringView key, QStringView url)
{
    reserveSlots(m_entries.size() + 1);
    const Piece keyPiece = append(key);
    if (!place({hashOf(key), keyPiece, url}))
        m_chars.truncate(keyPiece.start); // a key already there keeps its own copy
}

size_t LinkReferences::slotOf(QStringView key, size_t hash) const
{
    const size_t mask = m_slots.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const std::uint64_t slot = m_slots[i];
        if (slot == 0 || (holdsHash(slot, hash) && viewOf(m_entries[std::uint32_t(slot) - 1].key) == key))
            return i;
    }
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
    const std::uint64_t slot = m_slots[slotOf(key, hashOf(key))];
    if (slot == 0)
        return std::nullopt;
    return m_entries[std::uint32_t(slot) - 1].url;
}
