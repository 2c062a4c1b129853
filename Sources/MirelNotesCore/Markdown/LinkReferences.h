#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>
#include <vector>

// The link-reference definitions of a text: label to URL.
//
// Labels are matched as user-perceived text ignoring letter case: the key is
// the label lower-cased (full case mapping) and then NFC-normalised, so that a
// composed and a decomposed accent name the same reference. The block pass
// fills the map; the inline pass resolves reference links through it.
//
// A note may define tens of thousands of references, so every key is kept in
// one array, found through an open-addressing table of entries. The URLs are
// strings of their own: a note links to its references more often than it
// defines them, and each link's span then shares its URL.
class LinkReferences {
public:
    static QString key(QStringView label);

    // One definition as a text holds it.
    struct Definition {
        QStringView label;
        QStringView url;
    };

    // A later definition of the same key replaces the earlier one.
    void insert(QStringView label, QStringView url);
    // The same as inserting each in turn. A long list finds its keys' slots in
    // the order they lie in the table instead of at random: past the cache,
    // every random slot would be a wait for memory.
    void insertAll(const std::vector<Definition>& definitions);
    std::optional<QString> url(QStringView label) const;

    bool isEmpty() const { return m_entries.empty(); }
    qsizetype size() const { return qsizetype(m_entries.size()); }

    // The same keys with the same URLs, whatever the order of definition.
    friend bool operator==(const LinkReferences& a, const LinkReferences& b);

private:
    struct Piece {
        qsizetype start = 0;
        qsizetype length = 0;
    };
    struct Entry {
        size_t hash = 0;
        Piece key;
        QString url;
    };
    // A definition on its way into the table: its key already appended.
    struct Pending {
        size_t hash = 0;
        Piece key;
        QStringView url;
    };

    QStringView viewOf(Piece piece) const { return QStringView(m_keys.data() + piece.start, piece.length); }
    // Appends label's key to the keys.
    Piece appendKey(QStringView label);
    // Enters a definition whose key is already appended; false when the key
    // was there before (its URL is replaced).
    bool place(const Pending& definition);
    // The slot holding key's entry, or the empty slot where it would go.
    size_t slotOf(QStringView key, size_t hash) const;
    // The same for the key that matches (a predicate on keys) accepts.
    template <typename Matches>
    size_t slotWhere(size_t hash, Matches matches) const;
    // The URL of the entry in a slot, none for an empty one.
    std::optional<QString> urlIn(size_t slot) const;
    // Room for count entries with the table at most half full.
    void reserveSlots(size_t count);
    std::vector<Pending> inSlotOrder(const std::vector<Pending>& definitions) const;
    std::optional<QString> urlOfKey(QStringView key) const;
    std::optional<QString> urlOfLabelBeyondAscii(QStringView label) const;

    // A slot holds 0 when empty, else the entry's index + 1 in its low half
    // and the high half of the key's hash (the low bits pick the slot) in its
    // high half: a probe reads no entry whose hash differs, so a new key
    // costs no read outside the slots.
    static std::uint64_t slotFor(size_t hash, size_t index) { return (std::uint64_t(hash) & ~0xFFFFFFFFULL) | (index + 1); }
    static bool holdsHash(std::uint64_t slot, size_t hash) { return (slot >> 32) == (std::uint64_t(hash) >> 32); }

    std::vector<char16_t> m_keys; // every key, one after another
    std::vector<Entry> m_entries;
    std::vector<std::uint64_t> m_slots;
    qsizetype m_longestKey = 0;
};
