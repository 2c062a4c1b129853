/*
 * Checks the Markdown that PluginDefinition::toMarkdown gives, in three ways. Built-ins and
 * fixture files are compared with stored golden text, hand-built definitions with exact lists of
 * lines, and a set of cases is written, parsed again by PluginParser and compared through
 * dumpDefinition. Since writing drops some data, the last way compares with what readBackOf
 * predicts and not with the definition that was written. Tests that look at lines by position
 * count on the fixed header that writerPlugin produces.
 */
#include "MirelNotesCore/Markdown/FrontMatterParser.h"
#include "MirelNotesCore/Plugins/BuiltinPlugins.h"
#include "MirelNotesCore/Plugins/PluginDefinition.h"
#include "MirelNotesCore/Plugins/PluginParser.h"

#include "PluginDump.h"
#include "Support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTextBoundaryFinder>
#include <gtest/gtest.h>

namespace {

using namespace Component;

// Fills just the fields behind the opening lines, so that the text starts with "---", plugin,
// name, icon and version at indexes 0 to 4 and "schema:" lands at index 5. The tests that call
// mid(5, ...) rely on this. A built-in would have a "builtin: true" line there and shift
// everything by one.
PluginDefinition writerPlugin(const QString& id, const QString& name)
{
    PluginDefinition plugin;
    plugin.id = id;
    plugin.name = name;
    plugin.icon = QStringLiteral("star");
    plugin.version = QStringLiteral("v3");
    plugin.sourceURL = QUrl::fromLocalFile(QStringLiteral("/vault/plugins/") + id + QStringLiteral(".md"));
    return plugin;
}

QStringList writtenLines(const PluginDefinition& plugin)
{
    // The split keeps empty parts, so blank lines hold their index and the newline at the end of
    // the text yields one last empty string.
    return plugin.toMarkdown().split(u'\n');
}

// The first `count` grapheme clusters of the text, found without the code under test.
QString firstGraphemes(const QString& text, int count)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    // The size check ends the loop at the end of the text, before toNextBoundary could return -1.
    // A text with fewer than `count` clusters is therefore returned whole, and an empty one stays
    // empty.
    for (int i = 0; i < count && end < text.size(); ++i)
        end = finder.toNextBoundary();
    return text.left(end);
}

TEST(PluginDefinitionWriter, BuiltinsMatchTheirGoldenText)
{
    QString written;
    // All built-ins go into one text, each under a "== id" line, so a difference in the golden
    // file can be traced to its plugin.
    for (const PluginDefinition& plugin : BuiltinPlugins::all())
        written += QStringLiteral("== ") + plugin.id + u'\n' + plugin.toMarkdown();
    // Compared as std::string so that a failure prints readable text. In an update run goldenText
    // stores `written` first and then reads it back.
    EXPECT_EQ(written.toStdString(), goldenText(QStringLiteral("writer-builtins.golden.txt"), written).toStdString());
}

TEST(PluginDefinitionWriter, FixturePluginsMatchTheirGoldenText)
{
    const QDir folder(MirelTest::sourceDir() + QStringLiteral("/Tests/Core/Plugins/fixtures"));
    // Sorted by name, because the golden text holds the sections in this order and a directory
    // listing has no dependable order of its own.
    const QStringList files = folder.entryList({QStringLiteral("*.md")}, QDir::Files, QDir::Name);
    // A wrong or empty folder stops the test here, before goldenText could store an almost empty
    // text in an update run.
    ASSERT_GE(files.size(), 10);
    QString written;
    for (const QString& name : files) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        // The address is made up from the file name alone. The written text has a "Source:" line
        // with the path, so the real folder would make the golden text differ from one checkout to
        // the next.
        const QUrl url = QUrl::fromLocalFile(QStringLiteral("/vault/plugins/") + name);
        // A fixture the parser turns down adds no section, not even its "== name" line, so the
        // golden text also records which fixtures parse.
        if (const std::optional<PluginDefinition> plugin = PluginParser::parse(QString::fromUtf8(file.readAll()), url))
            written += QStringLiteral("== ") + name + u'\n' + plugin->toMarkdown();
    }
    EXPECT_EQ(written.toStdString(), goldenText(QStringLiteral("writer-fixtures.golden.txt"), written).toStdString());
}

TEST(PluginDefinitionWriter, ABarePluginGivesTheShortestText)
{
    PluginDefinition plugin = writerPlugin(QStringLiteral("bare"), QStringLiteral("Bare"));
    // A blank and a percent sign are the characters a URL would encode. The Source line must show
    // the plain path "my bare%.md", not "my%20bare%25.md".
    plugin.sourceURL = QUrl::fromLocalFile(QStringLiteral("/vault/plugins/my bare%.md"));
    EXPECT_EQ(plugin.toMarkdown(), QStringLiteral("---\nplugin: bare\nname: Bare\nicon: star\nversion: v3\nschema:\n---\n"
                                                  "# Bare\n\nUser-installed plugin.\n\nSource: `/vault/plugins/my bare%.md`\n"));
    // Compared with the bare plugin, a built-in gains the "builtin: true" line between version and
    // schema and a different sentence in the body.
    EXPECT_EQ(BuiltinPlugins::boardFile().toMarkdown(),
              QStringLiteral("---\nplugin: builtin.obsidian-kanban\nname: Board\nicon: rectangle.3.group\nversion: 1.0\n"
                             "builtin: true\nschema:\n  type: kanban-board\n---\n# Board\n\nBuilt-in plugin.\n\n"
                             "Source: `/__builtin__/obsidian-kanban.md`\n"));
}

TEST(PluginDefinitionWriter, SchemaLines)
{
    PluginDefinition plugin = writerPlugin(QStringLiteral("schema"), QStringLiteral("Schema"));
    // A map stands for the values that cannot be put on one line; the field "meta" below uses it
    // as its default.
    FrontMatter metaDefault;
    metaDefault.insert(QStringLiteral("key"), FrontMatterValue::fromInt(1));
    // The flag means ascending, so false is written as "desc" and true as "asc".
    plugin.schema.sort = {{QStringLiteral("date"), false}, {QStringLiteral("title"), true}};
    // The fields differ in what is absent and what is merely empty. An empty options list gives
    // "options: []" while nullopt gives no line. In the same way "picks" has no default line at
    // all, while "meta" has one with nothing after the colon. The label of "quoted" appears
    // nowhere in the expected text.
    plugin.schema.fields = {
        {QStringLiteral("quoted"), FieldType::string, FrontMatterValue::fromString(QStringLiteral("a: b")), QStringLiteral("Label"),
         QStringList{}},
        {QStringLiteral("plain"), FieldType::select, FrontMatterValue::fromString(QStringLiteral("plain")), std::nullopt,
         QStringList{QStringLiteral("plain"), QStringLiteral("fancy")}},
        {QStringLiteral("count"), FieldType::number, FrontMatterValue::fromInt(0), std::nullopt, std::nullopt},
        {QStringLiteral("notes"), FieldType::text, FrontMatterValue::fromString(QStringLiteral("two\nlines")), std::nullopt,
         std::nullopt},
        {QStringLiteral("meta"), FieldType::text, FrontMatterValue::fromDict(metaDefault), std::nullopt, std::nullopt},
        {QStringLiteral("picks"), FieldType::multiSelect, std::nullopt, std::nullopt, std::nullopt},
    };
    // The order within a field is name, type, options, default, whatever the order of the struct's
    // members. Quotes appear where the bare text would be misread: "a: b" looks like a key with a
    // value, and a line break has to become \n to stay on its line. The closing "---" proves that
    // nothing follows the last field.
    const QStringList expected{
        QStringLiteral("schema:"),
        QStringLiteral("  sort: date desc, title asc"),
        QStringLiteral("  fields:"),
        QStringLiteral("    - name: quoted"),
        QStringLiteral("      type: string"),
        QStringLiteral("      options: []"),
        QStringLiteral("      default: \"a: b\""),
        QStringLiteral("    - name: plain"),
        QStringLiteral("      type: select"),
        QStringLiteral("      options: [plain, fancy]"),
        QStringLiteral("      default: plain"),
        QStringLiteral("    - name: count"),
        QStringLiteral("      type: number"),
        QStringLiteral("      default: 0"),
        QStringLiteral("    - name: notes"),
        QStringLiteral("      type: text"),
        QStringLiteral("      default: \"two\\nlines\""),
        QStringLiteral("    - name: meta"),
        QStringLiteral("      type: text"),
        QStringLiteral("      default: "), // no one-line form: nothing rather than a broken block
        QStringLiteral("    - name: picks"),
        QStringLiteral("      type: multi_select"),
        QStringLiteral("---"),
    };
    const QStringList lines = writtenLines(plugin);
    ASSERT_GE(lines.size(), 4 + expected.size());
    // Index 5 is the "schema:" line, after the opening "---" and the four header lines.
    EXPECT_EQ(lines.mid(5, expected.size()), expected);
}

TEST(PluginDefinitionWriter, ActionLines)
{
    PluginDefinition plugin = writerPlugin(QStringLiteral("actions"), QStringLiteral("Actions"));
    FrontMatter frontMatter;
    // The keys go in out of order on purpose, since the writer has to sort them. "Type" comes
    // before "date" in the result because capital letters precede small ones by code point.
    frontMatter.insert(QStringLiteral("date"), FrontMatterValue::fromString(QStringLiteral("today")));
    frontMatter.insert(QStringLiteral("Type"), FrontMatterValue::fromString(QStringLiteral("yes")));
    frontMatter.insert(QStringLiteral("\u00e9t\u00e9"), FrontMatterValue::fromBool(true));
    frontMatter.insert(QStringLiteral("e\u0301a"), FrontMatterValue::fromInt(1)); // composes to "\u00e9a", before "\u00e9t\u00e9"
    // This key and the next tell code point order from UTF-16 order. U+1F600 is stored as the
    // units D83D DE00, which would sort before FF21, yet as a code point it is the larger one. The
    // expected text has U+FF21 first, so the comparison must go by code point.
    frontMatter.insert(QStringLiteral("\U0001F600"), FrontMatterValue::fromString(QStringLiteral("x")));
    frontMatter.insert(QStringLiteral("\uFF21"), FrontMatterValue::fromString(QStringLiteral("y")));
    // "plain" has nothing optional, "full" has everything, and "bare" has a template with no
    // content. A missing optional and a false confirm flag give no line, whereas the empty
    // template still gives its "template:" line.
    plugin.actions = {
        {QStringLiteral("plain"), std::nullopt, ActionType::deleteFile, std::nullopt, std::nullopt, std::nullopt, false},
        {QStringLiteral("full"), QStringLiteral("Do it"), ActionType::updateField, QStringLiteral("status"),
         QStringLiteral("'done'"), ActionTemplate{QStringLiteral("{{title}}.md"), QStringLiteral("Inbox"), frontMatter,
                                                  QStringLiteral("body is not written")},
         true},
        {QStringLiteral("bare"), std::nullopt, ActionType::createFile, std::nullopt, std::nullopt, ActionTemplate{}, false},
    };
    // The template comes last in an action, after confirm, because its nested lines follow it. The
    // string "yes" is quoted, as bare it could be read as a boolean, while "today" needs no
    // quotes. A key is written with the characters it was given: the decomposed accent stays
    // decomposed even though sorting treats it as composed.
    const QStringList expected{
        QStringLiteral("schema:"),
        QStringLiteral("actions:"),
        QStringLiteral("  - name: plain"),
        QStringLiteral("    type: delete_file"),
        QStringLiteral("  - name: full"),
        QStringLiteral("    type: update_field"),
        QStringLiteral("    label: Do it"),
        QStringLiteral("    field: status"),
        QStringLiteral("    expression: 'done'"),
        QStringLiteral("    confirm: true"),
        QStringLiteral("    template:"),
        QStringLiteral("      filename: {{title}}.md"),
        QStringLiteral("      folder: Inbox"),
        QStringLiteral("      front_matter:"),
        QStringLiteral("        Type: \"yes\""),
        QStringLiteral("        date: today"),
        QStringLiteral("        e\u0301a: 1"),
        QStringLiteral("        \u00e9t\u00e9: true"),
        QStringLiteral("        \uFF21: y"),
        QStringLiteral("        \U0001F600: x"),
        QStringLiteral("  - name: bare"),
        QStringLiteral("    type: create_file"),
        QStringLiteral("    template:"),
        QStringLiteral("---"),
    };
    EXPECT_EQ(writtenLines(plugin).mid(5, expected.size()), expected);
}

TEST(PluginDefinitionWriter, TheDailyNotesTemplateWritesItsFrontMatterByKey)
{
    const QStringList lines = writtenLines(BuiltinPlugins::dailyNotes());
    // Six spaces, because front_matter sits inside the template of an action. If the line were
    // missing, indexOf would give -1 and the checks below would read from the top of the text,
    // hence the assertion.
    const qsizetype start = lines.indexOf(QStringLiteral("      front_matter:"));
    ASSERT_GE(start, 0);
    // Just the key and indentation are checked for the date; its value is left to the golden file
    // of the built-ins.
    EXPECT_TRUE(lines[start + 1].startsWith(QStringLiteral("        date: ")));
    // An empty list has the one-line form "[]" and reads back as one.
    EXPECT_EQ(lines[start + 2], QStringLiteral("        tags: []"));
    EXPECT_EQ(lines[start + 3], QStringLiteral("        type: daily"));
}

TEST(PluginDefinitionWriter, TheDailyNotesLayoutIsTheWorkedExample)
{
    const QStringList lines = writtenLines(BuiltinPlugins::dailyNotes());
    const qsizetype start = lines.indexOf(QStringLiteral("layout:"));
    ASSERT_GE(start, 0);
    // A container nested in another is written as a "type:" line without a dash, while a leaf
    // starts with "- component:". Each level of children moves in by two spaces: the hstack's own
    // lines have four, its items six and the values of an item eight.
    const QStringList expected{
        QStringLiteral("  type: vstack"),
        QStringLiteral("  children:"),
        QStringLiteral("    type: hstack"),
        QStringLiteral("    children:"),
        QStringLiteral("      - component: heading"),
        QStringLiteral("        value: {{plugin_name}}"),
        QStringLiteral("        level: 2"),
        QStringLiteral("      - component: spacer"),
        QStringLiteral("      - component: button"),
        QStringLiteral("        label: Today's Note"),
        QStringLiteral("        action: todaysNote"),
        QStringLiteral("      - component: button"),
        QStringLiteral("        label: New Entry"),
        QStringLiteral("        action: newEntry"),
        QStringLiteral("    type: timeline"),
        QStringLiteral("    date_field: date"),
        QStringLiteral("    group_by: week"),
        QStringLiteral("---"),
    };
    // The closing "---" is part of the comparison, so an extra line at the end of the layout would
    // fail the test too.
    EXPECT_EQ(lines.mid(start + 1, expected.size()), expected);
}

TEST(PluginDefinitionWriter, LayoutKindsAndTheirLines)
{
    // Characters and UTF-16 units differ here. The accented e takes two units and the flag four,
    // yet each is one grapheme cluster, so with the 30 letters the label has 36 units but 32
    // clusters.
    const QString longLabel = QStringLiteral("e\u0301\U0001F1E9\U0001F1EA") + QString(30, QLatin1Char('x'));
    const ComponentNode tabs = Tabs{{{longLabel, ComponentNode(Text{QStringLiteral("inside"), std::nullopt})}}};
    // Each case pairs a root node with the lines expected below "layout:". A leaf at the root is
    // written like a list item, with a dash and two spaces. The empty QString after an empty
    // vstack or card is a blank line where the children would be. The list's empty message is not
    // written, and tabs, which have no block form, become a "component:" line with a shortened
    // rendering.
    const std::vector<std::pair<ComponentNode, QStringList>> cases{
        {Heading{QStringLiteral("Title"), 3}, {QStringLiteral("  - component: heading"), QStringLiteral("    value: Title"),
                                               QStringLiteral("    level: 3")}},
        {Text{QStringLiteral("plain"), std::nullopt}, {QStringLiteral("  - component: text"), QStringLiteral("    value: plain")}},
        {Text{QStringLiteral("dim"), SemanticToken::dividerToken},
         {QStringLiteral("  - component: text"), QStringLiteral("    value: dim"), QStringLiteral("    style: divider")}},
        {BadgeRow{QStringLiteral("tags")}, {QStringLiteral("  - component: badge_row"), QStringLiteral("    field: tags")}},
        {Stat{QStringLiteral("Open"), QStringLiteral("{{count}}")},
         {QStringLiteral("  - component: stat"), QStringLiteral("    label: Open"), QStringLiteral("    value: {{count}}")}},
        {Divider{}, {QStringLiteral("  - component: divider")}},
        {List{{std::nullopt, true, QStringLiteral("left out")}}, {QStringLiteral("  type: list"), QStringLiteral("  show_source: true")}},
        {Timeline{{QStringLiteral("due"), std::nullopt, std::nullopt}}, {QStringLiteral("  type: timeline"), QStringLiteral("  date_field: due")}},
        {Board{{QStringList{}, QStringLiteral("status"), std::nullopt, std::nullopt}},
         {QStringLiteral("  type: board"), QStringLiteral("  columns: []"), QStringLiteral("  column_field: status")}},
        {VStack{{}}, {QStringLiteral("  type: vstack"), QStringLiteral("  children:"), QString()}},
        {Card{{}}, {QStringLiteral("  - component: card"), QString()}},
        {Card{{Spacer{}, HStack{{Divider{}}}}},
         {QStringLiteral("  - component: card"), QStringLiteral("    - component: spacer"), QStringLiteral("    type: hstack"),
          QStringLiteral("    children:"), QStringLiteral("      - component: divider")}},
        {tabs, {QStringLiteral("  - component: ") + firstGraphemes(tabs.oneLineRendering(), 40)}},
    };
    for (const auto& [node, expected] : cases) {
        PluginDefinition plugin = writerPlugin(QStringLiteral("layout"), QStringLiteral("Layout"));
        plugin.layout = node;
        const QStringList lines = writtenLines(plugin);
        const qsizetype start = lines.indexOf(QStringLiteral("layout:"));
        ASSERT_GE(start, 0);
        // One line more than expected is taken and must be the closing "---"; otherwise surplus
        // lines after a node would go unnoticed.
        EXPECT_EQ(lines.mid(start + 1, expected.size() + 1), expected + QStringList{QStringLiteral("---")})
            << node.oneLineRendering().toStdString();
    }
    // The rendering is cut at 40 characters, never inside one.
    ASSERT_GT(tabs.oneLineRendering().size(), 60);
    // The cut is counted in clusters while size() counts UTF-16 units, so the result may well be
    // longer than 40 units. That is why it is compared with the full rendering and not with the
    // number 40.
    const QString cut = firstGraphemes(tabs.oneLineRendering(), 40);
    EXPECT_LT(cut.size(), tabs.oneLineRendering().size());
    EXPECT_TRUE(tabs.oneLineRendering().startsWith(cut));
}

TEST(PluginDefinitionWriter, TheDeepestTreeTheParserKeepsIsWritten)
{
    ComponentNode node = Divider{};
    // The divider is level 1 and the loop adds maxComponentDepth - 1 stacks around it, which gives
    // a tree of exactly the greatest depth.
    for (int level = 1; level < maxComponentDepth; ++level)
        node = VStack{{node}};
    PluginDefinition plugin = writerPlugin(QStringLiteral("deep"), QStringLiteral("Deep"));
    plugin.layout = node;
    const QStringList lines = writtenLines(plugin);
    // Each level adds two spaces, starting with two for a root item. With a depth of 3, for
    // instance, two stacks enclose the divider and it stands after six spaces.
    EXPECT_TRUE(lines.contains(QString(2 * maxComponentDepth, QLatin1Char(' ')) + QStringLiteral("- component: divider")));
}

// What a definition becomes when written and read back, by the rules every
// definition follows; the layout each case expects is given with it.
PluginDefinition readBackOf(PluginDefinition plugin, const QUrl& url, std::optional<ComponentNode> layout)
{
    // Neither property is taken from the text: a written "builtin: true" does not make the result
    // a built-in, and the address is the one handed to the parser, not the path in the Source
    // line.
    plugin.isBuiltin = false;
    plugin.sourceURL = url;
    // A definition without a type takes its id as type, so the plugin "root-text" reads back with
    // the type "root-text".
    if (plugin.schema.type.isEmpty())
        plugin.schema.type = plugin.id;
    // A value with a one-line form reads back as itself; one without is written
    // as the empty text, which reads as null.
    const auto readBackValue = [](const FrontMatterValue& value) {
        return FrontMatterParser::serializeScalar(value) ? value : FrontMatterValue();
    };
    // Labels of fields are not written and so are lost. A default that cannot be written stays
    // present but becomes null, which the dump shows differently from a field that has no default.
    for (FieldDef& field : plugin.schema.fields) {
        field.label.reset();
        if (field.defaultValue)
            field.defaultValue = readBackValue(*field.defaultValue);
    }
    for (PluginAction& action : plugin.actions) {
        if (!action.template_)
            continue;
        // A reference into the optional, so the changes reach the copy of the plugin. The reset
        // further down ends its life and therefore has to be the last step.
        ActionTemplate& content = *action.template_;
        content.body.clear();
        FrontMatter values;
        for (const FrontMatter::Entry& entry : content.frontMatter)
            values.insert(entry.key, readBackValue(entry.value));
        content.frontMatter = values;
        // With the body gone, such a template is written as a lone "template:" line, and that
        // reads back as no template. The action "empty" in the first case takes this path.
        if (!content.filename && !content.folder && content.frontMatter.isEmpty())
            action.template_.reset();
    }
    // The loss in layouts is not worked out here. The case supplies the result, which keeps this
    // function from repeating the parser's logic.
    plugin.layout = std::move(layout);
    return plugin;
}

// One row of the round trip. `what` is printed when the row fails, and an empty layoutReadBack
// means that the definition must come back without a layout.
struct ReadBackCase {
    const char* what;
    PluginDefinition plugin;
    std::optional<ComponentNode> layoutReadBack;
};

std::vector<ReadBackCase> readBackCases()
{
    PluginDefinition full = writerPlugin(QStringLiteral("full"), QStringLiteral("Full"));
    // A schema with every part filled in. The label "Status" is there to be dropped, and the empty
    // array is a default that survives because "[]" fits on one line.
    full.schema = {QStringLiteral("note"), QStringLiteral("Notes"), QStringLiteral("due"),
                   {{QStringLiteral("status"), FieldType::select, FrontMatterValue::fromString(QStringLiteral("open")),
                     QStringLiteral("Status"), QStringList{QStringLiteral("open"), QStringLiteral("done")}},
                    {QStringLiteral("count"), FieldType::number, FrontMatterValue::fromInt(5), std::nullopt, std::nullopt},
                    {QStringLiteral("tags"), FieldType::tags, FrontMatterValue::fromArray({}), std::nullopt, std::nullopt}},
                   {{QStringLiteral("due"), true}, {QStringLiteral("title"), false}},
                   QStringLiteral("status")};
    FrontMatter frontMatter;
    frontMatter.insert(QStringLiteral("type"), FrontMatterValue::fromString(QStringLiteral("note")));
    frontMatter.insert(QStringLiteral("tags"), FrontMatterValue::fromArray({}));
    // "bump" uses the optional texts and the confirm flag, "add" has a full template whose body
    // must vanish, and "empty" has a template that must vanish altogether.
    full.actions = {
        {QStringLiteral("bump"), QStringLiteral("Bump"), ActionType::updateField, QStringLiteral("count"),
         QStringLiteral("count + 1"), std::nullopt, true},
        {QStringLiteral("add"), std::nullopt, ActionType::createFile, std::nullopt, std::nullopt,
         ActionTemplate{QStringLiteral("{{title}}.md"), QStringLiteral("Inbox"), frontMatter, QStringLiteral("Body")}, false},
        {QStringLiteral("empty"), std::nullopt, ActionType::createFile, std::nullopt, std::nullopt, ActionTemplate{}, false},
    };
    full.layout = VStack{{Text{QStringLiteral("hello"), SemanticToken::muted}, Heading{QStringLiteral("Top"), 3},
                          BadgeRow{QStringLiteral("tags")},
                          Button{QStringLiteral("Go"), QStringLiteral("bump"), SemanticToken::accent},
                          Stat{QStringLiteral("Total"), QStringLiteral("{{count}}")}, Spacer{}, Divider{}}};
    // Buttons lose their style; a spacer and a divider, written on one line each, read back.
    const ComponentNode fullBack = VStack{{Text{QStringLiteral("hello"), SemanticToken::muted}, Heading{QStringLiteral("Top"), 3},
                                           BadgeRow{QStringLiteral("tags")},
                                           Button{QStringLiteral("Go"), QStringLiteral("bump"), std::nullopt},
                                           Stat{QStringLiteral("Total"), QStringLiteral("{{count}}")}, Spacer{}, Divider{}}};

    // This plugin sets its own type, so the id must not replace it. Its board has a card and an
    // action for dragging, which the expected layout lacks.
    PluginDefinition board = writerPlugin(QStringLiteral("board"), QStringLiteral("Board"));
    board.schema.type = QStringLiteral("card");
    board.layout = Board{{{QStringLiteral("todo"), QStringLiteral("done")}, QStringLiteral("status"),
                          ComponentNode(Card{{Text{QStringLiteral("x"), std::nullopt}}}), QStringLiteral("move")}};
    PluginDefinition timeline = writerPlugin(QStringLiteral("timeline"), QStringLiteral("Timeline"));
    timeline.layout = Timeline{{QStringLiteral("date"), QStringLiteral("month"), ComponentNode(Text{QStringLiteral("x"), std::nullopt})}};
    PluginDefinition list = writerPlugin(QStringLiteral("list"), QStringLiteral("List"));
    list.layout = List{{ComponentNode(Text{QStringLiteral("x"), std::nullopt}), true, QStringLiteral("Nothing")}};
    // A leaf directly under "layout:" is written as a list item, and the parser finds no node
    // there, so the whole layout is lost.
    PluginDefinition rootText = writerPlugin(QStringLiteral("root-text"), QStringLiteral("Root"));
    rootText.layout = Text{QStringLiteral("alone"), std::nullopt};
    // The tabs are written as a cut rendering after "component:", which matches no known
    // component. Just that child is dropped; the text beside it stays.
    PluginDefinition tabbed = writerPlugin(QStringLiteral("tabbed"), QStringLiteral("Tabbed"));
    tabbed.layout = HStack{{Text{QStringLiteral("kept"), std::nullopt}, Tabs{{{QStringLiteral("A"), ComponentNode(Divider{})}}}}};

    return {
        {"every schema and action line, a stack of plain items", full, fullBack},
        {"a lone board loses its card and drag action", board,
         ComponentNode(Board{{{QStringLiteral("todo"), QStringLiteral("done")}, QStringLiteral("status"), std::nullopt, std::nullopt}})},
        {"a lone timeline loses its item", timeline,
         ComponentNode(Timeline{{QStringLiteral("date"), QStringLiteral("month"), std::nullopt}})},
        {"a lone list loses its item and message", list, ComponentNode(List{{std::nullopt, true, std::nullopt}})},
        {"a root item is no node", rootText, std::nullopt},
        {"a one-line rendering names no kind", tabbed, ComponentNode(HStack{{Text{QStringLiteral("kept"), std::nullopt}}})},
        {"the board-file built-in", BuiltinPlugins::boardFile(), std::nullopt},
        {"the recent-notes built-in takes its id as type", BuiltinPlugins::recent(), std::nullopt},
        {"the card-board built-in", BuiltinPlugins::kanban(),
         ComponentNode(Board{{{QStringLiteral("backlog"), QStringLiteral("todo"), QStringLiteral("doing"), QStringLiteral("done")},
                              QStringLiteral("status"), std::nullopt, std::nullopt}})},
    };
}

TEST(PluginDefinitionWriter, WrittenDefinitionsReadBackByTheRules)
{
    // Differs from the address in each definition, so the test would notice if the parser took the
    // source from the text.
    const QUrl url = QUrl::fromLocalFile(QStringLiteral("/vault/.plugin-definition.md"));
    for (const ReadBackCase& row : readBackCases()) {
        const std::optional<PluginDefinition> read = PluginParser::parse(row.plugin.toMarkdown(), url);
        ASSERT_TRUE(read) << row.what;
        // The dumps are compared as text, which makes a failure show the line that differs.
        // Layouts enter through their one-line rendering.
        EXPECT_EQ(dumpDefinition(*read).toStdString(),
                  dumpDefinition(readBackOf(row.plugin, url, row.layoutReadBack)).toStdString())
            << row.what;
    }
}

} // namespace
