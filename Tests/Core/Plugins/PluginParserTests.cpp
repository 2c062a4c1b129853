#include "MirelNotesCore/Plugins/PluginParser.h"

#include "MirelNotesCore/Markdown/FrontMatterParser.h"
#include "PluginDump.h"
#include "Support/TestEnvironment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using namespace Component;

const QUrl source = QUrl::fromLocalFile(QStringLiteral("/vault/plugins/p.md"));

FrontMatter frontMatter(const char* lines)
{
    const std::optional<FrontMatter> map =
        FrontMatterParser::extract(QStringLiteral("---\n") + QString::fromUtf8(lines) + QStringLiteral("\n---\n"));
    EXPECT_TRUE(map.has_value()) << lines;
    return map.value_or(FrontMatter{});
}

std::optional<PluginDefinition> plugin(const char* lines)
{
    return PluginParser::parse(frontMatter(lines), source);
}

// The node under "layout:" written as an indented block.
std::optional<ComponentNode> layout(const char* lines)
{
    return PluginParser::parseComponentNode(frontMatter(lines).value(QStringLiteral("layout")).value_or(FrontMatterValue()));
}

struct DefinitionRow {
    const char* lines;
    const char* id; // nullptr: refused
    const char* name;
    const char* icon;
    const char* version;
};

class PluginParserDefinition : public testing::TestWithParam<DefinitionRow> {};

TEST_P(PluginParserDefinition, ReadsIdentityAndDefaults)
{
    const DefinitionRow& row = GetParam();
    const std::optional<PluginDefinition> d = plugin(row.lines);
    if (!row.id) {
        EXPECT_FALSE(d.has_value());
        return;
    }
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->id, QString::fromUtf8(row.id));
    EXPECT_EQ(d->name, QString::fromUtf8(row.name));
    EXPECT_EQ(d->icon, QString::fromUtf8(row.icon));
    EXPECT_EQ(d->version, QString::fromUtf8(row.version));
    EXPECT_FALSE(d->isBuiltin);
    EXPECT_EQ(d->sourceURL, source);
}

INSTANTIATE_TEST_SUITE_P(Rows, PluginParserDefinition, testing::Values(
    DefinitionRow{"plugin: 42", nullptr, "", "", ""},
    DefinitionRow{"plugin:", nullptr, "", "", ""},
    DefinitionRow{"name: x", nullptr, "", "", ""},
    DefinitionRow{"plugin: '42'", "42", "42", "puzzlepiece", "1.0"},
    DefinitionRow{"plugin: ''", "", "", "puzzlepiece", "1.0"},
    DefinitionRow{"plugin: my notes", "my notes", "My Notes", "puzzlepiece", "1.0"},
    DefinitionRow{"plugin: RECENT", "RECENT", "Recent", "puzzlepiece", "1.0"},
    DefinitionRow{"plugin: x\nname: yes", "x", "X", "puzzlepiece", "1.0"},
    DefinitionRow{"plugin: x\nname: Mine\nicon: star", "x", "Mine", "star", "1.0"},
    DefinitionRow{"plugin: x\nicon: 5", "x", "X", "puzzlepiece", "1.0"},
    DefinitionRow{"plugin: x\nversion: 2", "x", "X", "puzzlepiece", "2"},
    DefinitionRow{"plugin: x\nversion: 1.10", "x", "X", "puzzlepiece", "1.1"},
    DefinitionRow{"plugin: x\nversion: 1.0", "x", "X", "puzzlepiece", "1.0"},
    DefinitionRow{"plugin: x\nversion: '1.10'", "x", "X", "puzzlepiece", "1.10"},
    DefinitionRow{"plugin: x\nversion:", "x", "X", "puzzlepiece", ""},
    DefinitionRow{"plugin: x\nversion: true", "x", "X", "puzzlepiece", "true"},
    DefinitionRow{"plugin: x\nversion: [1, 2]", "x", "X", "puzzlepiece", "[1, 2]"}));

TEST(PluginParser, MarkdownWithoutABlockIsNoPlugin)
{
    EXPECT_FALSE(PluginParser::parse(QStringLiteral("plugin: x\n"), source));
    EXPECT_FALSE(PluginParser::parse(QStringLiteral("---\nplugin: x\n"), source));
    EXPECT_FALSE(PluginParser::parse(QStringLiteral("---\n---\nplugin: x\n"), source));
    const std::optional<PluginDefinition> d = PluginParser::parse(QStringLiteral("---\nplugin: x\n---\n# Body\n"), source);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->id, QStringLiteral("x"));
}

TEST(PluginParser, UnusableLayoutsLeaveADefinitionWithoutOne)
{
    for (const char* lines : {"plugin: x\nlayout: [a, b]", "plugin: x\nlayout: text",
                              "plugin: x\nlayout:\n  component: chart", "plugin: x\nlayout:\n  component: chart\n  type: text",
                              "plugin: x\nlayout:\n  children: []", "plugin: x"}) {
        const std::optional<PluginDefinition> d = plugin(lines);
        ASSERT_TRUE(d) << lines;
        EXPECT_FALSE(d->layout.has_value()) << lines;
    }
}

struct NodeRow {
    const char* lines;
    std::optional<ComponentNode> expected;
};

void PrintTo(const NodeRow& row, std::ostream* out)
{
    *out << row.lines;
}

class PluginParserNode : public testing::TestWithParam<NodeRow> {};

TEST_P(PluginParserNode, ReadsTheNodeByTheKindTable)
{
    const NodeRow& row = GetParam();
    const std::optional<ComponentNode> node = layout(row.lines);
    ASSERT_EQ(node.has_value(), row.expected.has_value())
        << FrontMatterValue::fromDict(frontMatter(row.lines)).asString().toStdString();
    if (node) {
        EXPECT_EQ(node->oneLineRendering().toStdString(), row.expected->oneLineRendering().toStdString());
    }
}

ComponentNode text(const char* value)
{
    return Text{QString::fromUtf8(value), std::nullopt};
}

INSTANTIATE_TEST_SUITE_P(Kinds, PluginParserNode, testing::Values(
    NodeRow{"layout:\n  component: vstack\n  children: []", VStack{}},
    // Items that are no node drop out; an item of one key on one line is that one-key mapping.
    NodeRow{"layout:\n  type: column\n  content:\n    - type: spacer\n      id: a\n    - 5\n    - type: nope\n      id: b\n    - type: divider\n      id: c\n    - type: divider\n    - plain words\n    - type: nope",
            VStack{{Spacer{}, Divider{}, Divider{}}}},
    NodeRow{"layout:\n  component: hstack\n  children:\n    - component: text\n      value: a\n    - component: spacer\n    - component: button\n      label: Go",
            HStack{{text("a"), Spacer{}, Button{QStringLiteral("Go"), QString(), std::nullopt}}}},
    NodeRow{"layout:\n  component: row\n  children: text", HStack{}},
    NodeRow{"layout:\n  component: card\n  children:\n    - component: text\n      value: a", Card{{text("a")}}},
    NodeRow{"layout:\n  children:\n    - component: text\n      value: a", VStack{{text("a")}}},
    NodeRow{"layout:\n  children: []", std::nullopt},
    NodeRow{"layout:\n  children:\n    - 1", std::nullopt},
    NodeRow{"layout:\n  columns: [a, 3, b]\n  column_field:", Board{{{QStringLiteral("a"), QStringLiteral("b")}, QStringLiteral("status"), std::nullopt, std::nullopt}}},
    NodeRow{"layout:\n  component: chart\n  type: text", std::nullopt},
    NodeRow{"layout:\n  component: 5\n  type: spacer", Spacer{}},
    NodeRow{"layout:\n  component: Text", std::nullopt},
    NodeRow{"layout:\n  component: split_pane\n  children:\n    - type: spacer", std::nullopt},
    NodeRow{"layout:\n  component: split_pane\n  children:\n    - type: spacer\n      id: a\n    - type: divider\n      id: b\n    - 3",
            SplitPane{ComponentNode(Spacer{}), ComponentNode(Divider{})}},
    NodeRow{"layout:\n  component: split_pane\n  children:\n    - type: spacer\n      id: a\n    - 3", std::nullopt},
    NodeRow{"layout:\n  component: scroll", std::nullopt},
    NodeRow{"layout:\n  component: scroll\n  content:\n    type: divider", Scroll{ComponentNode(Divider{})}},
    NodeRow{"layout:\n  component: collapsible\n  content:\n    - type: divider\n      id: a", Collapsible{QString(), ComponentNode(VStack{{Divider{}}})}},
    NodeRow{"layout:\n  component: collapsible\n  title: T\n  content:\n    type: spacer", Collapsible{QStringLiteral("T"), ComponentNode(Spacer{})}},
    NodeRow{"layout:\n  component: collapsible\n  content: []", std::nullopt},
    NodeRow{"layout:\n  component: tabs", std::nullopt},
    NodeRow{"layout:\n  component: tabs\n  tabs:\n    - label: A\n      content:\n        - type: spacer\n          id: s\n    - content:\n        type: spacer\n    - label: 4\n      content:\n        type: spacer\n    - label: B\n      content: []",
            Tabs{{TabEntry{QStringLiteral("A"), ComponentNode(VStack{{Spacer{}}})}}}},
    NodeRow{"layout:\n  component: tabs\n  tabs: []", Tabs{}},
    NodeRow{"layout:\n  type: text\n  value: yes\n  style: Danger", text("")},
    NodeRow{"layout:\n  type: text\n  value: hi\n  style: danger", Text{QStringLiteral("hi"), SemanticToken::danger}},
    NodeRow{"layout:\n  type: text\n  value: hi\n  style: divider", Text{QStringLiteral("hi"), SemanticToken::dividerToken}},
    NodeRow{"layout:\n  type: heading\n  level: '3'", Heading{QString(), 2}},
    NodeRow{"layout:\n  type: heading\n  value: H\n  level: 9", Heading{QStringLiteral("H"), 9}},
    NodeRow{"layout:\n  type: badge\n  field: tags", Badge{QStringLiteral("tags"), std::nullopt}},
    NodeRow{"layout:\n  type: badge\n  value: v\n  field: tags", Badge{QStringLiteral("v"), std::nullopt}},
    NodeRow{"layout:\n  type: badge\n  value: 3\n  field: tags", Badge{QStringLiteral("tags"), std::nullopt}},
    NodeRow{"layout:\n  type: badge_row", BadgeRow{QString()}},
    NodeRow{"layout:\n  type: icon", Icon{QStringLiteral("circle"), std::nullopt}},
    NodeRow{"layout:\n  type: markdown\n  value: '**b**'", Markdown{QStringLiteral("**b**")}},
    NodeRow{"layout:\n  type: text_field\n  field: f\n  placeholder: p", TextField{QStringLiteral("f"), QStringLiteral("p")}},
    NodeRow{"layout:\n  type: select\n  field: f\n  options: [a, 1, b]", Select{QStringLiteral("f"), {QStringLiteral("a"), QStringLiteral("b")}}},
    NodeRow{"layout:\n  type: multi_select\n  options: x", MultiSelectInput{QString(), {}}},
    NodeRow{"layout:\n  type: checkbox\n  field: done\n  label: Done", Checkbox{QStringLiteral("done"), QStringLiteral("Done")}},
    NodeRow{"layout:\n  type: toggle\n  label: no", Toggle{QString(), std::nullopt}},
    NodeRow{"layout:\n  type: date_picker\n  field: due", DatePicker{QStringLiteral("due")}},
    NodeRow{"layout:\n  type: tag_editor\n  field: tags", TagEditor{QStringLiteral("tags")}},
    NodeRow{"layout:\n  type: stepper\n  min: 1.5\n  max: 4", Stepper{QString(), std::nullopt, 4}},
    NodeRow{"layout:\n  type: slider\n  min: 1\n  max: '5'", Slider{QString(), 1.0, 100.0}},
    NodeRow{"layout:\n  type: button\n  label: Go\n  action: run\n  style: accent", Button{QStringLiteral("Go"), QStringLiteral("run"), SemanticToken::accent}},
    NodeRow{"layout:\n  type: menu\n  label: M\n  items:\n    - label: A\n      action: a\n    - label: B\n    - x\n    - label: C\n      action: c",
            Menu{QStringLiteral("M"), {MenuItem{QStringLiteral("A"), QStringLiteral("a")}, MenuItem{QStringLiteral("C"), QStringLiteral("c")}}}},
    NodeRow{"layout:\n  type: link\n  url: https://example.org", Link{QString(), QStringLiteral("https://example.org")}},
    NodeRow{"layout:\n  type: progress\n  max: 50", Progress{QStringLiteral("0"), QStringLiteral("100")}},
    NodeRow{"layout:\n  type: progress\n  value: '{{n}}'\n  max: '50'", Progress{QStringLiteral("{{n}}"), QStringLiteral("50")}},
    NodeRow{"layout:\n  type: stat\n  label: total\n  value: '{{count}}'", Stat{QStringLiteral("total"), QStringLiteral("{{count}}")}},
    NodeRow{"layout:\n  type: empty_state", EmptyState{QStringLiteral("No items"), std::nullopt}},
    NodeRow{"layout:\n  type: if\n  then:\n    type: spacer", Conditional{QStringLiteral("true"), ComponentNode(Spacer{}), std::nullopt}},
    NodeRow{"layout:\n  type: conditional\n  expression: e\n  when: w\n  then: 4\n  content:\n    - type: spacer\n      id: s\n  else:\n    type: divider",
            Conditional{QStringLiteral("w"), ComponentNode(VStack{{Spacer{}}}), NodeBox(ComponentNode(Divider{}))}},
    NodeRow{"layout:\n  type: if\n  expression: e", std::nullopt},
    NodeRow{"layout:\n  type: each\n  items: rows", std::nullopt},
    NodeRow{"layout:\n  type: for_each\n  items: rows\n  item:\n    type: spacer", ForEach{QStringLiteral("rows"), ComponentNode(Spacer{})}},
    NodeRow{"layout:\n  type: webview", Webview{std::nullopt}},
    NodeRow{"layout:\n  type: table\n  on_click: open\n  columns:\n    - title\n    - field: due\n      label: Due\n      width: 120\n      component: date\n    - field: x\n      width: 120.5\n    - 7",
            Table{{{TableConfig::TableColumn{QStringLiteral("title"), std::nullopt, TableConfig::TableColumnWidth::flex(), std::nullopt},
                    TableConfig::TableColumn{QStringLiteral("due"), QStringLiteral("Due"), TableConfig::TableColumnWidth::fixed(120), QStringLiteral("date")},
                    TableConfig::TableColumn{QStringLiteral("x"), std::nullopt, TableConfig::TableColumnWidth::flex(), std::nullopt}},
                   QStringLiteral("open")}}},
    NodeRow{"layout:\n  type: board\n  on_drag: move\n  card:\n    type: text", Board{{{}, QStringLiteral("status"), NodeBox(text("")), QStringLiteral("move")}}},
    NodeRow{"layout:\n  type: board\n  drag_action: a\n  on_drag: b\n  card: 3", Board{{{}, QStringLiteral("status"), std::nullopt, QStringLiteral("a")}}},
    NodeRow{"layout:\n  type: timeline\n  group_by: week", Timeline{{QStringLiteral("date"), QStringLiteral("week"), std::nullopt}}},
    NodeRow{"layout:\n  type: calendar\n  date_field: due\n  item:\n    type: spacer", Calendar{{QStringLiteral("due"), NodeBox(ComponentNode(Spacer{}))}}},
    NodeRow{"layout:\n  type: list\n  show_source: yes\n  empty_message: none here", List{{std::nullopt, true, QStringLiteral("none here")}}},
    NodeRow{"layout:\n  type: list\n  show_source: 'yes'", List{{std::nullopt, false, std::nullopt}}},
    NodeRow{"layout:\n  type: gallery\n  columns: 4", Gallery{{4, std::nullopt}}},
    NodeRow{"layout:\n  type: gallery\n  columns: 4.0", Gallery{{3, std::nullopt}}},
    NodeRow{"layout:\n  type: gallery\n  columns: '4'", Gallery{{3, std::nullopt}}}));

// Each expected kind against each kind of value: only the accepted kinds
// change the result; every other kind gives the key's default.
TEST(PluginParserAcceptance, EachExpectedKindTakesOnlyItsKinds)
{
    struct ValueKind {
        const char* name;
        const char* yaml; // the value, after "key:"
    };
    const std::vector<ValueKind> values{
        {"text", " abc"},        {"integer", " 7"},      {"number", " 2.5"},     {"flag", " yes"},
        {"date", " 2024-01-02"}, {"list", " [a, 1]"},    {"mapping", "\n      type: spacer"},
        {"null", ""},
    };
    struct Probe {
        const char* expected;
        const char* prefix; // layout keys before the probed key
        const char* key;
        std::vector<const char*> accepts;
    };
    const std::vector<Probe> probes{
        {"text", "type: text", "value", {"text"}},
        {"integer", "type: gallery", "columns", {"integer"}},
        {"number", "type: slider", "min", {"integer", "number"}},
        {"flag", "type: list", "show_source", {"flag"}},
        {"list of texts", "type: select", "options", {"list"}},
        {"node", "type: scroll", "content", {"mapping"}},
    };
    for (const Probe& probe : probes) {
        const QString base = QStringLiteral("layout:\n  %1").arg(QLatin1String(probe.prefix));
        const std::optional<ComponentNode> fallback = layout(base.toUtf8().constData());
        for (const ValueKind& value : values) {
            const QString lines = base + QStringLiteral("\n  %1:%2").arg(QLatin1String(probe.key), QLatin1String(value.yaml));
            const std::optional<ComponentNode> node = layout(lines.toUtf8().constData());
            const bool accepted = std::find_if(probe.accepts.begin(), probe.accepts.end(), [&](const char* kind) {
                                      return qstrcmp(kind, value.name) == 0;
                                  }) != probe.accepts.end();
            const bool changed = node.has_value() != fallback.has_value() || (node && *node != *fallback);
            EXPECT_EQ(changed, accepted) << probe.expected << " given " << value.name;
        }
    }
}

TEST(PluginParserSchema, FieldsSortAndGroupingWithFallbacks)
{
    const std::optional<PluginDefinition> d = plugin(
        "plugin: tasks\n"
        "schema:\n"
        "  source: work\n"
        "  where: due\n"
        "  fields:\n"
        "    - name: status\n"
        "      type: select\n"
        "      default: open\n"
        "      options: [open, 2, done]\n"
        "    - name: due\n"
        "      type: Date\n"
        "      label: Due\n"
        "      default:\n"
        "      options: [1]\n"
        "    - type: string\n"
        "    - plain\n"
        "  sort: priority desc, , title\n"
        "  group_by: [x]\n"
        "query:\n"
        "  sort: ignored\n"
        "  group_by: status");
    ASSERT_TRUE(d);
    const PluginSchema& s = d->schema;
    EXPECT_EQ(s.type, QStringLiteral("tasks"));
    EXPECT_EQ(s.source, QStringLiteral("work"));
    EXPECT_EQ(s.whereClause, QStringLiteral("due"));
    ASSERT_EQ(s.fields.size(), 2u);
    EXPECT_EQ(s.fields[0], (FieldDef{QStringLiteral("status"), FieldType::select, FrontMatterValue::fromString(QStringLiteral("open")),
                                     std::nullopt, QStringList{QStringLiteral("open"), QStringLiteral("done")}}));
    EXPECT_EQ(s.fields[1], (FieldDef{QStringLiteral("due"), FieldType::string, FrontMatterValue(), QStringLiteral("Due"), QStringList{}}));
    EXPECT_EQ(s.sort, (std::vector<PluginSchema::SortSpec>{{QStringLiteral("priority"), false}, {QStringLiteral("title"), true}}));
    EXPECT_EQ(s.groupBy, QStringLiteral("status"));
}

TEST(PluginParserSchema, ASchemaSortOfAnyKindHidesTheQuerys)
{
    const std::optional<PluginDefinition> mapped = plugin("plugin: p\nschema:\n  sort:\n    a: b\nquery:\n  sort: title");
    ASSERT_TRUE(mapped);
    EXPECT_TRUE(mapped->schema.sort.empty());
    const std::optional<PluginDefinition> fallback = plugin("plugin: p\nschema: 3\nquery:\n  sort: [due desc, title]\n  group_by: 4");
    ASSERT_TRUE(fallback);
    EXPECT_EQ(fallback->schema.type, QStringLiteral("p"));
    EXPECT_EQ(fallback->schema.sort, (std::vector<PluginSchema::SortSpec>{{QStringLiteral("due"), false}, {QStringLiteral("title"), true}}));
    EXPECT_EQ(fallback->schema.groupBy, std::nullopt);
}

TEST(PluginParserSchema, SortTextAndListRules)
{
    using Specs = std::vector<PluginSchema::SortSpec>;
    const auto specs = [](const FrontMatterValue& value) { return PluginParser::parseSortSpecs(value); };
    const auto str = [](const char* s) { return FrontMatterValue::fromString(QString::fromUtf8(s)); };
    EXPECT_EQ(specs(str("priority desc, title")), (Specs{{QStringLiteral("priority"), false}, {QStringLiteral("title"), true}}));
    EXPECT_EQ(specs(str("due DESC")), (Specs{{QStringLiteral("due"), false}}));
    EXPECT_EQ(specs(str("due descending")), (Specs{{QStringLiteral("due"), true}}));
    EXPECT_EQ(specs(str("a desc extra")), (Specs{{QStringLiteral("a"), false}}));
    EXPECT_EQ(specs(str("\ta  \t,  b   desc,,")), (Specs{{QStringLiteral("a"), true}, {QStringLiteral("b"), false}}));
    // List items are neither split at commas nor trimmed of tabs.
    const FrontMatterValue list = FrontMatterValue::fromArray(
        {str("due desc"), FrontMatterValue::fromInt(3), str("a,b"), str("\tc   desc"), str("   ")});
    EXPECT_EQ(specs(list), (Specs{{QStringLiteral("due"), false}, {QStringLiteral("a,b"), true}, {QStringLiteral("\tc"), false}}));
    EXPECT_TRUE(specs(FrontMatterValue::fromInt(1)).empty());
}

TEST(PluginParserActions, TypesFlagsAndTemplates)
{
    const std::optional<PluginDefinition> d = plugin(
        "plugin: p\n"
        "actions:\n"
        "  - name: a\n"
        "    type: create\n"
        "    confirm: yes\n"
        "  - name: b\n"
        "    type: create_file\n"
        "    label: New\n"
        "    confirm: 'yes'\n"
        "    template:\n"
        "      filename: '{{today}}.md'\n"
        "      folder: 3\n"
        "      front_matter:\n"
        "        type: task\n"
        "      body: Hello\n"
        "  - name: c\n"
        "    type: run_expression\n"
        "    expression: count + 1\n"
        "    template: just a body line\n"
        "  - label: nameless\n"
        "  - 5\n"
        "  - name: d\n"
        "    type: delete_file\n"
        "    field: status\n"
        "    template: 4");
    ASSERT_TRUE(d);
    ASSERT_EQ(d->actions.size(), 4u);
    EXPECT_EQ(d->actions[0], (PluginAction{QStringLiteral("a"), std::nullopt, ActionType::updateField, std::nullopt, std::nullopt, std::nullopt, true}));
    FrontMatter taskType;
    taskType.insert(QStringLiteral("type"), FrontMatterValue::fromString(QStringLiteral("task")));
    EXPECT_EQ(d->actions[1], (PluginAction{QStringLiteral("b"), QStringLiteral("New"), ActionType::createFile, std::nullopt, std::nullopt,
                                           ActionTemplate{QStringLiteral("{{today}}.md"), std::nullopt, taskType, QStringLiteral("Hello")}, false}));
    EXPECT_EQ(d->actions[2].type, ActionType::runExpression);
    EXPECT_EQ(d->actions[2].expression, QStringLiteral("count + 1"));
    EXPECT_EQ(d->actions[2].template_, (ActionTemplate{std::nullopt, std::nullopt, FrontMatter{}, QStringLiteral("just a body line")}));
    EXPECT_EQ(d->actions[3].type, ActionType::deleteFile);
    EXPECT_EQ(d->actions[3].field, QStringLiteral("status"));
    EXPECT_EQ(d->actions[3].template_, std::nullopt);
    EXPECT_TRUE(PluginParser::parseActions(FrontMatterValue::fromString(QStringLiteral("a"))).empty());
    EXPECT_TRUE(PluginParser::parseActions(std::nullopt).empty());
}

TEST(PluginParserActions, ATextTemplateWithABlockSplitsFrontMatterFromBody)
{
    FrontMatter action;
    action.insert(QStringLiteral("name"), FrontMatterValue::fromString(QStringLiteral("t")));
    action.insert(QStringLiteral("template"), FrontMatterValue::fromString(QStringLiteral("---\nstatus: open\n---\n# Title\n\nText")));
    const std::optional<PluginAction> parsed = PluginParser::parseAction(FrontMatterValue::fromDict(action));
    ASSERT_TRUE(parsed && parsed->template_);
    EXPECT_EQ(parsed->template_->frontMatter.value(QStringLiteral("status")), FrontMatterValue::fromString(QStringLiteral("open")));
    EXPECT_EQ(parsed->template_->body, QStringLiteral("# Title\n\nText"));

    action.insert(QStringLiteral("template"), FrontMatterValue::fromString(QStringLiteral("---\nstatus: open\n---")));
    const std::optional<PluginAction> closingLast = PluginParser::parseAction(FrontMatterValue::fromDict(action));
    ASSERT_TRUE(closingLast && closingLast->template_);
    EXPECT_EQ(closingLast->template_->body, QString());
    EXPECT_EQ(closingLast->template_->frontMatter.size(), 1);
}

TEST(PluginParserLists, ChildListsNeverFailContentListsDo)
{
    FrontMatter withContent;
    withContent.insert(QStringLiteral("content"), FrontMatterValue::fromArray({FrontMatterValue::fromInt(1)}));
    EXPECT_TRUE(PluginParser::parseChildNodes(withContent).empty());
    FrontMatter nullChildren = withContent;
    nullChildren.insert(QStringLiteral("children"), FrontMatterValue());
    EXPECT_TRUE(PluginParser::parseChildNodes(nullChildren).empty());

    EXPECT_FALSE(PluginParser::parseChildren(std::nullopt));
    EXPECT_FALSE(PluginParser::parseChildren(FrontMatterValue::fromString(QStringLiteral("x"))));
    EXPECT_FALSE(PluginParser::parseChildren(FrontMatterValue::fromArray({})));
    FrontMatter spacer;
    spacer.insert(QStringLiteral("type"), FrontMatterValue::fromString(QStringLiteral("spacer")));
    const std::optional<NodeList> list =
        PluginParser::parseChildren(FrontMatterValue::fromArray({FrontMatterValue::fromInt(1), FrontMatterValue::fromDict(spacer)}));
    ASSERT_TRUE(list);
    EXPECT_EQ(*list, NodeList{ComponentNode(Spacer{})});
}

FrontMatterValue nestedScrolls(int depth)
{
    FrontMatter leaf;
    leaf.insert(QStringLiteral("type"), FrontMatterValue::fromString(QStringLiteral("spacer")));
    FrontMatterValue value = FrontMatterValue::fromDict(leaf);
    for (int i = 1; i < depth; ++i) {
        FrontMatter scroll;
        scroll.insert(QStringLiteral("type"), FrontMatterValue::fromString(QStringLiteral("scroll")));
        scroll.insert(QStringLiteral("content"), value);
        value = FrontMatterValue::fromDict(scroll);
    }
    return value;
}

int treeDepth(const ComponentNode& node)
{
    const Scroll* scroll = node.as<Scroll>();
    return scroll ? 1 + treeDepth(*scroll->content) : 1;
}

// Maps built in code are not bound by the reader's own depth cap: the parser
// stops a tree at maxComponentDepth whatever built the map.
TEST(PluginParserLimits, TreesStopAtTheDepthCap)
{
    const std::optional<ComponentNode> atCap = PluginParser::parseComponentNode(nestedScrolls(maxComponentDepth));
    ASSERT_TRUE(atCap);
    EXPECT_EQ(treeDepth(*atCap), maxComponentDepth);
    // One level deeper fails the innermost required child, and so every parent.
    EXPECT_FALSE(PluginParser::parseComponentNode(nestedScrolls(maxComponentDepth + 1)));
    EXPECT_FALSE(PluginParser::parseComponentNode(nestedScrolls(3000)));

    FrontMatter stack;
    stack.insert(QStringLiteral("type"), FrontMatterValue::fromString(QStringLiteral("vstack")));
    stack.insert(QStringLiteral("children"), FrontMatterValue::fromArray({nestedScrolls(3000), nestedScrolls(2)}));
    const std::optional<ComponentNode> dropped = PluginParser::parseComponentNode(FrontMatterValue::fromDict(stack));
    ASSERT_TRUE(dropped);
    EXPECT_EQ(dropped->as<VStack>()->children.size(), 1u);
}

TEST(PluginParserLimits, AHundredThousandChildrenAreAllRead)
{
    FrontMatter spacer;
    spacer.insert(QStringLiteral("type"), FrontMatterValue::fromString(QStringLiteral("spacer")));
    FrontMatterValue::Array items(100000, FrontMatterValue::fromDict(spacer));
    FrontMatter stack;
    stack.insert(QStringLiteral("type"), FrontMatterValue::fromString(QStringLiteral("hstack")));
    stack.insert(QStringLiteral("children"), FrontMatterValue::fromArray(items));
    const std::optional<ComponentNode> node = PluginParser::parseComponentNode(FrontMatterValue::fromDict(stack));
    ASSERT_TRUE(node);
    EXPECT_EQ(node->as<HStack>()->children.size(), 100000u);
}

// A folder of plug-in files covering every kind, alias and broken entry, read
// as the plug-in store reads them and compared with one reviewed golden text.
TEST(PluginParserFixtures, FixtureFolderMatchesItsGoldenText)
{
    const QDir folder(MirelTest::sourceDir() + QStringLiteral("/Tests/Core/Plugins/fixtures"));
    const QStringList files = folder.entryList({QStringLiteral("*.md")}, QDir::Files, QDir::Name);
    ASSERT_GE(files.size(), 10);
    QString dump;
    for (const QString& name : files) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        const QUrl url = QUrl::fromLocalFile(QStringLiteral("/vault/plugins/") + name);
        const std::optional<PluginDefinition> d = PluginParser::parse(QString::fromUtf8(file.readAll()), url);
        dump += QStringLiteral("== ") + name + u'\n' + (d ? dumpDefinition(*d) : QStringLiteral("no plug-in\n"));
    }
    EXPECT_EQ(dump.toStdString(), goldenText(QStringLiteral("fixtures.golden.txt"), dump).toStdString());
}

} // namespace
