/*
 * Turns template text into a tree of nodes, then walks the tree to build the output. The parser
 * cuts the text at "{{" and "}}"; for a block tag it looks ahead for the block's end and parses
 * the body by calling itself one level deeper. Rendering passes one RenderState by reference
 * through all nested lists and loops, so they draw on a single step budget. Conditions, list
 * expressions and placeholders stay as text in the tree and are evaluated at each visit, against
 * the context of that place.
 */
#include "TemplateEngine.h"

#include "DatePattern.h"
#include "ExpressionParser.h"

#include "MirelNotesCore/Markdown/DecimalInteger.h"
#include "MirelNotesCore/Markdown/TextCase.h"
#include "MirelNotesCore/Markdown/TextClusters.h"

#include <algorithm>
#include <array>

namespace TemplateEngine {
namespace {

using Kind = TemplateNode::Kind;

// Matched exactly, without inner blanks: "{{ else }}" does not split a block and becomes a
// placeholder with the expression "else".
constexpr QStringView elseTag = u"{{else}}";

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// Line breaks stay, as only spaces and tabs count as blank. The result is a view into the caller's
// text and must not outlive it.
QStringView trimmedBlanks(QStringView text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isBlank(text[start]))
        ++start;
    while (end > start && isBlank(text[end - 1]))
        --end;
    return text.sliced(start, end - start);
}

// Empty stretches add no node, so tags that touch leave nothing between them in the tree and cost
// no step in rendering.
void appendText(TemplateNode::List& nodes, QStringView text)
{
    if (!text.isEmpty())
        nodes.push_back({Kind::text, text.toString(), nullptr, nullptr});
}

// The condition is a view into the template, valid only while that text lives; appendBlock copies
// it into the node.
struct BlockTag {
    Kind kind;
    QStringView name;
    QStringView condition;
};

// "#if ", "#unless " or "#each ", exactly and with the one blank.
std::optional<BlockTag> blockTag(QStringView inside)
{
    static constexpr std::array<std::pair<QStringView, Kind>, 3> tags{{
        {u"if", Kind::conditional}, {u"unless", Kind::unless}, {u"each", Kind::loop}}};
    for (const auto& [name, kind] : tags) {
        // The two extra characters are "#" and the blank. For "#if x" the length is 4, so
        // inside[3] must be the blank and the condition starts at 4. A bare "#if" is too short and
        // is treated as a placeholder.
        const qsizetype length = name.size() + 2;
        if (inside.size() >= length && inside[0] == u'#' && inside.sliced(1, name.size()) == name
            && inside[length - 1] == u' ')
            return BlockTag{kind, name, trimmedBlanks(inside.sliced(length))};
    }
    return std::nullopt;
}

std::shared_ptr<const TemplateNode::List> parsed(QStringView text, int depth)
{
    return std::make_shared<const TemplateNode::List>(parse(text, depth));
}

// The block whose opening tag ends where `after` starts; returns where the
// text after the block starts.
qsizetype appendBlock(TemplateNode::List& nodes, const BlockTag& tag, QStringView after, int depth)
{
    const BlockScan scan = parseBlock(after, tag.name);
    TemplateNode node{tag.kind, tag.condition.toString(), nullptr, nullptr};
    // Only "if" splits at "{{else}}"; in the other blocks the tag stays in the body and is parsed
    // as a placeholder. For "a{{else}}b{{/if}}c", elseAt is 1 and bodyEnd 10, so the else part
    // starts at 1 + 8 = 9 and holds "b", and restStart is 17, at "c".
    if (tag.kind == Kind::conditional && scan.elseAt) {
        node.body = parsed(after.first(*scan.elseAt), depth + 1);
        const qsizetype elseStart = *scan.elseAt + elseTag.size();
        node.elseNodes = parsed(after.sliced(elseStart, scan.bodyEnd - elseStart), depth + 1);
    } else {
        node.body = parsed(after.first(scan.bodyEnd), depth + 1);
    }
    nodes.push_back(std::move(node));
    return scan.restStart;
}

struct RenderState {
    const ExpressionClock& clock;
    qint64 stepsLeft;
};

// Takes the steps of a node (or loop element) with the given expression or
// text; false once the budget is spent.
bool takeSteps(RenderState& state, const QString& text)
{
    // The division drops the remainder: 15 characters cost 1 step, 40 cost 3. Literal text is
    // charged at the same rate.
    state.stepsLeft -= 1 + text.size() / 16;
    return state.stepsLeft >= 0;
}

void renderInto(QString& out, const TemplateNode::List& nodes, const FrontMatter& context, RenderState& state);

void renderLoop(QString& out, const TemplateNode& node, const FrontMatter& context, RenderState& state)
{
    const std::optional<FrontMatterValue::Array> elements =
        evaluateExpression(node.text, context, state.clock).arrayValue();
    if (!elements)
        return;
    // The step for the element is needed as well as those of the nodes: a loop with an empty body
    // renders no node, and would otherwise run through its whole list for free.
    for (qsizetype i = 0; i < elements->size() && takeSteps(state, QString()); ++i) {
        const FrontMatterValue& element = elements->at(i);
        // Each element gets its own copy of the context: names from outside stay visible in the
        // body, and nothing set for one element reaches the next or the text after the loop.
        FrontMatter scope = context;
        scope.insert(QStringLiteral("this"), element);
        scope.insert(QStringLiteral("@index"), FrontMatterValue::fromInt(i));
        scope.insert(QStringLiteral("@first"), FrontMatterValue::fromBool(i == 0));
        scope.insert(QStringLiteral("@last"), FrontMatterValue::fromBool(i == elements->size() - 1));
        // The entries of a dictionary element become names of their own, so the body can use them
        // without going through "this".
        if (const std::optional<FrontMatter> entries = element.dictValue()) {
            for (const FrontMatter::Entry& entry : *entries)
                scope.insert(entry.key, entry.value);
        }
        renderInto(out, *node.body, scope, state);
    }
}

void renderNode(QString& out, const TemplateNode& node, const FrontMatter& context, RenderState& state)
{
    switch (node.kind) {
    case Kind::text: out += node.text; break;
    case Kind::interpolation: out += evaluateInterpolation(node.text, context, state.clock); break;
    case Kind::conditional:
        if (evaluateCondition(node.text, context, state.clock))
            renderInto(out, *node.body, context, state);
        else if (node.elseNodes)
            renderInto(out, *node.elseNodes, context, state);
        break;
    case Kind::unless:
        if (!evaluateCondition(node.text, context, state.clock))
            renderInto(out, *node.body, context, state);
        break;
    case Kind::loop: renderLoop(out, node, context, state); break;
    }
}

void renderInto(QString& out, const TemplateNode::List& nodes, const FrontMatter& context, RenderState& state)
{
    for (const TemplateNode& node : nodes) {
        // The length is tested before each node, not within it, so the output can pass the limit
        // by what the last node adds. Setting the budget to -1 carries the stop outwards: each
        // enclosing list or loop fails its next takeSteps, even when it was the length and not the
        // steps that ran out.
        if (out.size() >= maxOutputLength || !takeSteps(state, node.text)) {
            state.stepsLeft = -1;
            return;
        }
        renderNode(out, node, context, state);
    }
}

// Counts whole clusters rather than UTF-16 units, so a cut never falls inside a surrogate pair or
// between a letter and its combining mark.
QString characterPrefix(const QString& text, qint64 length, bool& cut)
{
    const TextClusters clusters(text);
    const qsizetype end = clusters.advance(0, length, clusters.size());
    cut = end < clusters.size();
    return text.left(end);
}

qsizetype characterCount(const QString& text)
{
    const TextClusters clusters(text);
    return clusters.count({0, clusters.size()});
}

// A filter's argument without the quotes around it ("'a'" and "\"a\"" give a).
QString unquoted(QStringView argument)
{
    // Both kinds of quote are stripped from either end, however many there are, without checking
    // that they match. Quotes let an argument keep outer blanks, which the trimming of the filter
    // would remove: "', '" gives a comma and a blank.
    const auto isQuote = [](QChar c) { return c == u'\'' || c == u'"'; };
    qsizetype start = 0;
    qsizetype end = argument.size();
    while (start < end && isQuote(argument[start]))
        ++start;
    while (end > start && isQuote(argument[end - 1]))
        --end;
    return argument.sliced(start, end - start).toString();
}

QString truncated(const QString& text, const std::optional<QString>& argument)
{
    const std::optional<qint64> length = argument ? parseDecimalInteger(*argument) : std::nullopt;
    // A missing, unreadable or negative length leaves the text whole. The dots come on top of the
    // length: "abcdef" cut to 3 gives "abc...", while "abc" stays as it is.
    if (!length || *length < 0)
        return text;
    bool cut = false;
    const QString prefix = characterPrefix(text, *length, cut);
    return cut ? prefix + QStringLiteral("...") : text;
}

QString joined(const FrontMatterValue& value, const std::optional<QString>& separator)
{
    const std::optional<FrontMatterValue::Array> elements = value.arrayValue();
    if (!elements)
        return value.asString();
    QStringList texts;
    texts.reserve(elements->size());
    for (const FrontMatterValue& element : *elements)
        texts.append(element.asString());
    return texts.join(separator.value_or(QStringLiteral(", ")));
}

QString counted(const FrontMatterValue& value)
{
    const std::optional<FrontMatterValue::Array> elements = value.arrayValue();
    return QString::number(elements ? elements->size() : characterCount(value.asString()));
}

} // namespace

// Compares the child lists by content, recursively. Comparing the shared pointers themselves would
// make two parses of the same template with blocks unequal.
bool operator==(const TemplateNode& a, const TemplateNode& b)
{
    const auto sameList = [](const std::shared_ptr<const TemplateNode::List>& x,
                             const std::shared_ptr<const TemplateNode::List>& y) {
        return (!x && !y) || (x && y && *x == *y);
    };
    return a.kind == b.kind && a.text == b.text && sameList(a.body, b.body) && sameList(a.elseNodes, b.elseNodes);
}

QString render(const QString& text, const FrontMatter& context, const ExpressionClock& clock)
{
    return renderNodes(parse(text), context, clock);
}

FrontMatterValue evaluateExpression(const QString& expression, const FrontMatter& context, const ExpressionClock& clock)
{
    // The text is parsed anew at each call, so an expression in a loop body is parsed once for
    // every element.
    if (const std::optional<Expression> tree = ExpressionParser::parse(expression))
        return tree->evaluate(context, clock);
    return context.value(expression).value_or(FrontMatterValue());
}

bool evaluateCondition(const QString& expression, const FrontMatter& context, const ExpressionClock& clock)
{
    return isTruthy(evaluateExpression(expression, context, clock));
}

bool isTruthy(const FrontMatterValue& value)
{
    return Expression::isTruthy(value);
}

TemplateNode::List parse(QStringView text, int depth)
{
    TemplateNode::List nodes;
    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype open = text.indexOf(u"{{", pos);
        if (open < 0) {
            appendText(nodes, text.sliced(pos));
            break;
        }
        appendText(nodes, text.sliced(pos, open - pos));
        const qsizetype close = text.indexOf(u"}}", open + 2);
        // An opening without its "}}" ends the parse: everything from the "{{" on is kept as
        // literal text.
        if (close < 0) {
            appendText(nodes, text.sliced(open));
            break;
        }
        const QStringView inside = trimmedBlanks(text.sliced(open + 2, close - open - 2));
        const std::optional<BlockTag> tag = blockTag(inside);
        // Checked before appendBlock, which is what recurses; this bounds the stack depth here and
        // later in rendering, which follows the same nesting.
        if (tag && depth >= maxBlockDepth) {
            appendText(nodes, text.sliced(open));
            break;
        }
        if (tag) {
            // appendBlock returns an offset within the text after the tag, hence the sum. In
            // "x{{#if a}}b{{/if}}c" that text starts at 10 and restStart is 8, so parsing goes on
            // at 18, with "c".
            pos = close + 2 + appendBlock(nodes, *tag, text.sliced(close + 2), depth);
        } else {
            nodes.push_back({Kind::interpolation, inside.toString(), nullptr, nullptr});
            pos = close + 2;
        }
    }
    return nodes;
}

// Finds the closing tag by counting nested tags of the same name only. In "{{#if
// b}}x{{/if}}y{{/if}}" the depth goes to 2, the first closing tag takes it back to 1 and the
// second ends the block.
BlockScan parseBlock(QStringView text, QStringView tagName)
{
    const QString name = tagName.toString();
    const QString openSpaced = QStringLiteral("{{#") + name + QLatin1Char(' ');
    const QString openClosed = QStringLiteral("{{#") + name + QStringLiteral("}}");
    const QString closing = QStringLiteral("{{/") + name + QStringLiteral("}}");
    int depth = 1;
    std::optional<qsizetype> elseAt;
    // The search moves on by one character, not two, so that in "{{{/if}}" the closing tag
    // starting at the second brace is still found.
    for (qsizetype at = text.indexOf(u"{{"); at >= 0; at = text.indexOf(u"{{", at + 1)) {
        const QStringView here = text.sliced(at);
        if (here.startsWith(openSpaced) || here.startsWith(openClosed)) {
            ++depth;
        } else if (here.startsWith(closing)) {
            if (depth == 1)
                return {at, elseAt, at + closing.size()};
            --depth;
        } else if (depth == 1 && !elseAt && here.startsWith(elseTag)) {
            elseAt = at;
        }
    }
    // Without a closing tag the body runs to the end of the text and nothing follows it. The
    // "{{else}}" is dropped too, so an unclosed "if" has no else part.
    return {text.size(), std::nullopt, text.size()};
}

QString renderNodes(const TemplateNode::List& nodes, const FrontMatter& context, const ExpressionClock& clock,
                    qint64 steps)
{
    QString out;
    RenderState state{clock, steps};
    renderInto(out, nodes, context, state);
    return out;
}

QString evaluateInterpolation(QStringView text, const FrontMatter& context, const ExpressionClock& clock)
{
    // Only the first bar splits; any further bars belong to the filter.
    const qsizetype bar = text.indexOf(u'|');
    QList<QStringView> pieces;
    for (QStringView piece : {bar < 0 ? text : text.first(bar), bar < 0 ? QStringView() : text.sliced(bar + 1)}) {
        // An empty piece is left out, so "a|" counts as having no filter.
        if (!piece.isEmpty())
            pieces.append(trimmedBlanks(piece));
    }
    // Nothing to evaluate renders nothing, whatever the filter.
    if (pieces.isEmpty() || pieces.first().isEmpty())
        return QString();
    const FrontMatterValue value = evaluateExpression(pieces.first().toString(), context, clock);
    return pieces.size() > 1 ? applyFilter(pieces.at(1), value) : value.asString();
}

QString applyFilter(QStringView filter, const FrontMatterValue& value)
{
    // Without a blank this is the filter's size: the whole filter is the name and there is no
    // argument. For "truncate 3" it is 8, the argument being "3".
    const qsizetype blank = std::find_if(filter.begin(), filter.end(), isBlank) - filter.begin();
    const QStringView name = filter.first(blank);
    const std::optional<QString> argument =
        blank + 1 < filter.size() ? std::optional<QString>(unquoted(filter.sliced(blank + 1))) : std::nullopt;
    const QString text = value.asString();
    if (name == u"upper" || name == u"uppercase")
        return text.toUpper();
    if (name == u"lower" || name == u"lowercase")
        return text.toLower();
    if (name == u"capitalize")
        return TextCase::capitalizedWords(text);
    if (name == u"join")
        return joined(value, argument);
    if (name == u"default")
        return text.isEmpty() ? argument.value_or(QString()) : text;
    // The kind is tested first because dateValue is dereferenced. Other values, or a date without
    // a pattern, give their plain string.
    if (name == u"format")
        return value.kind() == FrontMatterValue::Kind::date && argument ? DatePattern::format(*value.dateValue(), *argument) : text;
    if (name == u"truncate")
        return truncated(text, argument);
    if (name == u"count")
        return counted(value);
    // An unknown filter name changes nothing, and the value shows as its string.
    return text;
}

} // namespace TemplateEngine
