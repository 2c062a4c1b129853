#include "BuiltinPageFactory.h"

BuiltinPageFactory::CardBoard BuiltinPageFactory::standardCardBoard()
{
    return {{QStringLiteral("backlog"), QStringLiteral("todo"), QStringLiteral("doing"), QStringLiteral("done")},
            {{QStringLiteral("backlog"), SemanticToken::muted},
             {QStringLiteral("todo"), SemanticToken::accent},
             {QStringLiteral("doing"), SemanticToken::warning},
             {QStringLiteral("done"), SemanticToken::success}}};
}
