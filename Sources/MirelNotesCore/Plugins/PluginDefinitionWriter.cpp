// The text of PluginDefinition::toMarkdown(), which the sidebar writes to a
// hidden file so the user can read what a plug-in is made of.
#include "PluginDefinition.h"

#include "MirelNotesCore/Markdown/FrontMatterParser.h"
#include "MirelNotesCore/Markdown/TextClusters.h"

#include <QStringList>

namespace {

using namespace Component;

// How many user-perceived characters of a node's one-line rendering stand for
// a kind the description does not spell out.
constexpr qsizetype renderingClusters = 40;

QString boolWord(bool flag)
{
    return flag ? QStringLiteral("true") : QStringLiteral("false");
}

// A value with no one-line form (a multi-line text, a non-empty map) is
// written as nothing: a line of its own would break the block.
QString scalarText(const FrontMatterValue& value)
{
    return FrontMatterParser::serializeScalar(value).value_or(QString());
}

QString firstClusters(const QString& text, qsizetype count)
{
    const TextClusters clusters(text);
    return text.left(clusters.advance(0, count, clusters.size()));
}

QString describeLayout(const ComponentNode& node, int indent);

// The children one after another, each at `indent`; the parser caps the depth
// at maxComponentDepth, so the recursion is bounded.
QString describeChildren(const NodeList& children, int indent)
{
    QStringList parts;
    for (const ComponentNode& child : children)
        parts.append(describeLayout(child, indent));
    return parts.join(u'\n');
}

QString describeStack(const QString& pad, const QString& kind, const NodeList& children, int indent)
{
    return pad + QStringLiteral("type: ") + kind + u'\n' + pad + QStringLiteral("children:\n")
        + describeChildren(children, indent + 2);
}

QString describeItem(const QString& pad, const QString& component, const QStringList& lines = {})
{
    QString text = pad + QStringLiteral("- component: ") + component;
    for (const QString& line : lines)
        text += u'\n' + pad + QStringLiteral("  ") + line;
    return text;
}

QString describeBoard(const QString& pad, const BoardConfig& board)
{
    return pad + QStringLiteral("type: board\n") + pad + QStringLiteral("columns: [")
        + board.columns.join(QStringLiteral(", ")) + QStringLiteral("]\n") + pad + QStringLiteral("column_field: ")
        + board.columnField;
}

QString describeTimeline(const QString& pad, const TimelineConfig& timeline)
{
    QString text = pad + QStringLiteral("type: timeline\n") + pad + QStringLiteral("date_field: ") + timeline.dateField;
    if (timeline.groupBy)
        text += u'\n' + pad + QStringLiteral("group_by: ") + *timeline.groupBy;
    return text;
}

QString describeText(const QString& pad, const Text& text)
{
    QStringList lines{QStringLiteral("value: ") + text.value};
    if (text.style)
        lines.append(QStringLiteral("style: ") + rawValue(*text.style));
    return describeItem(pad, QStringLiteral("text"), lines);
}

QString describeLayout(const ComponentNode& node, int indent)
{
    const QString pad(indent, u' ');
    switch (node.kind()) {
    case ComponentKind::vstack:
        return describeStack(pad, QStringLiteral("vstack"), node.as<VStack>()->children, indent);
    case ComponentKind::hstack:
        return describeStack(pad, QStringLiteral("hstack"), node.as<HStack>()->children, indent);
    case ComponentKind::card:
        return describeItem(pad, QStringLiteral("card")) + u'\n' + describeChildren(node.as<Card>()->children, indent + 2);
    case ComponentKind::board:
        return describeBoard(pad, node.as<Board>()->config);
    case ComponentKind::timeline:
        return describeTimeline(pad, node.as<Timeline>()->config);
    case ComponentKind::list:
        return pad + QStringLiteral("type: list\n") + pad + QStringLiteral("show_source: ")
            + boolWord(node.as<List>()->config.showSource);
    case ComponentKind::text:
        return describeText(pad, *node.as<Text>());
    case ComponentKind::heading: {
        const Heading& heading = *node.as<Heading>();
        return describeItem(pad, QStringLiteral("heading"),
                            {QStringLiteral("value: ") + heading.value, QStringLiteral("level: ") + QString::number(heading.level)});
    }
    case ComponentKind::badgeRow:
        return describeItem(pad, QStringLiteral("badge_row"), {QStringLiteral("field: ") + node.as<BadgeRow>()->field});
    case ComponentKind::button: {
        const Button& button = *node.as<Button>();
        return describeItem(pad, QStringLiteral("button"),
                            {QStringLiteral("label: ") + button.label, QStringLiteral("action: ") + button.action});
    }
    case ComponentKind::stat: {
        const Stat& stat = *node.as<Stat>();
        return describeItem(pad, QStringLiteral("stat"),
                            {QStringLiteral("label: ") + stat.label, QStringLiteral("value: ") + stat.value});
    }
    case ComponentKind::spacer:
        return describeItem(pad, QStringLiteral("spacer"));
    case ComponentKind::divider:
        return describeItem(pad, QStringLiteral("divider"));
    default:
        return describeItem(pad, firstClusters(node.oneLineRendering(), renderingClusters));
    }
}

QString sortSpecsText(const std::vector<PluginSchema::SortSpec>& sort)
{
    QStringList specs;
    for (const PluginSchema::SortSpec& spec : sort)
        specs.append(spec.field + (spec.ascending ? QStringLiteral(" asc") : QStringLiteral(" desc")));
    return specs.join(QStringLiteral(", "));
}

void appendSchema(QStringList& lines, const PluginSchema& schema)
{
    lines.append(QStringLiteral("schema:"));
    if (!schema.type.isEmpty())
        lines.append(QStringLiteral("  type: ") + schema.type);
    if (schema.source)
        lines.append(QStringLiteral("  source: ") + *schema.source);
    if (schema.whereClause)
        lines.append(QStringLiteral("  where: ") + *schema.whereClause);
    if (schema.groupBy)
        lines.append(QStringLiteral("  group_by: ") + *schema.groupBy);
    if (!schema.sort.empty())
        lines.append(QStringLiteral("  sort: ") + sortSpecsText(schema.sort));
    if (schema.fields.empty())
        return;
    lines.append(QStringLiteral("  fields:"));
    for (const FieldDef& field : schema.fields) {
        lines.append(QStringLiteral("    - name: ") + field.name);
        lines.append(QStringLiteral("      type: ") + rawValue(field.type));
        if (field.options)
            lines.append(QStringLiteral("      options: [") + field.options->join(QStringLiteral(", ")) + u']');
        if (field.defaultValue)
            lines.append(QStringLiteral("      default: ") + scalarText(*field.defaultValue));
    }
}

void appendTemplate(QStringList& lines, const ActionTemplate& content)
{
    lines.append(QStringLiteral("    template:"));
    if (content.filename)
        lines.append(QStringLiteral("      filename: ") + *content.filename);
    if (content.folder)
        lines.append(QStringLiteral("      folder: ") + *content.folder);
    if (content.frontMatter.isEmpty())
        return;
    lines.append(QStringLiteral("      front_matter:"));
    // A front matter iterates in the code-point order of its keys' composed forms.
    for (const FrontMatter::Entry& entry : content.frontMatter)
        lines.append(QStringLiteral("        ") + entry.key + QStringLiteral(": ") + scalarText(entry.value));
}

void appendActions(QStringList& lines, const std::vector<PluginAction>& actions)
{
    if (actions.empty())
        return;
    lines.append(QStringLiteral("actions:"));
    for (const PluginAction& action : actions) {
        lines.append(QStringLiteral("  - name: ") + action.name);
        lines.append(QStringLiteral("    type: ") + rawValue(action.type));
        if (action.label)
            lines.append(QStringLiteral("    label: ") + *action.label);
        if (action.field)
            lines.append(QStringLiteral("    field: ") + *action.field);
        if (action.expression)
            lines.append(QStringLiteral("    expression: ") + *action.expression);
        if (action.confirm)
            lines.append(QStringLiteral("    confirm: true"));
        if (action.template_)
            appendTemplate(lines, *action.template_);
    }
}

} // namespace

QString PluginDefinition::toMarkdown() const
{
    QStringList lines{
        QStringLiteral("plugin: ") + id,
        QStringLiteral("name: ") + name,
        QStringLiteral("icon: ") + icon,
        QStringLiteral("version: ") + version,
    };
    if (isBuiltin)
        lines.append(QStringLiteral("builtin: true"));
    appendSchema(lines, schema);
    appendActions(lines, actions);
    if (layout) {
        lines.append(QStringLiteral("layout:"));
        lines.append(describeLayout(*layout, 2));
    }
    return QStringLiteral("---\n") + lines.join(u'\n') + QStringLiteral("\n---\n# ") + name + QStringLiteral("\n\n")
        + (isBuiltin ? QStringLiteral("Built-in plugin.") : QStringLiteral("User-installed plugin."))
        + QStringLiteral("\n\nSource: `") + sourceURL.path(QUrl::FullyDecoded) + QStringLiteral("`\n");
}
