#pragma once

// Shared pieces of the editing tables: option switches written as flags, and
// a context built from them.

#include "MirelNotesCore/Editing/EditingContext.h"

#include <QString>

#include <ostream>

namespace EditingTestRows {

enum Switch : unsigned {
    allOn = 0,
    listsOff = 1 << 0,
    checkboxListsOff = 1 << 1,
    checkboxesOff = 1 << 2,
    quotesOff = 1 << 3,
    readOnly = 1 << 4,
    insideCode = 1 << 5, // the code-block predicate answers true everywhere
};

inline EditingContext contextFor(unsigned switches)
{
    EditingContext context;
    context.options.autoContinueLists = !(switches & listsOff);
    context.options.autoContinueCheckboxLists = !(switches & checkboxListsOff);
    context.options.autoContinueCheckboxes = !(switches & checkboxesOff);
    context.options.autoContinueBlockquotes = !(switches & quotesOff);
    context.options.readOnly = switches & readOnly;
    const bool code = switches & insideCode;
    context.isInsideCodeBlock = [code](qsizetype) { return code; };
    return context;
}

} // namespace EditingTestRows

// Readable failures for QString comparisons in these tables.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
