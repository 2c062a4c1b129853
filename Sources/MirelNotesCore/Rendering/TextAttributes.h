#pragma once

#include "MirelNotesCore/Settings/PaletteColor.h"

#include <QString>
#include <QUrl>

#include <memory>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

// The values a styling pass writes over a note's characters, free of any GUI
// type so that the store holding them lives in the core. The Qt adapter turns
// them into character and block formats.

// A font by family and size in device-independent pixels. `hidden` marks the
// micro font that makes a Markdown marker take no room: it keeps its place in
// the text, so readers ask `isHidden()` rather than compare sizes.
struct FontSpec {
    QString family;
    double pixelSize = 0;
    int weight = normalWeight;
    bool italic = false;
    bool hidden = false;

    static constexpr int normalWeight = 400;
    static constexpr int semiboldWeight = 600;
    static constexpr int boldWeight = 700;
    // The size of the micro font: 0.01 pt, the one size at or below zero.
    static constexpr double microPointSize = 0.01;

    static FontSpec micro();
    bool isBold() const { return weight >= boldWeight; }
    // Hidden, or any font below 0.1 points.
    bool isHidden() const { return hidden || pixelSize < 0.1; }

    friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

// How the lines of one paragraph are laid out. Zero means "not set" for the
// heights and the multiple.
struct ParagraphStyle {
    double lineHeightMultiple = 0;
    double minimumLineHeight = 0;
    double maximumLineHeight = 0;
    double headIndent = 0;
    double firstLineHeadIndent = 0;
    double tailIndent = 0;
    double paragraphSpacing = 0;
    double paragraphSpacingBefore = 0;
    bool clipsLines = false; // lines are cut at the column edge instead of wrapping

    friend bool operator==(const ParagraphStyle&, const ParagraphStyle&) = default;
};

// The model of a table drawn as a grid; the grid styler defines it.
struct TableInfo;

// Presence-only value of the code-background markers.
struct AttributeMarker {
    friend bool operator==(const AttributeMarker&, const AttributeMarker&) = default;
};

enum class AttributeKey {
    font,               // FontSpec
    foreground,         // PaletteColor
    background,         // PaletteColor
    strikethroughStyle, // int: 1 single line
    strikethroughColor, // PaletteColor
    link,               // QUrl; an invalid QUrl is the null link of an address that is no URL
    paragraphStyle,     // ParagraphStyle
    horizontalRule,     // bool
    checkbox,           // int: 0 unchecked, 1 checked, 2 indeterminate
    listBullet,         // bool
    table,              // int: the column count
    tableRendered,      // std::shared_ptr<const TableInfo>
    wikiImage,          // QUrl
    wikiImageBroken,    // bool
    wikiImageWidth,     // double
    emoji,              // QString
    emojiSize,          // double
    codeBlockBg,        // AttributeMarker
    inlineCodeBg,       // AttributeMarker
    codeBlockLang,      // QString
    calloutBg,          // QString
};

inline constexpr int attributeKeyCount = static_cast<int>(AttributeKey::calloutBg) + 1;

using AttributeValue = std::variant<FontSpec, PaletteColor, int, bool, double, QString, QUrl, ParagraphStyle,
                                    std::shared_ptr<const TableInfo>, AttributeMarker>;

// The name of a key: the renderer's own keys carry the names the text views
// share ("dev.kmarlo.Tidewrack.Checkbox"); the standard ones a plain word.
QString attributeKeyName(AttributeKey key);
// True when value has the type the key carries.
bool valueFits(AttributeKey key, const AttributeValue& value);

// A set of attributes: at most one value per key, kept sorted by key.
class TextAttributes {
public:
    using Entry = std::pair<AttributeKey, AttributeValue>;

    TextAttributes() = default;

    // Writes value under key (a value of the wrong type is refused).
    TextAttributes& set(AttributeKey key, AttributeValue value);
    void remove(AttributeKey key);
    // Every entry of other written over these.
    void merge(const TextAttributes& other);

    const AttributeValue* find(AttributeKey key) const;
    template <typename T>
    const T* get(AttributeKey key) const
    {
        const AttributeValue* value = find(key);
        return value ? std::get_if<T>(value) : nullptr;
    }

    bool isEmpty() const { return m_entries.empty(); }
    const std::vector<Entry>& entries() const { return m_entries; }

    friend bool operator==(const TextAttributes&, const TextAttributes&) = default;

private:
    std::vector<Entry> m_entries;
};

// Equal sets hash equally (so do 0.0 and -0.0, which compare equal).
size_t qHash(const TextAttributes& attributes, size_t seed = 0);
