/*
 * Pins how tokenised code is cached: what counts as the same entry, which entry is dropped when
 * the cache is full, and that a renderer reuses entries between passes. Hit and miss counts are
 * the evidence, since the returned tokens alone do not show where they came from. The first two
 * tests use a cache directly, the others go through WYSIWYGRenderer.
 */
#include "StylerFixture.h"

#include "MirelNotes/Renderer/CodeBlockCache.h"

namespace {

TEST(CodeBlockCache, KeyedByLanguageAndCodeByValue)
{
    CodeBlockCache cache;
    const LanguageDefinition js = *SyntaxHighlighter::definition(QStringLiteral("js"));
    const LanguageDefinition py = *SyntaxHighlighter::definition(QStringLiteral("python"));
    const QList<SyntaxToken> jsTokens = cache.tokens(QStringLiteral("js"), QStringLiteral("var x"), js);
    const QList<SyntaxToken> pyTokens = cache.tokens(QStringLiteral("python"), QStringLiteral("var x"), py);
    EXPECT_NE(jsTokens, pyTokens);
    EXPECT_EQ(cache.size(), 2);
    EXPECT_EQ(cache.tokens(QStringLiteral("JS"), QStringLiteral("var x"), js), jsTokens); // lower-cased
    EXPECT_EQ(cache.hits(), 1);
    EXPECT_EQ(cache.misses(), 2);
    // New code under a known language is a new entry, the third miss, even though it splits into
    // as many tokens.
    EXPECT_EQ(cache.tokens(QStringLiteral("js"), QStringLiteral("var y"), js).size(), jsTokens.size());
    EXPECT_EQ(cache.misses(), 3);
}

TEST(CodeBlockCache, KeepsTheMostRecentlyUsed)
{
    CodeBlockCache cache(3);
    const LanguageDefinition js = *SyntaxHighlighter::definition(QStringLiteral("js"));
    for (const char* code : {"a", "b", "c"})
        cache.tokens(QStringLiteral("js"), QString::fromLatin1(code), js);
    cache.tokens(QStringLiteral("js"), QStringLiteral("a"), js); // a is now the newest
    cache.tokens(QStringLiteral("js"), QStringLiteral("d"), js); // b goes
    EXPECT_EQ(cache.size(), 3);
    const qsizetype misses = cache.misses();
    cache.tokens(QStringLiteral("js"), QStringLiteral("a"), js);
    cache.tokens(QStringLiteral("js"), QStringLiteral("c"), js);
    EXPECT_EQ(cache.misses(), misses);
    // Asked for last: the miss puts b back and drops the oldest entry, which would have been c had
    // this come first.
    cache.tokens(QStringLiteral("js"), QStringLiteral("b"), js);
    EXPECT_EQ(cache.misses(), misses + 1);
}

TEST_F(RendererFixture, CacheStaysBoundedAcrossTenThousandKeystrokes)
{
    TestRenderTarget target;
    WYSIWYGRenderer renderer{*prefs};
    QString code = QStringLiteral("x = 1");
    for (int keystroke = 0; keystroke < 10000; ++keystroke) {
        code = QStringLiteral("x = %1").arg(keystroke);
        target.textValue = QStringLiteral("# Note\n\n```python\n") + code + QStringLiteral("\n```\n\nend");
        // The code starts at offset 18, after the heading, two breaks, the fence line and its
        // break (6 + 2 + 9 + 1), so the caret stands at the end of what was typed.
        target.caretValue = 18 + code.size();
        renderer.render(target);
        ASSERT_LE(renderer.codeBlockCache().size(), CodeBlockCache::defaultCapacity);
    }
    EXPECT_EQ(renderer.codeBlockCache().size(), CodeBlockCache::defaultCapacity);
    EXPECT_GE(renderer.codeBlockCache().misses(), 10000);
}

TEST_F(RendererFixture, AnUnchangedBlockIsALookUp)
{
    TestRenderTarget target;
    WYSIWYGRenderer renderer{*prefs};
    target.textValue = QStringLiteral("```js\nvar a = 1;\n```\n\nsome text");
    target.caretValue = target.textValue.size() - 1;
    renderer.render(target);
    const qsizetype misses = renderer.codeBlockCache().misses();
    // Switching raw mode on and off makes the renderer style the note afresh, so the last pass has
    // to ask for the tokens again and must find them.
    renderer.setRawMode(true); // a whole pass
    renderer.render(target);
    renderer.setRawMode(false);
    renderer.render(target);
    EXPECT_EQ(renderer.codeBlockCache().misses(), misses);
    EXPECT_GE(renderer.codeBlockCache().hits(), 1);
}

} // namespace
