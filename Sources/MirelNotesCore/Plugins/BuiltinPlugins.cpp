#include "BuiltinPlugins.h"

namespace {

using namespace Component;

const QString todayDate = QStringLiteral("{{today | format 'yyyy-MM-dd'}}");
const QString todayHeading = QStringLiteral("{{today | format 'MMMM d, yyyy'}}");

PluginDefinition builtin(const QString& id, const QString& name, const QString& icon, const QString& version,
                         const QString& type, const QString& file)
{
    PluginDefinition definition;
    definition.id = id;
    definition.name = name;
    definition.icon = icon;
    definition.version = version;
    definition.isBuiltin = true;
    definition.schema.type = type;
    definition.sourceURL = QUrl::fromLocalFile(QStringLiteral("/__builtin__/") + file);
    return definition;
}

FieldDef field(const QString& name, FieldType type, std::optional<FrontMatterValue> defaultValue = std::nullopt,
               std::optional<QStringList> options = std::nullopt)
{
    return {name, type, std::move(defaultValue), std::nullopt, std::move(options)};
}

FrontMatter frontMatter(std::initializer_list<std::pair<QString, FrontMatterValue>> entries)
{
    FrontMatter map;
    for (const auto& [key, value] : entries)
        map.insert(key, value);
    return map;
}

PluginAction createFile(const QString& name, const std::optional<QString>& label, ActionTemplate content)
{
    return {name, label, ActionType::createFile, std::nullopt, std::nullopt, std::move(content), false};
}

PluginDefinition makeDailyNotes()
{
    PluginDefinition daily = builtin(QStringLiteral("builtin.daily-notes"), QStringLiteral("Daily Notes"),
                                     QStringLiteral("book.fill"), QStringLiteral("1.1"), QStringLiteral("daily"),
                                     QStringLiteral("daily-notes.md"));
    daily.schema.fields = {
        field(QStringLiteral("date"), FieldType::date),
        field(QStringLiteral("mood"), FieldType::select, std::nullopt,
              QStringList{QStringLiteral("great"), QStringLiteral("good"), QStringLiteral("okay"), QStringLiteral("rough")}),
        field(QStringLiteral("tags"), FieldType::tags),
        field(QStringLiteral("project"), FieldType::string),
    };
    daily.schema.sort = {{QStringLiteral("date"), false}};
    const NodeList header{
        Heading{QStringLiteral("{{plugin_name}}"), 2},
        Spacer{},
        Button{QStringLiteral("Today's Note"), QStringLiteral("todaysNote"), SemanticToken::accent},
        Button{QStringLiteral("New Entry"), QStringLiteral("newEntry"), std::nullopt},
    };
    daily.layout = VStack{{HStack{header}, Timeline{{QStringLiteral("date"), QStringLiteral("week"), std::nullopt}}}};
    const FrontMatter dailyFrontMatter = frontMatter({
        {QStringLiteral("type"), FrontMatterValue::fromString(QStringLiteral("daily"))},
        {QStringLiteral("date"), FrontMatterValue::fromString(todayDate)},
        {QStringLiteral("tags"), FrontMatterValue::fromArray({})},
    });
    daily.actions = {
        createFile(QStringLiteral("todaysNote"), QStringLiteral("Today's Note"),
                   {todayDate + QStringLiteral(".md"), QStringLiteral("daily"), dailyFrontMatter,
                    QStringLiteral("# ") + todayHeading + QStringLiteral("\n\n")}),
        createFile(QStringLiteral("newEntry"), QStringLiteral("New Entry"),
                   {todayDate + QStringLiteral("-{{timestamp}}.md"), QStringLiteral("daily"), dailyFrontMatter,
                    QStringLiteral("# ") + todayHeading + QStringLiteral(" \u2014 {{today | format 'HH:mm'}}\n\n")}),
    };
    return daily;
}

PluginDefinition makeKanban()
{
    PluginDefinition board = builtin(QStringLiteral("builtin.kanban"), QStringLiteral("Kanban Board"),
                                     QStringLiteral("rectangle.3.group.fill"), QStringLiteral("1.0"),
                                     QStringLiteral("kanban-card"), QStringLiteral("kanban.md"));
    const QStringList columns{QStringLiteral("backlog"), QStringLiteral("todo"), QStringLiteral("doing"),
                              QStringLiteral("done")};
    board.schema.fields = {
        field(QStringLiteral("status"), FieldType::select, FrontMatterValue::fromString(QStringLiteral("backlog")), columns),
        field(QStringLiteral("priority"), FieldType::number, FrontMatterValue::fromInt(0)),
        field(QStringLiteral("assignee"), FieldType::string),
        field(QStringLiteral("tags"), FieldType::tags),
    };
    board.schema.sort = {{QStringLiteral("priority"), true}};
    board.schema.groupBy = QStringLiteral("status");
    const ComponentNode card = Card{{Text{QStringLiteral("{{title}}"), SemanticToken::title}, BadgeRow{QStringLiteral("tags")}}};
    board.layout = Board{{columns, QStringLiteral("status"), card, QStringLiteral("moveCard")}};
    const FrontMatter cardFrontMatter = frontMatter({
        {QStringLiteral("type"), FrontMatterValue::fromString(QStringLiteral("kanban-card"))},
        {QStringLiteral("status"), FrontMatterValue::fromString(QStringLiteral("backlog"))},
        {QStringLiteral("priority"), FrontMatterValue::fromInt(0)},
        {QStringLiteral("tags"), FrontMatterValue::fromArray({})},
    });
    board.actions = {
        createFile(QStringLiteral("newCard"), QStringLiteral("New Card"),
                   {std::nullopt, std::nullopt, cardFrontMatter, QStringLiteral("# Untitled Card\n\n")}),
        PluginAction{QStringLiteral("moveCard"), std::nullopt, ActionType::updateField, QStringLiteral("status"),
                     std::nullopt, std::nullopt, false},
    };
    return board;
}

PluginDefinition makeTasks()
{
    PluginDefinition tasks = builtin(QStringLiteral("builtin.tasks"), QStringLiteral("Tasks"),
                                     QStringLiteral("checkmark.circle.fill"), QStringLiteral("1.0"), QString(),
                                     QStringLiteral("tasks.md"));
    const NodeList header{
        Heading{QStringLiteral("Tasks"), 2},
        Spacer{},
        Stat{QStringLiteral("total"), QStringLiteral("{{count}}")},
    };
    tasks.layout = VStack{{HStack{header}, List{{std::nullopt, true, QStringLiteral("No tasks found")}}}};
    return tasks;
}

} // namespace

namespace BuiltinPlugins {

PluginDefinition dailyNotes()
{
    static const PluginDefinition definition = makeDailyNotes();
    return definition;
}

PluginDefinition kanban()
{
    static const PluginDefinition definition = makeKanban();
    return definition;
}

PluginDefinition boardFile()
{
    static const PluginDefinition definition =
        builtin(QStringLiteral("builtin.obsidian-kanban"), QStringLiteral("Board"), QStringLiteral("rectangle.3.group"),
                QStringLiteral("1.0"), QStringLiteral("kanban-board"), QStringLiteral("obsidian-kanban.md"));
    return definition;
}

PluginDefinition tasks()
{
    static const PluginDefinition definition = makeTasks();
    return definition;
}

PluginDefinition recent()
{
    static const PluginDefinition definition =
        builtin(QStringLiteral("builtin.recent"), QStringLiteral("Recent Notes"), QStringLiteral("clock.arrow.circlepath"),
                QStringLiteral("1.0"), QString(), QStringLiteral("recent.md"));
    return definition;
}

std::vector<PluginDefinition> all()
{
    static const std::vector<PluginDefinition> definitions{dailyNotes(), kanban(), boardFile(), tasks(), recent()};
    return definitions;
}

} // namespace BuiltinPlugins
