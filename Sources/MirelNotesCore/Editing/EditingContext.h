#pragma once

#include <QtGlobal>

#include <functional>

// The view's switches that the editing rules read.
struct EditingOptions {
    bool autoContinueLists = true;          // bullet and numbered items
    bool autoContinueCheckboxLists = true;  // bullet and numbered items with a checkbox
    bool autoContinueCheckboxes = true;     // standalone "[ ] " lines
    bool autoContinueBlockquotes = true;
    bool readOnly = false;
};

// What an editing rule needs to know that the text alone cannot tell: the
// options, and what the renderer decided about a position of the same text.
// Predicates left empty answer false.
struct EditingContext {
    EditingOptions options;
    // True when the position lies inside a code block of the renderer's last pass.
    std::function<bool(qsizetype)> isInsideCodeBlock;
    // True when the renderer hides the character at the position (a Markdown
    // marker). This is the renderer's own flag, never a guess from font sizes.
    std::function<bool(qsizetype)> isHidden;

    bool insideCodeBlock(qsizetype position) const { return isInsideCodeBlock && isInsideCodeBlock(position); }
    bool hidden(qsizetype position) const { return isHidden && isHidden(position); }
};
