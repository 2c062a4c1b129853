#pragma once

#include "FrontMatterValue.h"

#include <QString>

#include <optional>

// Edits of a note's text that change only what they must. Setting or removing
// one key splices that key's lines into the front-matter block as written;
// replacing the body leaves the block's bytes and the line breaks around the
// body as they are. Comments, key order, repeated keys and every value the
// edit does not touch keep their bytes. An edit whose result would not read
// back as intended (the old front matter with only that key changed, the same
// body) is refused with the reason, and the text stays as it was. Pure
// functions; the text has LF line breaks.
namespace FrontMatterEditor {

struct Edit {
    enum class Refusal {
        none,
        unwritable,  // the value has no written form
        unsafe,      // the spliced text would read back as something else
    };
    std::optional<QString> text; // none when refused
    Refusal refused = Refusal::none;
    QString reason;              // in words for the user
};

// Sets the key to value (none: removes it). Where the key is written more than
// once, the last entry (the one the reader keeps) takes the new value, and a
// removal takes them all. A note without a block gets one.
Edit setKey(const QString& text, const QString& key, const std::optional<FrontMatterValue>& value);
// Replaces the body (the text after the block, without the line breaks around
// it) by body.
Edit replaceBody(const QString& text, const QString& body);

// The text without the line breaks at its start and end: a body as the reader
// compares it, whatever blank lines the writer put around it. A view into
// `text`: the index reads every note's body through it without a copy.
QStringView withoutOuterLineBreaks(QStringView text);

} // namespace FrontMatterEditor
