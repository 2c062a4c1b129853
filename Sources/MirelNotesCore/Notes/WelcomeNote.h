#pragma once

#include <QString>

// The note a new vault starts with, and the one "create from sample" writes:
// a short guide that also shows the Markdown the editor understands.
namespace WelcomeNote {

// The note's base name, numbered by the free-name rule when it is taken.
inline const QString baseName = QStringLiteral("Mirel Notes");

// The note's text; written as UTF-8 exactly as returned.
QString text();

} // namespace WelcomeNote
