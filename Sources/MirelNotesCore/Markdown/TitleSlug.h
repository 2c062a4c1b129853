#pragma once

#include <QString>

// A title as a file-name stem: lower case, each U+0020 a "-", only the
// user-perceived characters whose base is a letter or a number (any script) or
// "-" kept, cut at `length` such characters. May be empty.
QString titleSlug(const QString& title, qsizetype length);
