#include "EditApplier.h"

#include "MirelNotes/Editor/EditorChangeTracker.h"
#include "MirelNotesCore/Editing/ClusterSnap.h"

#include <QTextCursor>
#include <QTextEdit>

EditApplier::EditApplier(QTextEdit& edit, EditorChangeTracker& tracker, Hooks hooks)
    : m_edit(edit)
    , m_tracker(tracker)
    , m_hooks(std::move(hooks))
{
}

QString EditApplier::text() const
{
    return m_tracker.shadow();
}

bool EditApplier::apply(const EditStep& step)
{
    const bool placesSelection = step.selection.isValid();
    if (m_hooks.isReadOnly() || step.replacements.empty()) {
        if (placesSelection && (step.replacements.empty() || step.selectionRule == SelectionRule::alsoWhenRefused))
            setSelection(ClusterSnap::clamp(text(), step.selection));
        return false;
    }
    const TextSelection before = selection();
    const bool early = placesSelection && step.selectionTiming == SelectionTiming::beforeAnnouncement;
    std::optional<TextEditRecord> change = replace(step.replacements, early ? std::optional(step.selection) : std::nullopt);
    if (!change) {
        // Nothing changed, or a batch around this step (a key QTextEdit is
        // handling moved the caret into a table that re-aligns) holds the
        // change: the selection belongs to the text as it stands now, not to
        // the text before that batch.
        if (placesSelection)
            setSelection(ClusterSnap::clamp(m_hooks.currentText(), step.selection));
        return false;
    }
    change->before = before;
    change->after = placesSelection ? ClusterSnap::clamp(text(), step.selection) : selection();
    m_hooks.announce(*change, true);
    if (placesSelection && !early)
        setSelection(change->after);
    return true;
}

QString EditApplier::applyUnrecorded(const TextReplacement& replacement, TextSelection selection)
{
    if (m_hooks.isReadOnly())
        return text();
    std::optional<TextEditRecord> change = replace({replacement}, std::nullopt);
    if (change) {
        change->after = selection;
        m_hooks.announce(*change, false);
    }
    if (selection.isValid())
        setSelection(ClusterSnap::clamp(text(), selection));
    return text();
}

std::optional<TextEditRecord> EditApplier::replace(const std::vector<TextReplacement>& replacements,
                                                   std::optional<TextSelection> placeBefore)
{
    m_tracker.beginBatch();
    QTextCursor cursor(m_edit.document());
    cursor.beginEditBlock();
    for (const TextReplacement& replacement : replacements) {
        const qsizetype length = m_edit.document()->characterCount() - 1;
        const qsizetype from = std::clamp<qsizetype>(replacement.from, 0, length);
        cursor.setPosition(int(from));
        cursor.setPosition(int(std::min(from + replacement.length, length)), QTextCursor::KeepAnchor);
        cursor.insertText(replacement.text);
    }
    cursor.endEditBlock();
    std::optional<TextEditRecord> change = m_tracker.endBatch();
    if (change && placeBefore)
        setSelection(ClusterSnap::clamp(text(), *placeBefore));
    return change;
}

TextSelection EditApplier::selection() const
{
    const QTextCursor cursor = m_edit.textCursor();
    return {cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()};
}

void EditApplier::setSelection(TextSelection selection)
{
    if (!selection.isValid())
        return;
    const qsizetype length = m_edit.document()->characterCount() - 1;
    QTextCursor cursor = m_edit.textCursor();
    cursor.setPosition(int(std::clamp<qsizetype>(selection.position, 0, length)));
    cursor.setPosition(int(std::clamp<qsizetype>(selection.end(), 0, length)), QTextCursor::KeepAnchor);
    m_edit.setTextCursor(cursor);
}
