#pragma once

// Checks shared by the highlighter tests and the highlighter fuzz target. The
// cluster boundaries come straight from QTextBoundaryFinder, independent of the
// scanners' own character layer.

#include "MirelNotesCore/Markdown/SyntaxHighlighter.h"

#include <QTextBoundaryFinder>

#include <optional>
#include <string>
#include <vector>

namespace SyntaxTokenChecks {

inline std::vector<bool> clusterBoundaries(const QString& code)
{
    std::vector<bool> boundaries(static_cast<size_t>(code.size()) + 1, false);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, code);
    for (qsizetype at = 0; at >= 0; at = finder.toNextBoundary())
        boundaries[static_cast<size_t>(at)] = true;
    return boundaries;
}

// A description of the first broken rule, or nothing when the tokens are in
// ascending order, never overlap, are not empty, lie inside the code and start
// and end on user-perceived character boundaries.
inline std::optional<std::string> firstViolation(const QList<SyntaxToken>& tokens, const QString& code)
{
    const std::vector<bool> boundaries = clusterBoundaries(code);
    qsizetype previousEnd = 0;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const SyntaxToken& token = tokens[i];
        const TextRange range = token.range;
        const std::string where = "token " + std::to_string(i) + " [" + std::to_string(range.start) + ", "
                                  + std::to_string(range.end) + ")";
        if (range.start < previousEnd)
            return where + " starts before the previous token ends";
        if (range.isEmpty())
            return where + " is empty or reversed";
        if (range.end > code.size())
            return where + " runs past the code";
        if (!boundaries[static_cast<size_t>(range.start)] || !boundaries[static_cast<size_t>(range.end)])
            return where + " splits a character";
        previousEnd = range.end;
    }
    return std::nullopt;
}

// "kind:text" for each token, so that a failing table row prints readable text.
inline std::vector<std::string> describe(const QList<SyntaxToken>& tokens, const QString& code)
{
    std::vector<std::string> lines;
    for (const SyntaxToken& token : tokens) {
        const QString text = code.mid(token.range.start, token.range.length());
        lines.push_back((rawValue(token.kind) + u':' + text).toStdString());
    }
    return lines;
}

} // namespace SyntaxTokenChecks
