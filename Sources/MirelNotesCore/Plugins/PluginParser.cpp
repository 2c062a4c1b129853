#include "PluginParser.h"

#include "MirelNotesCore/Markdown/FrontMatterParser.h"
#include "MirelNotesCore/Markdown/TextCase.h"

#include <QHash>

#include <functional>

namespace {

using Value = std::optional<FrontMatterValue>;

// The typed readers of one key. Each gives none for an absent key and for a
// value of another kind, so a wrong kind always falls back to the default.
Value any(const FrontMatter& map, const char* key)
{
    return map.value(QLatin1String(key));
}

bool present(const FrontMatter& map, const char* key)
{
    return map.contains(QLatin1String(key));
}

std::optional<QString> text(const FrontMatter& map, const char* key)
{
    const Value value = any(map, key);
    return value ? value->stringValue() : std::nullopt;
}

QString text(const FrontMatter& map, const char* key, const QString& fallback)
{
    return text(map, key).value_or(fallback);
}

std::optional<qint64> integer(const FrontMatter& map, const char* key)
{
    const Value value = any(map, key);
    return value ? value->intValue() : std::nullopt;
}

std::optional<double> number(const FrontMatter& map, const char* key)
{
    const Value value = any(map, key);
    return value ? value->doubleValue() : std::nullopt;
}

std::optional<bool> flag(const FrontMatter& map, const char* key)
{
    const Value value = any(map, key);
    return value ? value->boolValue() : std::nullopt;
}

std::optional<FrontMatter> mapping(const Value& value)
{
    return value ? value->dictValue() : std::nullopt;
}

std::optional<FrontMatter> mapping(const FrontMatter& map, const char* key)
{
    return mapping(any(map, key));
}

std::optional<FrontMatterValue::Array> list(const FrontMatter& map, const char* key)
{
    const Value value = any(map, key);
    return value ? value->arrayValue() : std::nullopt;
}

QStringList texts(const FrontMatterValue::Array& items)
{
    QStringList result;
    for (const FrontMatterValue& item : items) {
        if (const std::optional<QString> itemText = item.stringValue())
            result.append(*itemText);
    }
    return result;
}

std::optional<QStringList> textList(const FrontMatter& map, const char* key)
{
    const std::optional<FrontMatterValue::Array> items = list(map, key);
    return items ? std::optional<QStringList>(texts(*items)) : std::nullopt;
}

std::optional<SemanticToken> style(const FrontMatter& map)
{
    const std::optional<QString> word = text(map, "style");
    return word ? semanticTokenFromRawValue(*word) : std::nullopt;
}

// Nodes. `depth` is the level of the node being read (the root is 1); a node
// below maxComponentDepth is no node, which fails its parent as any other
// unreadable node does.
std::optional<ComponentNode> node(const Value& value, int depth);

std::optional<ComponentNode> node(const FrontMatter& map, const char* key, int depth)
{
    return node(any(map, key), depth);
}

std::optional<NodeBox> boxed(std::optional<ComponentNode> child)
{
    return child ? std::optional<NodeBox>(std::move(*child)) : std::nullopt;
}

NodeList nodes(const FrontMatterValue::Array& items, int depth)
{
    NodeList result;
    result.reserve(size_t(items.size()));
    for (const FrontMatterValue& item : items) {
        if (std::optional<ComponentNode> child = node(item, depth))
            result.push_back(std::move(*child));
    }
    return result;
}

std::optional<NodeList> contentList(const Value& value, int depth)
{
    const std::optional<FrontMatterValue::Array> items = value ? value->arrayValue() : std::nullopt;
    if (!items)
        return std::nullopt;
    NodeList result = nodes(*items, depth);
    if (result.empty())
        return std::nullopt;
    return result;
}

NodeList childList(const FrontMatter& map, int depth)
{
    const Value value = present(map, "children") ? any(map, "children") : any(map, "content");
    const std::optional<FrontMatterValue::Array> items = value ? value->arrayValue() : std::nullopt;
    return items ? nodes(*items, depth + 1) : NodeList{};
}

// A node under `key`, or else that key read as a content list and stacked.
std::optional<ComponentNode> nodeOrStack(const FrontMatter& map, const char* key, int depth)
{
    const Value value = any(map, key);
    if (std::optional<ComponentNode> child = node(value, depth))
        return child;
    if (std::optional<NodeList> children = contentList(value, depth + 1))
        return ComponentNode(Component::VStack{std::move(*children)});
    return std::nullopt;
}

TableConfig::TableColumn tableColumn(const FrontMatter& map)
{
    const std::optional<qint64> width = integer(map, "width");
    return {text(map, "field", {}), text(map, "label"),
            width ? TableConfig::TableColumnWidth::fixed(*width) : TableConfig::TableColumnWidth::flex(),
            text(map, "component")};
}

TableConfig tableConfig(const FrontMatter& map)
{
    TableConfig config;
    for (const FrontMatterValue& item : list(map, "columns").value_or(FrontMatterValue::Array{})) {
        if (const std::optional<FrontMatter> column = item.dictValue())
            config.columns.push_back(tableColumn(*column));
        else if (const std::optional<QString> field = item.stringValue())
            config.columns.push_back({*field, std::nullopt, TableConfig::TableColumnWidth::flex(), std::nullopt});
    }
    config.onClickAction = text(map, "on_click");
    return config;
}

BoardConfig boardConfig(const FrontMatter& map, int depth)
{
    std::optional<QString> dragAction = text(map, "drag_action");
    if (!dragAction)
        dragAction = text(map, "on_drag");
    return {textList(map, "columns").value_or(QStringList{}), text(map, "column_field", QStringLiteral("status")),
            boxed(node(map, "card", depth + 1)), dragAction};
}

TimelineConfig timelineConfig(const FrontMatter& map, int depth)
{
    return {text(map, "date_field", QStringLiteral("date")), text(map, "group_by"), boxed(node(map, "item", depth + 1))};
}

CalendarConfig calendarConfig(const FrontMatter& map, int depth)
{
    return {text(map, "date_field", QStringLiteral("date")), boxed(node(map, "item", depth + 1))};
}

ListConfig listConfig(const FrontMatter& map, int depth)
{
    return {boxed(node(map, "item", depth + 1)), flag(map, "show_source").value_or(false), text(map, "empty_message")};
}

GalleryConfig galleryConfig(const FrontMatter& map, int depth)
{
    return {integer(map, "columns").value_or(3), boxed(node(map, "item", depth + 1))};
}

std::vector<Component::TabEntry> tabEntries(const FrontMatterValue::Array& items, int depth)
{
    std::vector<Component::TabEntry> tabs;
    for (const FrontMatterValue& item : items) {
        const std::optional<FrontMatter> entry = item.dictValue();
        const std::optional<QString> label = entry ? text(*entry, "label") : std::nullopt;
        if (!label)
            continue;
        if (std::optional<ComponentNode> content = nodeOrStack(*entry, "content", depth))
            tabs.push_back({*label, std::move(*content)});
    }
    return tabs;
}

std::vector<Component::MenuItem> menuItems(const FrontMatter& map)
{
    std::vector<Component::MenuItem> items;
    for (const FrontMatterValue& item : list(map, "items").value_or(FrontMatterValue::Array{})) {
        const std::optional<FrontMatter> entry = item.dictValue();
        if (!entry)
            continue;
        const std::optional<QString> label = text(*entry, "label");
        const std::optional<QString> action = text(*entry, "action");
        if (label && action)
            items.push_back({*label, *action});
    }
    return items;
}

using Builder = std::function<std::optional<ComponentNode>(const FrontMatter&, int)>;

std::optional<ComponentNode> tabsNode(const FrontMatter& map, int depth)
{
    const std::optional<FrontMatterValue::Array> items = list(map, "tabs");
    if (!items)
        return std::nullopt;
    return ComponentNode(Component::Tabs{tabEntries(*items, depth + 1)});
}

std::optional<ComponentNode> splitPaneNode(const FrontMatter& map, int depth)
{
    const std::optional<FrontMatterValue::Array> items = list(map, "children");
    if (!items || items->size() < 2)
        return std::nullopt;
    std::optional<ComponentNode> first = node(items->at(0), depth + 1);
    std::optional<ComponentNode> second = node(items->at(1), depth + 1);
    if (!first || !second)
        return std::nullopt;
    return ComponentNode(Component::SplitPane{std::move(*first), std::move(*second)});
}

std::optional<ComponentNode> conditionalNode(const FrontMatter& map, int depth)
{
    std::optional<QString> expression = text(map, "when");
    if (!expression)
        expression = text(map, "expression");
    std::optional<ComponentNode> then = node(map, "then", depth + 1);
    if (!then)
        then = nodeOrStack(map, "content", depth + 1);
    if (!then)
        return std::nullopt;
    return ComponentNode(Component::Conditional{expression.value_or(QStringLiteral("true")), std::move(*then),
                                                boxed(node(map, "else", depth + 1))});
}

// A builder that never fails.
template <typename Make>
Builder always(Make make)
{
    return [make](const FrontMatter& map, int depth) -> std::optional<ComponentNode> { return make(map, depth); };
}

QHash<QString, Builder> makeBuilders()
{
    using namespace Component;
    using M = const FrontMatter&;
    const Builder vstack = always([](M m, int d) { return VStack{childList(m, d)}; });
    const Builder hstack = always([](M m, int d) { return HStack{childList(m, d)}; });
    const Builder conditional = conditionalNode;
    const Builder forEach = [](M m, int d) -> std::optional<ComponentNode> {
        std::optional<ComponentNode> item = node(m, "item", d + 1);
        if (!item)
            return std::nullopt;
        return ComponentNode(ForEach{text(m, "items", {}), std::move(*item)});
    };
    return {
        {QStringLiteral("vstack"), vstack},
        {QStringLiteral("column"), vstack},
        {QStringLiteral("hstack"), hstack},
        {QStringLiteral("row"), hstack},
        {QStringLiteral("card"), always([](M m, int d) { return Card{childList(m, d)}; })},
        {QStringLiteral("tabs"), tabsNode},
        {QStringLiteral("scroll"),
         [](M m, int d) -> std::optional<ComponentNode> {
             std::optional<ComponentNode> content = node(m, "content", d + 1);
             return content ? std::optional<ComponentNode>(Scroll{std::move(*content)}) : std::nullopt;
         }},
        {QStringLiteral("split_pane"), splitPaneNode},
        {QStringLiteral("collapsible"),
         [](M m, int d) -> std::optional<ComponentNode> {
             std::optional<ComponentNode> content = nodeOrStack(m, "content", d + 1);
             if (!content)
                 return std::nullopt;
             return ComponentNode(Collapsible{text(m, "title", {}), std::move(*content)});
         }},
        {QStringLiteral("spacer"), always([](M, int) { return Spacer{}; })},
        {QStringLiteral("divider"), always([](M, int) { return Divider{}; })},
        {QStringLiteral("table"), always([](M m, int) { return Table{tableConfig(m)}; })},
        {QStringLiteral("board"), always([](M m, int d) { return Board{boardConfig(m, d)}; })},
        {QStringLiteral("timeline"), always([](M m, int d) { return Timeline{timelineConfig(m, d)}; })},
        {QStringLiteral("calendar"), always([](M m, int d) { return Calendar{calendarConfig(m, d)}; })},
        {QStringLiteral("list"), always([](M m, int d) { return List{listConfig(m, d)}; })},
        {QStringLiteral("gallery"), always([](M m, int d) { return Gallery{galleryConfig(m, d)}; })},
        {QStringLiteral("text"), always([](M m, int) { return Text{text(m, "value", {}), style(m)}; })},
        {QStringLiteral("heading"),
         always([](M m, int) { return Heading{text(m, "value", {}), integer(m, "level").value_or(2)}; })},
        {QStringLiteral("badge"), always([](M m, int) {
             std::optional<QString> value = text(m, "value");
             return Badge{value ? *value : text(m, "field", {}), style(m)};
         })},
        {QStringLiteral("badge_row"), always([](M m, int) { return BadgeRow{text(m, "field", {})}; })},
        {QStringLiteral("icon"), always([](M m, int) { return Icon{text(m, "name", QStringLiteral("circle")), style(m)}; })},
        {QStringLiteral("markdown"), always([](M m, int) { return Markdown{text(m, "value", {})}; })},
        {QStringLiteral("text_field"),
         always([](M m, int) { return TextField{text(m, "field", {}), text(m, "placeholder")}; })},
        {QStringLiteral("select"), always([](M m, int) {
             return Select{text(m, "field", {}), textList(m, "options").value_or(QStringList{})};
         })},
        {QStringLiteral("multi_select"), always([](M m, int) {
             return MultiSelectInput{text(m, "field", {}), textList(m, "options").value_or(QStringList{})};
         })},
        {QStringLiteral("checkbox"), always([](M m, int) { return Checkbox{text(m, "field", {}), text(m, "label")}; })},
        {QStringLiteral("toggle"), always([](M m, int) { return Toggle{text(m, "field", {}), text(m, "label")}; })},
        {QStringLiteral("date_picker"), always([](M m, int) { return DatePicker{text(m, "field", {})}; })},
        {QStringLiteral("tag_editor"), always([](M m, int) { return TagEditor{text(m, "field", {})}; })},
        {QStringLiteral("stepper"),
         always([](M m, int) { return Stepper{text(m, "field", {}), integer(m, "min"), integer(m, "max")}; })},
        {QStringLiteral("slider"), always([](M m, int) {
             return Slider{text(m, "field", {}), number(m, "min").value_or(0), number(m, "max").value_or(100)};
         })},
        {QStringLiteral("button"),
         always([](M m, int) { return Button{text(m, "label", {}), text(m, "action", {}), style(m)}; })},
        {QStringLiteral("menu"), always([](M m, int) { return Menu{text(m, "label", {}), menuItems(m)}; })},
        {QStringLiteral("link"), always([](M m, int) { return Link{text(m, "label", {}), text(m, "url", {})}; })},
        {QStringLiteral("progress"), always([](M m, int) {
             return Progress{text(m, "value", QStringLiteral("0")), text(m, "max", QStringLiteral("100"))};
         })},
        {QStringLiteral("stat"), always([](M m, int) { return Stat{text(m, "label", {}), text(m, "value", {})}; })},
        {QStringLiteral("empty_state"), always([](M m, int) {
             return EmptyState{text(m, "message", QStringLiteral("No items")), text(m, "icon")};
         })},
        {QStringLiteral("if"), conditional},
        {QStringLiteral("conditional"), conditional},
        {QStringLiteral("each"), forEach},
        {QStringLiteral("for_each"), forEach},
        {QStringLiteral("webview"), always([](M m, int) { return Webview{text(m, "src")}; })},
    };
}

const QHash<QString, Builder>& builders()
{
    static const QHash<QString, Builder> table = makeBuilders();
    return table;
}

std::optional<ComponentNode> inferredNode(const FrontMatter& map, int depth)
{
    if (present(map, "columns") && present(map, "column_field"))
        return ComponentNode(Component::Board{boardConfig(map, depth)});
    if (!present(map, "children"))
        return std::nullopt;
    std::optional<NodeList> children = contentList(any(map, "children"), depth + 1);
    if (!children)
        return std::nullopt;
    return ComponentNode(Component::VStack{std::move(*children)});
}

// A list item written on one line, "- component: spacer", is a text to the
// front-matter reader (an item becomes a mapping only through further lines).
// Such a text that reads as one key line is that one-key mapping, so that the
// kinds that need no other key are written as the writer writes them.
std::optional<FrontMatter> oneLineMapping(const FrontMatterValue& value)
{
    const std::optional<QString> line = value.stringValue();
    if (!line || line->contains(u'\n'))
        return std::nullopt;
    const FrontMatter map = FrontMatterParser::parse({*line});
    return map.size() == 1 ? std::optional(map) : std::nullopt;
}

std::optional<ComponentNode> node(const Value& value, int depth)
{
    if (depth > maxComponentDepth || !value)
        return std::nullopt;
    std::optional<FrontMatter> map = value->dictValue();
    if (!map)
        map = oneLineMapping(*value);
    if (!map)
        return std::nullopt;
    std::optional<QString> kind = text(*map, "component");
    if (!kind)
        kind = text(*map, "type");
    if (!kind)
        return inferredNode(*map, depth);
    const auto builder = builders().constFind(*kind);
    if (builder == builders().cend())
        return std::nullopt;
    return (*builder)(*map, depth);
}

// Words of a sort piece: runs of spaces count as one separator.
std::optional<PluginSchema::SortSpec> sortSpec(const QString& piece)
{
    const QStringList words = piece.split(u' ', Qt::SkipEmptyParts);
    if (words.isEmpty())
        return std::nullopt;
    const bool descending = words.size() > 1 && words.at(1).toLower() == u"desc";
    return PluginSchema::SortSpec{words.first(), !descending};
}

QString trimmedOfSpacesAndTabs(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    const auto blank = [&](qsizetype i) { return text.at(i) == u' ' || text.at(i) == u'\t'; };
    while (start < end && blank(start))
        ++start;
    while (end > start && blank(end - 1))
        --end;
    return text.mid(start, end - start);
}

std::optional<ActionTemplate> actionTemplate(const Value& value)
{
    if (const std::optional<FrontMatter> map = mapping(value)) {
        return ActionTemplate{text(*map, "filename"), text(*map, "folder"),
                              mapping(*map, "front_matter").value_or(FrontMatter{}), text(*map, "body", {})};
    }
    const std::optional<QString> markdown = value ? value->stringValue() : std::nullopt;
    if (!markdown)
        return std::nullopt;
    if (const std::optional<FrontMatter> frontMatter = FrontMatterParser::extract(*markdown)) {
        const qsizetype bodyStart = FrontMatterParser::blockEnd(*markdown).value_or(markdown->size());
        return ActionTemplate{std::nullopt, std::nullopt, *frontMatter, markdown->mid(bodyStart)};
    }
    return ActionTemplate{std::nullopt, std::nullopt, FrontMatter{}, *markdown};
}

} // namespace

namespace PluginParser {

std::optional<PluginDefinition> parse(const QString& markdown, const QUrl& sourceURL)
{
    const std::optional<FrontMatter> frontMatter = FrontMatterParser::extract(markdown);
    if (!frontMatter)
        return std::nullopt;
    return parse(*frontMatter, sourceURL);
}

std::optional<PluginDefinition> parse(const FrontMatter& frontMatter, const QUrl& sourceURL)
{
    const std::optional<QString> id = text(frontMatter, "plugin");
    if (!id)
        return std::nullopt;
    const Value version = any(frontMatter, "version");
    PluginDefinition definition;
    definition.id = *id;
    definition.name = text(frontMatter, "name").value_or(TextCase::capitalizedWords(*id));
    definition.icon = text(frontMatter, "icon", QStringLiteral("puzzlepiece"));
    definition.version = version ? version->asString() : QStringLiteral("1.0");
    definition.isBuiltin = false;
    definition.schema = parseSchema(frontMatter);
    definition.layout = node(any(frontMatter, "layout"), 1);
    definition.actions = parseActions(any(frontMatter, "actions"));
    definition.sourceURL = sourceURL;
    return definition;
}

PluginSchema parseSchema(const FrontMatter& frontMatter)
{
    const FrontMatter schema = mapping(frontMatter, "schema").value_or(FrontMatter{});
    const std::optional<FrontMatter> query = mapping(frontMatter, "query");
    PluginSchema result;
    result.type = text(schema, "type").value_or(text(frontMatter, "plugin", {}));
    result.source = text(schema, "source");
    result.whereClause = text(schema, "where");
    for (const FrontMatterValue& item : list(schema, "fields").value_or(FrontMatterValue::Array{})) {
        if (std::optional<FieldDef> field = parseFieldDef(item))
            result.fields.push_back(std::move(*field));
    }
    const Value sort = present(schema, "sort") ? any(schema, "sort") : (query ? any(*query, "sort") : Value{});
    if (sort)
        result.sort = parseSortSpecs(*sort);
    result.groupBy = text(schema, "group_by");
    if (!result.groupBy && query)
        result.groupBy = text(*query, "group_by");
    return result;
}

std::optional<FieldDef> parseFieldDef(const FrontMatterValue& value)
{
    const std::optional<FrontMatter> map = value.dictValue();
    const std::optional<QString> name = map ? text(*map, "name") : std::nullopt;
    if (!name)
        return std::nullopt;
    const std::optional<QString> type = text(*map, "type");
    return FieldDef{*name, (type ? fieldTypeFromRawValue(*type) : std::nullopt).value_or(FieldType::string),
                    any(*map, "default"), text(*map, "label"), textList(*map, "options")};
}

std::vector<PluginSchema::SortSpec> parseSortSpecs(const FrontMatterValue& value)
{
    std::vector<PluginSchema::SortSpec> specs;
    const auto add = [&](const QString& piece) {
        if (std::optional<PluginSchema::SortSpec> spec = sortSpec(piece))
            specs.push_back(std::move(*spec));
    };
    if (const std::optional<QString> sortText = value.stringValue()) {
        for (const QString& piece : sortText->split(u','))
            add(trimmedOfSpacesAndTabs(piece));
    } else if (const std::optional<FrontMatterValue::Array> items = value.arrayValue()) {
        for (const QString& item : texts(*items))
            add(item);
    }
    return specs;
}

std::vector<PluginAction> parseActions(const std::optional<FrontMatterValue>& value)
{
    std::vector<PluginAction> actions;
    for (const FrontMatterValue& item : (value ? value->arrayValue() : std::nullopt).value_or(FrontMatterValue::Array{})) {
        if (std::optional<PluginAction> action = parseAction(item))
            actions.push_back(std::move(*action));
    }
    return actions;
}

std::optional<PluginAction> parseAction(const FrontMatterValue& value)
{
    const std::optional<FrontMatter> map = value.dictValue();
    const std::optional<QString> name = map ? text(*map, "name") : std::nullopt;
    if (!name)
        return std::nullopt;
    const std::optional<QString> type = text(*map, "type");
    return PluginAction{*name,
                        text(*map, "label"),
                        (type ? actionTypeFromRawValue(*type) : std::nullopt).value_or(ActionType::updateField),
                        text(*map, "field"),
                        text(*map, "expression"),
                        actionTemplate(any(*map, "template")),
                        flag(*map, "confirm").value_or(false)};
}

std::optional<ComponentNode> parseComponentNode(const FrontMatterValue& value)
{
    return node(value, 1);
}

NodeList parseChildNodes(const FrontMatter& node)
{
    return childList(node, 1);
}

std::optional<NodeList> parseChildren(const std::optional<FrontMatterValue>& value)
{
    return contentList(value, 1);
}

ComponentNode parseTableConfig(const FrontMatter& node)
{
    return Component::Table{tableConfig(node)};
}

ComponentNode parseBoardConfig(const FrontMatter& node)
{
    return Component::Board{boardConfig(node, 1)};
}

ComponentNode parseTimelineConfig(const FrontMatter& node)
{
    return Component::Timeline{timelineConfig(node, 1)};
}

ComponentNode parseCalendarConfig(const FrontMatter& node)
{
    return Component::Calendar{calendarConfig(node, 1)};
}

ComponentNode parseListConfig(const FrontMatter& node)
{
    return Component::List{listConfig(node, 1)};
}

ComponentNode parseGalleryConfig(const FrontMatter& node)
{
    return Component::Gallery{galleryConfig(node, 1)};
}

} // namespace PluginParser
