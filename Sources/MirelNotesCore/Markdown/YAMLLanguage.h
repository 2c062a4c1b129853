#pragma once

#include "SyntaxHighlighter.h"

// YAML code blocks ("yaml", "yml"). Its own scanner colours keys, comments,
// document and sequence markers, anchors, aliases, tags, quoted scalars,
// numbers, booleans and null; its other settings are unused.
struct YAMLLanguage : LanguageDefinition {
    YAMLLanguage();
};
