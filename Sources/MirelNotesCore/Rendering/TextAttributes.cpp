/*
 * Stores styling values in a vector sorted by key and ties each key to the one type it may carry.
 * A single table, indexed by the key's number, gives both the key's name and the variant index of
 * its type. Writes pass the type check in set, merge included, so a reader that asks for the right
 * type never meets another one. Lookup, insertion and removal rely on the sorted order, and so
 * does the hash, which walks the entries in sequence.
 */
#include "MirelNotesCore/Rendering/TextAttributes.h"

#include <QHashFunctions>

#include <algorithm>
#include <array>

FontSpec FontSpec::micro()
{
    FontSpec font;
    font.pixelSize = microPointSize;
    font.hidden = true;
    return font;
}

namespace {

struct KeyInfo {
    const char* name;
    size_t valueIndex;
};

// Builds a default value of T and asks the variant for its position, so reordering AttributeValue
// needs no change here. It compiles only for a type that occurs exactly once in the variant.
template <typename T>
constexpr size_t indexOf()
{
    return AttributeValue(std::in_place_type<T>).index();
}

const std::array<KeyInfo, attributeKeyCount>& keyTable()
{
    // The rows must stand in the order of AttributeKey, since lookups use the key's number: link
    // is 5 and reads the sixth row. A key added in the middle of the enum needs its row at the
    // same place.
    static const std::array<KeyInfo, attributeKeyCount> table{{
        {"font", indexOf<FontSpec>()},
        {"foreground", indexOf<PaletteColor>()},
        {"background", indexOf<PaletteColor>()},
        {"strikethroughStyle", indexOf<int>()},
        {"strikethroughColor", indexOf<PaletteColor>()},
        {"link", indexOf<QUrl>()},
        {"paragraphStyle", indexOf<ParagraphStyle>()},
        {"dev.kmarlo.Tidewrack.HorizontalRule", indexOf<bool>()},
        {"dev.kmarlo.Tidewrack.Checkbox", indexOf<int>()},
        {"dev.kmarlo.Tidewrack.ListBullet", indexOf<bool>()},
        {"dev.kmarlo.Tidewrack.Table", indexOf<int>()},
        {"dev.kmarlo.Tidewrack.TableRendered", indexOf<std::shared_ptr<const TableInfo>>()},
        {"dev.kmarlo.Tidewrack.WikiImage", indexOf<QUrl>()},
        {"dev.kmarlo.Tidewrack.WikiImageBroken", indexOf<bool>()},
        {"dev.kmarlo.Tidewrack.WikiImageWidth", indexOf<double>()},
        {"dev.kmarlo.Tidewrack.Emoji", indexOf<QString>()},
        {"dev.kmarlo.Tidewrack.EmojiSize", indexOf<double>()},
        {"dev.kmarlo.Tidewrack.CodeBlockBg", indexOf<AttributeMarker>()},
        {"dev.kmarlo.Tidewrack.InlineCodeBg", indexOf<AttributeMarker>()},
        {"dev.kmarlo.Tidewrack.CodeBlockLang", indexOf<QString>()},
        {"dev.kmarlo.Tidewrack.CalloutBg", indexOf<QString>()},
    }};
    return table;
}

struct ValueHash {
    size_t seed;
    size_t operator()(const FontSpec& font) const
    {
        return qHashMulti(seed, font.family, font.pixelSize, font.weight, font.italic, font.hidden);
    }
    size_t operator()(const PaletteColor& color) const { return qHashMulti(seed, color.r, color.g, color.b, color.a); }
    size_t operator()(const ParagraphStyle& style) const
    {
        return qHashMulti(seed, style.lineHeightMultiple, style.minimumLineHeight, style.maximumLineHeight,
                          style.headIndent, style.firstLineHeadIndent, style.tailIndent, style.paragraphSpacing,
                          style.paragraphSpacingBefore, style.clipsLines);
    }
    // Shared table models compare by identity.
    size_t operator()(const std::shared_ptr<const TableInfo>& table) const { return qHash(table.get(), seed); }
    // A marker has no content to hash; the key mixed in by qHash tells the two kinds of marker
    // apart.
    size_t operator()(const AttributeMarker&) const { return seed; }
    template <typename T>
    size_t operator()(const T& value) const
    {
        return qHash(value, seed);
    }
};

bool keyLess(const TextAttributes::Entry& entry, AttributeKey key)
{
    return entry.first < key;
}

} // namespace

QString attributeKeyName(AttributeKey key)
{
    return QString::fromLatin1(keyTable()[static_cast<size_t>(key)].name);
}

bool valueFits(AttributeKey key, const AttributeValue& value)
{
    return keyTable()[static_cast<size_t>(key)].valueIndex == value.index();
}

TextAttributes& TextAttributes::set(AttributeKey key, AttributeValue value)
{
    if (!valueFits(key, value))
        return *this;
    // Finds the first entry whose key is not below this one, which is both the match and the
    // insertion point: background (2) set beside font (0) and link (5) lands between them. A value
    // refused above leaves an earlier one in place.
    const auto it = std::lower_bound(m_entries.begin(), m_entries.end(), key, keyLess);
    if (it != m_entries.end() && it->first == key)
        it->second = std::move(value);
    else
        m_entries.insert(it, {key, std::move(value)});
    return *this;
}

void TextAttributes::remove(AttributeKey key)
{
    const auto it = std::lower_bound(m_entries.begin(), m_entries.end(), key, keyLess);
    if (it != m_entries.end() && it->first == key)
        m_entries.erase(it);
}

void TextAttributes::merge(const TextAttributes& other)
{
    for (const Entry& entry : other.m_entries)
        set(entry.first, entry.second);
}

// The pointer leads into the entry vector, so a later set or remove can invalidate it.
const AttributeValue* TextAttributes::find(AttributeKey key) const
{
    const auto it = std::lower_bound(m_entries.begin(), m_entries.end(), key, keyLess);
    return it != m_entries.end() && it->first == key ? &it->second : nullptr;
}

size_t qHash(const TextAttributes& attributes, size_t seed)
{
    // Each entry's hash becomes the seed of the next. The sorted order makes the result
    // independent of the order in which the attributes were set.
    for (const auto& [key, value] : attributes.entries())
        seed = qHashMulti(seed, int(key), std::visit(ValueHash{seed}, value));
    return seed;
}
