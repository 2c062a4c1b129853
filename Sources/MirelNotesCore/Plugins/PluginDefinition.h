#pragma once

#include "ComponentNode.h"

#include "MirelNotesCore/Markdown/FrontMatterValue.h"
#include "MirelNotesCore/Settings/SemanticToken.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QUrl>

#include <optional>
#include <span>
#include <vector>

// The records of a declarative plug-in: plain values, built by the plug-in file
// parser or in code for the built-ins, read by everything else. Fields are in
// their declared order, so brace initialisation takes every field in order.

// Kind of value a front-matter field holds. Raw values are the words of plug-in files.
enum class FieldType { string, number, bool_, date, tags, select, multiSelect, text };

// What an action does. Raw values are the words of plug-in files.
enum class ActionType { updateField, createFile, deleteFile, runExpression };

// The word plug-in files use ("multi_select" for `multiSelect`).
QString rawValue(FieldType type);
// Exact, case-sensitive match of a raw value; any other text gives none.
std::optional<FieldType> fieldTypeFromRawValue(QStringView raw);
std::span<const FieldType> fieldTypeCases();

// The word plug-in files use ("update_field" for `updateField`).
QString rawValue(ActionType type);
std::optional<ActionType> actionTypeFromRawValue(QStringView raw);
std::span<const ActionType> actionTypeCases();

// The hash of a case is the hash of its raw text.
size_t qHash(FieldType type, size_t seed = 0);
size_t qHash(ActionType type, size_t seed = 0);

struct FieldDef {
    QString name;
    FieldType type = FieldType::string;
    std::optional<FrontMatterValue> defaultValue;
    std::optional<QString> label;
    std::optional<QStringList> options;
    friend bool operator==(const FieldDef&, const FieldDef&) = default;
};

struct PluginSchema {
    struct SortSpec {
        QString field;
        bool ascending = true;
        friend bool operator==(const SortSpec&, const SortSpec&) = default;
    };

    QString type;
    std::optional<QString> source;
    std::optional<QString> whereClause;
    std::vector<FieldDef> fields;
    std::vector<SortSpec> sort;
    std::optional<QString> groupBy;
    friend bool operator==(const PluginSchema&, const PluginSchema&) = default;
};

// The note a `createFile` action writes; its values may hold placeholders.
struct ActionTemplate {
    std::optional<QString> filename;
    std::optional<QString> folder;
    FrontMatter frontMatter; // compared as a map: order plays no part
    QString body;
    friend bool operator==(const ActionTemplate&, const ActionTemplate&) = default;
};

struct PluginAction {
    QString name;
    std::optional<QString> label;
    ActionType type = ActionType::updateField;
    std::optional<QString> field;
    std::optional<QString> expression;
    std::optional<ActionTemplate> template_;
    // Kept so the definition writes back as it was read; running an action does
    // not ask for confirmation.
    bool confirm = false;
    friend bool operator==(const PluginAction&, const PluginAction&) = default;
};

struct PluginDefinition {
    QString id;
    QString name;
    QString icon;
    QString version;
    bool isBuiltin = false;
    PluginSchema schema;
    std::optional<ComponentNode> layout;
    std::vector<PluginAction> actions;
    QUrl sourceURL;

    // A readable plug-in file of the definition: its front matter in the style
    // of plug-in files, then the title, whether it is built in and its source
    // path. A description, not an export: field labels, template bodies and
    // most layout detail are left out, and values are written unquoted but for
    // field defaults and template front matter.
    QString toMarkdown() const;

    // Equal when id and version are: a definition re-read with a changed layout
    // but the same version compares equal, so never use == to decide whether a
    // view needs refreshing.
    friend bool operator==(const PluginDefinition& a, const PluginDefinition& b)
    {
        return a.id == b.id && a.version == b.version;
    }
};
