#include "MirelNotes/Renderer/CodeBlockCache.h"

#include <algorithm>

CodeBlockCache::CodeBlockCache(qsizetype capacity)
    : m_capacity(std::max<qsizetype>(capacity, 1))
{
}

const QList<SyntaxToken>& CodeBlockCache::tokens(const QString& language, const QString& code,
                                                 const LanguageDefinition& definition)
{
    Key key{language.toLower(), code};
    if (const auto found = m_index.constFind(key); found != m_index.constEnd()) {
        ++m_hits;
        m_entries.splice(m_entries.begin(), m_entries, *found);
        return m_entries.front().tokens;
    }
    ++m_misses;
    if (qsizetype(m_entries.size()) >= m_capacity) {
        m_index.remove(m_entries.back().key);
        m_entries.pop_back();
    }
    m_entries.push_front({key, SyntaxHighlighter::tokenize(code, definition)});
    m_index.insert(std::move(key), m_entries.begin());
    return m_entries.front().tokens;
}

void CodeBlockCache::clear()
{
    m_index.clear();
    m_entries.clear();
}
