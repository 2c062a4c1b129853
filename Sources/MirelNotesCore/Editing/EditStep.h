#pragma once

#include "MirelNotesCore/Editing/TextSelection.h"

#include <QString>

#include <vector>

// One replacement of an edit: `length` UTF-16 units from `from` become `text`.
struct TextReplacement {
    qsizetype from = 0;
    qsizetype length = 0;
    QString text;

    friend bool operator==(const TextReplacement&, const TextReplacement&) = default;
};

// When the view refuses a change (a read-only view), some commands still move
// the caret as the change would have, others leave it alone.
enum class SelectionRule { whenApplied, alsoWhenRefused };

// Most commands place their selection once the change has been announced to
// the view's change handling; the marker toggles place theirs between the
// replacement and the announcement, so that whatever the change handling
// selects (a find match, while the find bar is shown) stands at the end.
enum class SelectionTiming { afterAnnouncement, beforeAnnouncement };

// What an editing command does to the text: replacements applied in order
// (each addresses the text the earlier ones left), all of them one undoable
// change, then the selection. "Not handled" (the text view's own behaviour) is
// an empty std::optional<EditStep>, never a step.
//
// A step made by makeEditStep has its selection clamped to the changed text
// and to cluster boundaries; when the change is refused, place
// ClusterSnap::clamp(current text, selection) instead (the refused caret names
// a place in a text that never came to be).
struct EditStep {
    std::vector<TextReplacement> replacements;
    TextSelection selection;
    SelectionRule selectionRule = SelectionRule::alsoWhenRefused;
    SelectionTiming selectionTiming = SelectionTiming::afterAnnouncement;

    // The text after every replacement.
    QString applied(const QString& text) const;

    friend bool operator==(const EditStep&, const EditStep&) = default;
};

// A step of one replacement whose selection is clamped against the text the
// replacement produces (the replacement itself is clamped to the text first).
// Only the lines the replacement touches are read, so the cost follows the
// edit, not the note.
EditStep makeEditStep(const QString& text, TextReplacement replacement, TextSelection selection,
                      SelectionRule rule = SelectionRule::alsoWhenRefused);
// A step that changes nothing and only moves the selection (clamped to text).
EditStep makeSelectionStep(const QString& text, TextSelection selection,
                           SelectionRule rule = SelectionRule::alsoWhenRefused);
