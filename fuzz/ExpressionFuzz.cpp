// Feeds bytes to the expression tokenizer and parser and evaluates every tree
// against a fixed context: no crash, no undefined behaviour, no tree deeper
// than the cap, and a tree equal to itself.
#include "FuzzContext.h"

#include "MirelNotesCore/Database/ExpressionParser.h"

#include <QDateTime>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    ExpressionParser::tokenize(text);
    const std::optional<Expression> tree = ExpressionParser::parse(text);
    if (!tree)
        return 0;
    if (tree->depth() > Expression::maxDepth || !(*tree == *tree)) {
        std::fprintf(stderr, "tree too deep or unequal to itself\n%s\n", text.toUtf8().constData());
        std::abort();
    }
    static const FrontMatter context = fuzzContext();
    const QDateTime fixed(QDate(2024, 3, 31), QTime(1, 59), Qt::UTC);
    tree->evaluate(context, [&] { return fixed; }).asString();
    return 0;
}
