#include "SemanticToken.h"

#include <QHashFunctions>

#include <array>

namespace {

constexpr std::array<SemanticToken, 13> allTokens{
    SemanticToken::title,      SemanticToken::body,         SemanticToken::muted,
    SemanticToken::accent,     SemanticToken::success,      SemanticToken::warning,
    SemanticToken::danger,     SemanticToken::surface,      SemanticToken::background,
    SemanticToken::foreground, SemanticToken::dividerToken, SemanticToken::primary,
    SemanticToken::secondary,
};

} // namespace

QString rawValue(SemanticToken token)
{
    switch (token) {
    case SemanticToken::title:
        return QStringLiteral("title");
    case SemanticToken::body:
        return QStringLiteral("body");
    case SemanticToken::muted:
        return QStringLiteral("muted");
    case SemanticToken::accent:
        return QStringLiteral("accent");
    case SemanticToken::success:
        return QStringLiteral("success");
    case SemanticToken::warning:
        return QStringLiteral("warning");
    case SemanticToken::danger:
        return QStringLiteral("danger");
    case SemanticToken::surface:
        return QStringLiteral("surface");
    case SemanticToken::background:
        return QStringLiteral("background");
    case SemanticToken::foreground:
        return QStringLiteral("foreground");
    case SemanticToken::dividerToken:
        return QStringLiteral("divider");
    case SemanticToken::primary:
        return QStringLiteral("primary");
    case SemanticToken::secondary:
        return QStringLiteral("secondary");
    }
    Q_UNREACHABLE();
    return {};
}

std::optional<SemanticToken> semanticTokenFromRawValue(QStringView raw)
{
    for (SemanticToken token : allTokens) {
        if (rawValue(token) == raw)
            return token;
    }
    return std::nullopt;
}

size_t qHash(SemanticToken token, size_t seed)
{
    return qHash(rawValue(token), seed);
}
