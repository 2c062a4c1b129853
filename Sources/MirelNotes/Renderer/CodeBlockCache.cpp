/*
 * Fetches a block's tokens by language and code; the definition is not in the key, so each
 * language must keep one definition.
 */
#include "MirelNotes/Renderer/CodeBlockCache.h"

CodeBlockCache::CodeBlockCache(qsizetype capacity)
    : m_kept(capacity)
{
}

const QList<SyntaxToken>& CodeBlockCache::tokens(const QString& language, const QString& code,
                                                 const LanguageDefinition& definition)
{
    return m_kept.value({language.toLower(), code}, [&] { return SyntaxHighlighter::tokenize(code, definition); });
}
