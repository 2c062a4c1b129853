#include "EditStep.h"

#include "MirelNotesCore/Editing/ClusterSnap.h"
#include "MirelNotesCore/Markdown/TextClusters.h"

#include <algorithm>

namespace {

// Cluster boundaries of the text a replacement produces, read without building
// that text: the changed lines are rebuilt on their own (a line feed ends a
// cluster, so a line's boundaries do not depend on the lines around it) and
// every other position is looked up in the old text.
class ChangedText {
public:
    ChangedText(const QString& text, const TextReplacement& r)
        : m_old(text)
        , m_windowStart(ClusterSnap::lineStartBefore(text, r.from))
        , m_delta(r.text.size() - r.length)
    {
        const qsizetype oldEnd = r.from + r.length;
        const qsizetype feed = text.indexOf(u'\n', oldEnd);
        const qsizetype windowEnd = feed < 0 ? text.size() : feed + 1;
        const QString window = text.mid(m_windowStart, r.from - m_windowStart) + r.text
            + text.mid(oldEnd, windowEnd - oldEnd);
        m_windowEnd = m_windowStart + window.size();
        m_window = TextClusters(window);
    }

    qsizetype size() const { return m_old.size() + m_delta; }

    qsizetype floor(qsizetype pos) const { return snap(pos, false); }
    qsizetype ceil(qsizetype pos) const { return snap(pos, true); }

private:
    qsizetype snap(qsizetype pos, bool up) const
    {
        pos = std::clamp<qsizetype>(pos, 0, size());
        if (pos < m_windowStart)
            return up ? ClusterSnap::ceil(m_old, pos) : ClusterSnap::floor(m_old, pos);
        if (pos > m_windowEnd) {
            const qsizetype old = pos - m_delta;
            return (up ? ClusterSnap::ceil(m_old, old) : ClusterSnap::floor(m_old, old)) + m_delta;
        }
        const qsizetype local = pos - m_windowStart;
        if (m_window.isBoundary(local))
            return pos;
        return m_windowStart + (up ? m_window.next(local) : m_window.previous(local));
    }

    const QString& m_old;
    qsizetype m_windowStart = 0;
    qsizetype m_windowEnd = 0;
    qsizetype m_delta = 0;
    TextClusters m_window;
};

TextReplacement clampedToText(const QString& text, TextReplacement r)
{
    r.from = std::clamp<qsizetype>(r.from, 0, text.size());
    r.length = std::clamp<qsizetype>(r.length, 0, text.size() - r.from);
    return r;
}

} // namespace

QString EditStep::applied(const QString& text) const
{
    QString result = text;
    for (const TextReplacement& r : replacements) {
        const TextReplacement inside = clampedToText(result, r);
        result.replace(inside.from, inside.length, inside.text);
    }
    return result;
}

EditStep makeEditStep(const QString& text, TextReplacement replacement, TextSelection selection, SelectionRule rule)
{
    replacement = clampedToText(text, replacement);
    EditStep step;
    step.selectionRule = rule;
    if (selection.isValid()) {
        const ChangedText changed(text, replacement);
        const qsizetype start = changed.floor(selection.position);
        const qsizetype end = selection.isEmpty() ? start : changed.ceil(std::min(selection.end(), changed.size()));
        step.selection = {start, std::max<qsizetype>(0, end - start)};
    }
    step.replacements.push_back(std::move(replacement));
    return step;
}

EditStep makeSelectionStep(const QString& text, TextSelection selection, SelectionRule rule)
{
    EditStep step;
    step.selectionRule = rule;
    step.selection = ClusterSnap::clamp(text, selection);
    return step;
}
