// Colours a 6,000-line code block, the largest block the renderer still colours,
// in JavaScript, SQL and YAML. GNU Source-highlight colours the same lines in the
// same run as the peer, with a formatter that discards its output (the cheapest
// its API offers), so both sides only classify. Source-highlight 3.1.9 has no
// YAML definition, so YAML runs alone.
#include "MirelNotesCore/Markdown/SyntaxHighlighter.h"

#include <QStringList>
#include <benchmark/benchmark.h>

#ifdef MIREL_HAVE_SOURCE_HIGHLIGHT
#include <srchilite/formatter.h>
#include <srchilite/formattermanager.h>
#include <srchilite/langdefmanager.h>
#include <srchilite/regexrulefactory.h>
#include <srchilite/settings.h>
#include <srchilite/sourcehighlighter.h>

#include <memory>
#include <string>
#include <vector>
#endif

namespace {

// Stretches three short samples to blocks of equal length and times a tokenizer on them.
// mirelHighlighter hands over the block as one string; sourceHighlight, built only when
// MIREL_HAVE_SOURCE_HIGHLIGHT is defined, cuts the same block into lines beforehand and feeds them
// in one by one. Both report blockLines items per iteration, so their items per second compare
// directly. The tokens and elements counters follow each highlighter's own way of splitting text
// and need not agree.
constexpr int blockLines = 6000;

// The text starts right after the opening parenthesis and ends without a line feed, so repeating
// it adds no blank lines. A sample must not contain a closing parenthesis followed by a double
// quote, which would end the raw string.
const char* const javaScriptSample = R"(// Loads the user's settings and merges the defaults.
import { readFile } from "node:fs/promises";
export async function loadSettings(path, defaults = {}) {
  /* A missing file is not an error: the defaults stand. */
  let text = '';
  try {
    text = await readFile(path, 'utf8');
  } catch (error) {
    if (error.code !== "ENOENT") throw new Error(`cannot read ${path}`);
  }
  const parsed = text ? JSON.parse(text) : {};
  return { ...defaults, ...parsed, version: 0x1F, ratio: -1.5e3 };
})";

const char* const sqlSample = R"(-- Active users with their latest order.
SELECT u.id, u.name, MAX(o.created_at) AS last_order
FROM users u
LEFT JOIN orders o ON o.user_id = u.id
WHERE u.active = 1 AND u.score >= -10
GROUP BY u.id, u.name
HAVING COUNT(o.id) > 0
ORDER BY last_order DESC
LIMIT 50 OFFSET 100;
/* Keep the archive in step. */
INSERT INTO archive (id, note) VALUES (42, 'it''s done');
create table t (id integer primary key, body text not null default '');)";

const char* const yamlSample = R"(--- # service definition
name: "mirel-sync"
version: 1.4.2
enabled: yes
replicas: 3
defaults: &defaults
  timeout: 30
  retries: -1
  tags: [alpha, beta, "gamma"]
service:
  <<: *defaults
  command: !!str run --fast
  note: 'it''s fine' # a comment
  empty: ~
  flags: {debug: false, trace: null}
  - item one
  - item two)";

// The sample's lines repeated until the block has `lines` lines, joined by line
// feeds as the renderer joins a fenced block.
QString codeBlock(const char* sample, int lines)
{
    const QStringList sampleLines = QString::fromUtf8(sample).split(u'\n');
    QStringList block;
    // The last copy may be cut short: 6,000 lines are 461 copies of the 13 JavaScript lines plus 7
    // more, while the 12 SQL lines fit exactly 500 times. Strings and comments in the samples
    // close on the line they open on, so a cut leaves none open.
    for (int i = 0; i < lines; ++i)
        block.append(sampleLines[i % sampleLines.size()]);
    return block.join(u'\n');
}

void mirelHighlighter(benchmark::State& state, const char* language, const char* sample)
{
    const QString code = codeBlock(sample, blockLines);
    std::size_t tokens = 0;
    for (auto _ : state) {
        // Looked up inside the loop, so its cost is part of each iteration. The result is
        // dereferenced unchecked, so the language name must be one the highlighter knows.
        const auto definition = SyntaxHighlighter::definition(QString::fromLatin1(language));
        const QList<SyntaxToken> result = SyntaxHighlighter::tokenize(code, *definition);
        tokens = std::size_t(result.size());
        benchmark::DoNotOptimize(result.constData());
    }
    state.counters["tokens"] = double(tokens);
    state.SetItemsProcessed(state.iterations() * blockLines);
    // Counts UTF-8 bytes, not QString's 16-bit units, and converts only after the loop has ended.
    state.SetBytesProcessed(state.iterations() * code.toUtf8().size());
}

BENCHMARK_CAPTURE(mirelHighlighter, JavaScript, "javascript", javaScriptSample)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(mirelHighlighter, SQL, "sql", sqlSample)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(mirelHighlighter, YAML, "yaml", yamlSample)->Unit(benchmark::kMillisecond);

#ifdef MIREL_HAVE_SOURCE_HIGHLIGHT

// Counts the elements it is handed and writes nothing.
class CountingFormatter : public srchilite::Formatter {
public:
    void format(const std::string&, const srchilite::FormatterParams*) override { ++elements; }
    std::size_t elements = 0;
};

void sourceHighlight(benchmark::State& state, const char* langFile, const char* sample)
{
    // Splitting and converting to std::string happen before the loop, so the timed part sees only
    // finished lines, without their line feeds.
    std::vector<std::string> lines;
    for (const QString& line : codeBlock(sample, blockLines).split(u'\n'))
        lines.push_back(line.toStdString());
    srchilite::RegexRuleFactory ruleFactory;
    // Keeps a pointer to ruleFactory, which therefore has to be declared first and outlive it.
    srchilite::LangDefManager langDefManager(&ruleFactory);
    const srchilite::HighlightStatePtr mainState =
        langDefManager.getHighlightState(srchilite::Settings::retrieveDataDir(), langFile);
    // FormatterPtr takes ownership in the next statement. The raw pointer stays only to reach the
    // counter, and is valid as long as formatterManager lives.
    auto* formatter = new CountingFormatter;
    srchilite::FormatterManager formatterManager{srchilite::FormatterPtr(formatter)};
    srchilite::SourceHighlighter highlighter(mainState);
    highlighter.setFormatterManager(&formatterManager);
    for (auto _ : state) {
        // The highlighter carries its state from one paragraph to the next, which is how
        // constructs spanning lines work. Without going back to the main state, a pass would start
        // wherever the previous one ended.
        highlighter.clearStateStack();
        highlighter.setCurrentState(mainState);
        // Reset for each pass, so the counter reported at the end is that of one block and not a
        // sum over the iterations.
        formatter->elements = 0;
        for (const std::string& line : lines)
            highlighter.highlightParagraph(line);
    }
    state.counters["elements"] = double(formatter->elements);
    state.SetItemsProcessed(state.iterations() * blockLines);
}

// The capture names match those of mirelHighlighter, so a filter on JavaScript or SQL runs both
// sides.
BENCHMARK_CAPTURE(sourceHighlight, JavaScript, "javascript.lang", javaScriptSample)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(sourceHighlight, SQL, "sql.lang", sqlSample)->Unit(benchmark::kMillisecond);

#endif

} // namespace
