#pragma once

#include <QHash>
#include <QList>
#include <QtGlobal>

#include <algorithm>
#include <list>
#include <utility>

// What an entry weighs when the capacity counts entries.
struct OnePerEntry {
    template <typename Key, typename Value>
    qsizetype operator()(const Key&, const Value&) const
    {
        return 1;
    }
};

// Values made from their keys, kept from one styling pass to the next so that
// an unchanged block or row is a look-up instead of the work again.
//
// The cache keeps the most recently used entries while their weights add up to
// no more than its capacity; `Weigh` says what an entry weighs (one, or the
// characters or cells it holds), called once as the entry is made. The entry
// just made always stays, even alone past the capacity: the caller is about to
// use it. Keys are compared by value, found through `qHash(Key, seed)`.
template <typename Key, typename Value, typename Weigh = OnePerEntry>
class LruCache {
public:
    explicit LruCache(qsizetype capacity)
        : m_capacity(std::max<qsizetype>(capacity, 1))
    {
    }

    // The value kept for key, or the one `make()` returns on a miss. Valid
    // until the next call.
    template <typename Make>
    const Value& value(Key key, Make&& make)
    {
        if (const auto found = m_index.constFind(key); found != m_index.constEnd()) {
            ++m_hits;
            m_entries.splice(m_entries.begin(), m_entries, *found);
            return m_entries.front().value;
        }
        ++m_misses;
        Value made = std::forward<Make>(make)();
        const qsizetype weight = Weigh{}(key, made);
        m_entries.push_front({key, std::move(made), weight});
        m_index.insert(std::move(key), m_entries.begin());
        m_weight += weight;
        evictBeyondCapacity();
        return m_entries.front().value;
    }

    qsizetype size() const { return qsizetype(m_entries.size()); }
    qsizetype weight() const { return m_weight; }
    // Look-ups answered from the cache and values made (tests and benches read them).
    qsizetype hits() const { return m_hits; }
    qsizetype misses() const { return m_misses; }

    // The keys kept, the most recently used first (tests read them).
    QList<Key> keys() const
    {
        QList<Key> keys;
        keys.reserve(size());
        for (const Entry& entry : m_entries)
            keys.append(entry.key);
        return keys;
    }

private:
    struct Entry {
        Key key;
        Value value;
        qsizetype weight;
    };

    void evictBeyondCapacity()
    {
        while (m_weight > m_capacity && m_entries.size() > 1) {
            m_weight -= m_entries.back().weight;
            m_index.remove(m_entries.back().key);
            m_entries.pop_back();
        }
    }

    qsizetype m_capacity;
    qsizetype m_weight = 0;
    std::list<Entry> m_entries; // most recently used first
    QHash<Key, typename std::list<Entry>::iterator> m_index;
    qsizetype m_hits = 0;
    qsizetype m_misses = 0;
};
