#pragma once

#include "MirelNotes/Renderer/LruCache.h"

#include "MirelNotesCore/Markdown/SyntaxHighlighter.h"

#include <QHash>
#include <QList>
#include <QString>

// The syntax tokens of code blocks, so that restyling an unchanged block (every
// pass restyles every block it meets) is a look-up instead of a tokenize.
//
// Keyed by the lower-cased fence language and the code itself, compared by
// value: the same code under two languages gets each language's tokens, and no
// hash collision can hand one text another's tokens. The editor makes a new
// code text with every keystroke inside a block, so the cache keeps only the
// most recently used entries.
class CodeBlockCache {
public:
    static constexpr qsizetype defaultCapacity = 256;

    explicit CodeBlockCache(qsizetype capacity = defaultCapacity);

    // The tokens of code in language, tokenizing on a miss.
    const QList<SyntaxToken>& tokens(const QString& language, const QString& code,
                                     const LanguageDefinition& definition);

    qsizetype size() const { return m_kept.size(); }
    // Look-ups answered from the cache and tokenizes run (tests and benches read them).
    qsizetype hits() const { return m_kept.hits(); }
    qsizetype misses() const { return m_kept.misses(); }

private:
    struct Key {
        QString language;
        QString code;
        friend bool operator==(const Key&, const Key&) = default;
    };
    friend size_t qHash(const Key& key, size_t seed) { return qHashMulti(seed, key.language, key.code); }

    LruCache<Key, QList<SyntaxToken>> m_kept;
};
