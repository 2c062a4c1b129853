#pragma once

// The promise of the front-matter editor, checked on any note text: a write
// that changes key K leaves every line outside K's lines byte-identical (the
// fences and the body included), and a body-only write leaves the block's
// bytes as they were.
#include "MirelNotesCore/Markdown/FrontMatterEditor.h"
#include "MirelNotesCore/Markdown/FrontMatterParser.h"
#include "MirelNotesCore/Markdown/FrontMatterSyntax.h"

#include <cstdio>
#include <cstdlib>

namespace FrontMatterEditChecks {

inline void fail(const char* what, const QString& text)
{
    std::fprintf(stderr, "%s\n%s\n", what, text.toUtf8().constData());
    std::abort();
}

// The text's lines with the content lines of K's entries left out.
inline QStringList linesOutside(const QString& text, const QString& key)
{
    QStringList lines = text.split(u'\n');
    const std::optional<qsizetype> end = FrontMatterParser::blockEnd(text);
    if (!end)
        return lines;
    const qsizetype contentLines = text.left(*end).count(u'\n') - (text.left(*end).endsWith(u'\n') ? 2 : 1);
    const QStringList content = lines.mid(1, contentLines);
    const std::vector<FrontMatterSyntax::EntrySpan> spans = FrontMatterSyntax::entrySpans(content);
    for (auto span = spans.rbegin(); span != spans.rend(); ++span) {
        if (FrontMatter::composedKey(span->key) == FrontMatter::composedKey(key))
            lines.remove(1 + span->first, span->end - span->first);
    }
    return lines;
}

inline void checkKeyEdit(const QString& text, const QString& key, const std::optional<FrontMatterValue>& value)
{
    const FrontMatterEditor::Edit edit = FrontMatterEditor::setKey(text, key, value);
    if (!edit.text) {
        if (edit.reason.isEmpty())
            fail("refused without a reason", text);
        return;
    }
    const bool blockBefore = FrontMatterParser::blockEnd(text).has_value();
    const bool blockAfter = FrontMatterParser::blockEnd(*edit.text).has_value();
    if (blockBefore && blockAfter && linesOutside(text, key) != linesOutside(*edit.text, key))
        fail("a key's write changed a line outside its own", text);
    FrontMatter expected = FrontMatterParser::extract(text).value_or(FrontMatter());
    if (value)
        expected.insert(key, *value);
    else
        expected.remove(key);
    if (!FrontMatterParser::extract(*edit.text).value_or(FrontMatter()).isSame(expected))
        fail("a key's write reads back as other front matter", *edit.text);
}

inline void checkBodyEdit(const QString& text, const QString& body)
{
    const FrontMatterEditor::Edit edit = FrontMatterEditor::replaceBody(text, body);
    const std::optional<qsizetype> end = FrontMatterParser::blockEnd(text);
    if (edit.text && end && edit.text->left(*end) != text.left(*end))
        fail("a body's write changed the block", text);
    if (!edit.text && edit.reason.isEmpty())
        fail("refused without a reason", text);
}

// Every key of the text's block changed and removed, a new key added, and the
// body replaced.
inline void checkEdits(const QString& text)
{
    const FrontMatter frontMatter = FrontMatterParser::extract(text).value_or(FrontMatter());
    int checked = 0;
    for (const QString& key : frontMatter.keys()) {
        if (++checked > 8)
            break;
        checkKeyEdit(text, key, FrontMatterValue::fromString(QStringLiteral("fuzzed")));
        checkKeyEdit(text, key, std::nullopt);
    }
    checkKeyEdit(text, QStringLiteral("fuzzed-key"), FrontMatterValue::fromInt(7));
    checkBodyEdit(text, QStringLiteral("New body"));
}

} // namespace FrontMatterEditChecks
