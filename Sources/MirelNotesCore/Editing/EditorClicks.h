#pragma once

#include "MirelNotesCore/Editing/EditStep.h"
#include "MirelNotesCore/Markdown/MarkdownModel.h"

#include <QList>
#include <QUrl>

#include <optional>
#include <vector>

// What the editor does with a click on a checkbox or an image.
namespace EditorClicks {

// The state character of a checkbox, found inside the characters the renderer
// marked as one checkbox: "[" before it, "]" after it, and a space, "x", "X"
// or "-" at it.
struct CheckboxHit {
    qsizetype position = 0; // of the state character
    CheckboxState state = CheckboxState::unchecked;

    friend bool operator==(const CheckboxHit&, const CheckboxHit&) = default;
};

// The first state character in [runStart, runEnd), clamped to the text.
std::optional<CheckboxHit> findCheckboxState(const QString& text, qsizetype runStart, qsizetype runEnd);

// The character a click writes: a space for a checked box, "x" for any other.
QChar toggledStateCharacter(CheckboxState state);
// The state the box has after a click (what nested and parent boxes follow).
CheckboxState toggledState(CheckboxState state);
// The click as one change: the state character rewritten; the selection stays
// where it was, also when the change is refused.
EditStep toggleCheckboxStep(const QString& text, const CheckboxHit& hit, TextSelection selection);

// The images of a preview opened by a click: the image URL of each drawn
// image in drawing order (entries without one skipped), each once, the first
// occurrence kept; the clicked image's index (0 when it is not listed). An
// empty list becomes the clicked image alone.
struct ImageList {
    QList<QUrl> urls;
    qsizetype currentIndex = 0;

    friend bool operator==(const ImageList&, const ImageList&) = default;
};
ImageList imageListForClick(const std::vector<std::optional<QUrl>>& drawnImageUrls, const QUrl& clicked);

} // namespace EditorClicks
