// Feeds a note file's bytes through the database's reading of a note: the
// codec's text, the split into front matter and body, the task lines and the
// title, and the composition that writes the note back. Every task line must
// lie in the body and start with its marker there; the composed text must
// split to the same front matter, or the writer must refuse with a reason; a
// write of one key changes no line outside that key's lines.
#include "FrontMatterEditChecks.h"

#include "MirelNotesCore/Database/MarkdownDocument.h"
#include "MirelNotesCore/Markdown/FrontMatterParser.h"
#include "MirelNotesCore/Notes/NoteFileCodec.h"

#include <QByteArrayView>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void fail(const char* what, const QString& text)
{
    std::fprintf(stderr, "%s\n%s\n", what, text.toUtf8().constData());
    std::abort();
}

void checkCheckboxLines(const QString& body)
{
    const QStringList lines = body.split(QLatin1Char('\n'));
    for (const MarkdownDocument::CheckboxLine& task : MarkdownDocument::extractCheckboxLines(body)) {
        if (task.line < 0 || task.line >= lines.size())
            fail("a task line lies outside the body", body);
        const QString& line = lines.at(task.line);
        const bool marked = task.checked ? line.contains(QStringLiteral("- [x] ")) || line.contains(QStringLiteral("- [X] "))
                                         : line.contains(QStringLiteral("- [ ] "));
        if (!marked || !line.contains(task.text))
            fail("a task line is not where it says", line);
    }
}

void checkComposition(const FrontMatter& frontMatter, const QString& body)
{
    const MarkdownDocument::Composed composed = MarkdownDocument::composeText(frontMatter, body);
    if (!composed.text) {
        if (composed.refusal.isEmpty())
            fail("refused without a reason", body);
        return;
    }
    if (!MarkdownDocument::splitFrontMatter(*composed.text).first.isSame(frontMatter))
        fail("the composed text reads back as other front matter", *composed.text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const NoteFileReadResult read =
        NoteFileCodec::decode(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!read.note)
        return 0;
    const QString& text = read.note->text;
    const auto [frontMatter, body] = MarkdownDocument::splitFrontMatter(text);
    if (frontMatter.isEmpty() && body != text && !FrontMatterParser::extract(text))
        fail("text without a block lost part of itself", text);
    checkCheckboxLines(body);
    MarkdownDocument::extractTitle(body, QUrl::fromLocalFile(QStringLiteral("/vault/Fuzzed note.md")));
    checkComposition(frontMatter, body);
    // The body alone, as a caller that drops the front matter writes it.
    checkComposition(FrontMatter(), body);
    FrontMatterEditChecks::checkEdits(text);
    return 0;
}
