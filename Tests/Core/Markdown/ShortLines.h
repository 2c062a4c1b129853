#pragma once

// Shared by the tests that try a line test on every short line: the lines
// are few enough to try them all, and each shape the test could get wrong
// is among them.

#include <QString>

#include <vector>

namespace ShortLines {

// Every string of up to maxLength characters of alphabet, the empty one
// first, shorter ones before longer ones.
inline std::vector<QString> everyLineOver(const QString& alphabet, qsizetype maxLength)
{
    std::vector<QString> lines{QString()};
    for (size_t from = 0; lines[from].size() < maxLength; ++from) {
        for (const QChar c : alphabet)
            lines.push_back(lines[from] + c);
    }
    return lines;
}

} // namespace ShortLines
