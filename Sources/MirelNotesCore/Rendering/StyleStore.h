#pragma once

#include "MirelNotesCore/Markdown/TextClusters.h"
#include "MirelNotesCore/Rendering/AttributeSetTable.h"
#include "MirelNotesCore/Rendering/TextAttributes.h"

#include <QString>

#include <optional>
#include <vector>

// Attribute runs over one QString's UTF-16 offsets, with the semantics of an
// attributed string: every character carries one attribute set, and equal
// neighbours form one run.
//
// Every write passes one guard: a range that starts below 0, is empty or ends
// beyond the text is skipped (the call returns false). Writes record the
// ranges they touched, so a view pushes only what changed (takeDirtyRanges).
//
// Runs are a sorted vector: a pass that styles in text order splits only the
// last run and stays linear; a write in the middle moves the runs after it.
// A run names its attribute set in a shared table of distinct sets.
class StyleStore {
public:
    struct Run {
        TextRange range;
        std::optional<AttributeValue> value; // none where the key is absent
        friend bool operator==(const Run&, const Run&) = default;
    };

    StyleStore() = default;
    explicit StyleStore(QString text, const TextAttributes& attributes = {});

    const QString& text() const { return m_text; }
    qsizetype length() const { return m_text.size(); }

    // Replaces the text, every character carrying attributes.
    void reset(QString text, const TextAttributes& attributes);
    // Replaces range with text carrying attrs; the rest keeps its attributes.
    // An empty range inserts. Guarded: 0 <= start <= end <= length.
    bool replace(TextRange range, const QString& text, const TextAttributes& attrs);

    bool setAttributes(TextRange range, const TextAttributes& attrs);
    bool addAttributes(TextRange range, const TextAttributes& attrs);
    bool removeAttribute(TextRange range, AttributeKey key);
    // addAttributes over each range, in one pass over the runs they span: a
    // row of thousands of table pipes costs one splice, not one per pipe.
    // Ranges must come in text order without overlapping; one out of order or
    // failing the guard is skipped. Returns whether any range was written.
    bool addAttributesToEach(const std::vector<TextRange>& ranges, const TextAttributes& attrs);

    // The attributes at a character (empty at or beyond the end), with the
    // extent of its run.
    const TextAttributes& attributes(qsizetype at, TextRange* effectiveRange = nullptr) const;
    // The value of key at a character; effectiveRange is the maximal range
    // around it with the same value (or the same absence).
    const AttributeValue* attribute(qsizetype at, AttributeKey key, TextRange* effectiveRange = nullptr) const;
    template <typename T>
    const T* value(qsizetype at, AttributeKey key) const
    {
        const AttributeValue* found = attribute(at, key);
        return found ? std::get_if<T>(found) : nullptr;
    }
    // The runs of key's value over range (clipped to the text), equal
    // neighbours merged.
    std::vector<Run> enumerate(AttributeKey key, TextRange range) const;
    // The full attribute runs meeting range, clipped to it.
    std::vector<std::pair<TextRange, const TextAttributes*>> runs(TextRange range) const;
    // The same runs by the number of their set (see set()). Runs with equal
    // sets share a number, and a number names the same set while
    // setsGeneration() is unchanged: a reader converts each set once.
    std::vector<std::pair<TextRange, AttributeSetTable::Id>> runSets(TextRange range) const;
    const TextAttributes& set(AttributeSetTable::Id id) const { return m_sets.at(id); }
    quint64 setsGeneration() const { return m_setsGeneration; }

    // A marker the renderer made invisible: micro font at that character.
    bool isHidden(qsizetype at) const;
    // Layout follows the style at a paragraph's first character: the style of
    // the paragraph holding `at`.
    std::optional<ParagraphStyle> paragraphStyleAt(qsizetype at) const;

    // The ranges written since the last call, sorted and merged.
    std::vector<TextRange> takeDirtyRanges();
    bool hasDirtyRanges() const { return !m_dirty.empty(); }

    qsizetype runCount() const { return static_cast<qsizetype>(m_starts.size()); }

private:
    bool isWritable(TextRange range) const;
    size_t runIndex(qsizetype at) const;
    qsizetype runEnd(size_t index) const;
    // Makes pos a run boundary; returns the index of the run starting there.
    size_t splitAt(qsizetype pos);
    template <typename Change>
    void modify(TextRange range, Change change);
    void mergeAround(size_t first, size_t last);
    void markDirty(TextRange range);
    void shiftDirty(qsizetype from, qsizetype delta);
    const TextAttributes& setOf(size_t run) const { return m_sets.at(m_ids[run]); }
    void compactSetsIfGrown();

    QString m_text;
    std::vector<qsizetype> m_starts; // one per run, the first is 0; none for an empty text
    std::vector<AttributeSetTable::Id> m_ids; // one per run
    AttributeSetTable m_sets;
    size_t m_compactAt = 0;
    quint64 m_setsGeneration = 0; // counts renumberings of the sets
    std::vector<TextRange> m_dirty;
};
