#include "LiteralAmpersands.h"

QString literalAmpersands(QString text)
{
    return text.replace(u'&', QStringLiteral("&&"));
}
