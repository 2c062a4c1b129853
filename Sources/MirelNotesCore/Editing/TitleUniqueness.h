#pragma once

#include "MirelNotesCore/Markdown/TextClusters.h"

#include <QString>

#include <functional>
#include <optional>

// The first-line title check: when the note's first line is "# " and a title,
// and `collides` says another note beside this one already has that title (the
// line's text after "# ", spaces and tabs trimmed), the range to underline:
// from after "# " to the end of the line. Nothing otherwise ("## ", "#Title",
// an empty title, no check given).
std::optional<TextRange> validateTitleUniqueness(const QString& text,
                                                 const std::function<bool(const QString&)>& collides);
