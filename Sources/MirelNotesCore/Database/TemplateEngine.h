#pragma once

#include "Expression.h"

#include <QString>
#include <QStringView>

#include <memory>
#include <optional>
#include <vector>

// Fills text templates from a context of front-matter values: "{{ expression }}"
// and "{{ expression | filter argument }}" placeholders, and "{{#if c}}…{{else}}…{{/if}}",
// "{{#unless c}}…{{/unless}}" and "{{#each list}}…{{/each}}" blocks. Never fails:
// what cannot be read renders as literal text or as nothing. Pure functions;
// any thread may call them.
//
// Templates come from plug-in files, so the work is bounded: blocks nest at
// most maxBlockDepth deep (deeper, the rest of that body is literal text),
// scanning costs at most depth × length, and one render stops producing
// output after maxRenderSteps steps (a step for every node rendered, every
// loop element and every 16 characters of an expression's text) or past
// maxOutputLength characters, so loops nested in loops cannot hang it.
namespace TemplateEngine {

inline constexpr int maxBlockDepth = 64;
inline constexpr qint64 maxRenderSteps = 500'000;
inline constexpr qsizetype maxOutputLength = 32 * 1024 * 1024;

struct TemplateNode {
    enum class Kind { text, interpolation, conditional, unless, loop };
    using List = std::vector<TemplateNode>;

    Kind kind = Kind::text;
    // text: the literal text; interpolation: the placeholder's inside;
    // blocks: the condition or the list expression.
    QString text;
    std::shared_ptr<const List> body;      // then-nodes of conditional
    std::shared_ptr<const List> elseNodes; // conditional with "{{else}}" only

    friend bool operator==(const TemplateNode& a, const TemplateNode& b);
};

// A block's extent in the text after its opening tag: the body is [0, bodyEnd),
// an "{{else}}" at the block's own level at elseAt, the rest from restStart.
struct BlockScan {
    qsizetype bodyEnd = 0;
    std::optional<qsizetype> elseAt;
    qsizetype restStart = 0;
    friend bool operator==(const BlockScan&, const BlockScan&) = default;
};

QString render(const QString& text, const FrontMatter& context, const ExpressionClock& clock = {});
// The expression's value; text that does not parse is looked up as a key.
FrontMatterValue evaluateExpression(const QString& expression, const FrontMatter& context,
                                    const ExpressionClock& clock = {});
bool evaluateCondition(const QString& expression, const FrontMatter& context, const ExpressionClock& clock = {});
bool isTruthy(const FrontMatterValue& value);

// The steps of render, open to tests.
TemplateNode::List parse(QStringView text, int depth = 0);
BlockScan parseBlock(QStringView text, QStringView tagName);
// Renders with a budget of steps (see maxRenderSteps).
QString renderNodes(const TemplateNode::List& nodes, const FrontMatter& context, const ExpressionClock& clock = {},
                    qint64 steps = maxRenderSteps);
QString evaluateInterpolation(QStringView text, const FrontMatter& context, const ExpressionClock& clock = {});
QString applyFilter(QStringView filter, const FrontMatterValue& value);

} // namespace TemplateEngine
