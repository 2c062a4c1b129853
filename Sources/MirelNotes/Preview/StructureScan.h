#pragma once

#include "MirelNotesCore/Markdown/DocumentStructure.h"

#include <QString>

#include <functional>

class QObject;

// The structure of a text, scanned on the thread pool from a copy of it and
// handed back on the GUI thread while the context object lives. The receiver
// decides whether the text is still the one it shows.
namespace StructureScan {

using Done = std::function<void(const QString& text, DocumentStructure structure)>;
void start(QObject* context, const QString& text, Done done);

// Whether a structure can be one of this text: its lines start inside the
// text, in order, each after a line break. An owner's structure of another
// text would cut windows in the middle of lines or past the end.
bool fits(const DocumentStructure& structure, QStringView text);

} // namespace StructureScan
