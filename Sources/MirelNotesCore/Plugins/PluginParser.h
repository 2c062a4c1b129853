#pragma once

#include "ComponentNode.h"
#include "PluginDefinition.h"

#include "MirelNotesCore/Markdown/FrontMatterValue.h"

#include <QString>
#include <QUrl>

#include <optional>

// Reads a plug-in file's front matter into a definition. Pure functions over
// front-matter values: nothing is logged, nothing fails loudly. A value of the
// wrong kind counts as absent and the key's default applies; unusable list
// items are dropped; a definition is refused only without front matter or
// without a text "plugin" id. Layout nodes nest at most maxComponentDepth deep:
// a deeper node is no node, whatever built the map.
namespace PluginParser {

// A whole plug-in file; none without a front-matter block or a text "plugin".
std::optional<PluginDefinition> parse(const QString& markdown, const QUrl& sourceURL);
// Front matter already extracted; none without a text "plugin".
std::optional<PluginDefinition> parse(const FrontMatter& frontMatter, const QUrl& sourceURL);

// The schema from the whole front matter ("schema", with "plugin" and "query"
// as fallbacks).
PluginSchema parseSchema(const FrontMatter& frontMatter);
// One item of a schema's "fields"; none unless a mapping with a text "name".
std::optional<FieldDef> parseFieldDef(const FrontMatterValue& value);
// A sort given as text ("priority desc, title") or as a list of texts.
std::vector<PluginSchema::SortSpec> parseSortSpecs(const FrontMatterValue& value);
// The "actions" list; anything else gives no actions.
std::vector<PluginAction> parseActions(const std::optional<FrontMatterValue>& value);
// One action; none unless a mapping with a text "name".
std::optional<PluginAction> parseAction(const FrontMatterValue& value);

// One layout node (the root of a tree); none when it is no node.
std::optional<ComponentNode> parseComponentNode(const FrontMatterValue& value);
// A node mapping's child list: "children", or "content" when "children" is
// absent; never fails, may be empty.
NodeList parseChildNodes(const FrontMatter& node);
// A content list: none when absent, not a list, or when no item is a node.
std::optional<NodeList> parseChildren(const std::optional<FrontMatterValue>& value);

// The view configurations, from a node's mapping.
ComponentNode parseTableConfig(const FrontMatter& node);
ComponentNode parseBoardConfig(const FrontMatter& node);
ComponentNode parseTimelineConfig(const FrontMatter& node);
ComponentNode parseCalendarConfig(const FrontMatter& node);
ComponentNode parseListConfig(const FrontMatter& node);
ComponentNode parseGalleryConfig(const FrontMatter& node);

} // namespace PluginParser
