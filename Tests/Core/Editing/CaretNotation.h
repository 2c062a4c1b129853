#pragma once

// Texts with a selection written into them, for the editing tables:
// "‸" marks an empty selection, «…» a selection. Anything else is text.
//
//     CaretNotation::parse(u"> quote‸")  ->  {"> quote", caret at 7}
//     CaretNotation::write(text, selection) gives the same notation back.

#include "MirelNotesCore/Editing/ClusterSnap.h"
#include "MirelNotesCore/Editing/EditStep.h"

#include <QString>

#include <optional>
#include <ostream>

namespace CaretNotation {

constexpr char16_t caretMark = u'\u2038';
constexpr char16_t selectionOpen = u'\u00AB';
constexpr char16_t selectionClose = u'\u00BB';

struct Marked {
    QString text;
    TextSelection selection;
};

inline Marked parse(const QString& notation)
{
    Marked marked;
    for (const QChar c : notation) {
        if (c == caretMark) {
            marked.selection = TextSelection::caret(marked.text.size());
        } else if (c == selectionOpen) {
            marked.selection = TextSelection::caret(marked.text.size());
        } else if (c == selectionClose) {
            marked.selection.length = marked.text.size() - marked.selection.position;
        } else {
            marked.text.append(c);
        }
    }
    return marked;
}

inline QString write(const QString& text, TextSelection selection)
{
    if (!selection.isValid())
        return text;
    QString out = text;
    if (selection.isEmpty())
        return out.insert(selection.position, QChar(caretMark));
    out.insert(selection.end(), QChar(selectionClose));
    return out.insert(selection.position, QChar(selectionOpen));
}

// The notation after a step: its text with its selection written in.
inline QString afterStep(const QString& text, const std::optional<EditStep>& step)
{
    if (!step)
        return QStringLiteral("not handled");
    return write(step->applied(text), step->selection);
}

// The notation after the view refused a step: the text unchanged, and the
// step's selection (kept on whole characters of that text) only where the step
// places it also when refused, else the selection the view had.
inline QString afterRefusal(const QString& text, TextSelection before, const std::optional<EditStep>& step)
{
    if (!step)
        return QStringLiteral("not handled");
    const bool moves = step->selectionRule == SelectionRule::alsoWhenRefused && step->selection.isValid();
    return write(text, moves ? ClusterSnap::clamp(text, step->selection) : before);
}

} // namespace CaretNotation
