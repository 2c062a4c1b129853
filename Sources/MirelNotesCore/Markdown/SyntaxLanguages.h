#pragma once

#include "SyntaxHighlighter.h"

// The built-in languages of fenced code blocks, scanned by the generic scanner.
// YAML, which brings its own scanner, is in YAMLLanguage.h. Each constructor
// fills in the language's fixed settings; the word sets behind them are built
// once and shared.

struct SwiftLanguage : LanguageDefinition {
    SwiftLanguage();
};

struct PythonLanguage : LanguageDefinition {
    PythonLanguage();
};

struct JavaScriptLanguage : LanguageDefinition {
    JavaScriptLanguage();
};

// The JavaScript words together with TypeScript's own.
struct TypeScriptLanguage : LanguageDefinition {
    TypeScriptLanguage();
};

struct BashLanguage : LanguageDefinition {
    BashLanguage();
};

struct JSONLanguage : LanguageDefinition {
    JSONLanguage();
};

struct HTMLLanguage : LanguageDefinition {
    HTMLLanguage();
};

struct CSSLanguage : LanguageDefinition {
    CSSLanguage();
};

struct RustLanguage : LanguageDefinition {
    RustLanguage();
};

struct GoLanguage : LanguageDefinition {
    GoLanguage();
};

// SQL words match in all upper case or all lower case, never mixed.
struct SQLLanguage : LanguageDefinition {
    SQLLanguage();
};
