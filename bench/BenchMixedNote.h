#pragma once

// A note of every construct the renderer styles, section after section:
// heading, inline marks, link, wiki link, emoji, tasks, quote, table, code
// block and rule.
#include <QString>

namespace BenchMixedNote {

inline QString section(int n)
{
    return QStringLiteral("## Section %1\n\n"
                          "Some **bold** text with *emphasis*, a [link](https://example.org/%1) and\n"
                          "`code %1`, ~~struck~~, ==marked== and [[Note %1]] :smile:.\n\n"
                          "- [x] Finished task %1\n"
                          "- [ ] Open task with a longer description\n\n"
                          "> A quoted line with *text*.\n\n"
                          "| Name | Value |\n|---|---|\n| a%1 | **b** |\n\n"
                          "```swift\nlet x = %1\n```\n\n---\n\n")
        .arg(n);
}

// Whole sections up to at least `size` characters.
inline QString note(qsizetype size)
{
    QString text;
    for (int n = 0; text.size() < size; ++n)
        text += section(n);
    return text;
}

} // namespace BenchMixedNote
