#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// A colour role that plug-in definitions and views name; the current theme turns
// it into a colour.
enum class SemanticToken {
    title,
    body,
    muted,
    accent,
    success,
    warning,
    danger,
    surface,
    background,
    foreground,
    dividerToken,
    primary,
    secondary,
};

// The text plug-in files use; `dividerToken` is "divider".
QString rawValue(SemanticToken token);
// Exact, case-sensitive match of a raw value; any other text gives none.
std::optional<SemanticToken> semanticTokenFromRawValue(QStringView raw);
// The hash of a token is the hash of its raw text.
size_t qHash(SemanticToken token, size_t seed = 0);
