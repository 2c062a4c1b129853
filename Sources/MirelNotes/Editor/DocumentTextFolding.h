#pragma once

#include <QString>

// A QTextDocument cannot hold every character verbatim: inserted text turns
// CR (alone or in CR LF), U+2029 and the frame marks U+FDD0 and U+FDD1 into
// block breaks, which read back as LF. One character each, so positions keep.
namespace DocumentTextFolding {

// True when the document would give the text back unchanged.
bool holdsVerbatim(const QString& text);
// The text as the document gives it back.
QString folded(QString text);

} // namespace DocumentTextFolding
