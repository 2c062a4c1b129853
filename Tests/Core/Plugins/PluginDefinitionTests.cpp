/*
 * Pins down the text form of the plug-in enums and the equality rules of the plug-in records. Two
 * tables pair enum values with their text, and one test walks them by index against the library's
 * own case lists, through conversion both ways and hashing. The equality tests start from equal
 * records and change one member at a time, to show which differences count.
 */
#include "MirelNotesCore/Plugins/PluginDefinition.h"

#include <QHashFunctions>

#include <gtest/gtest.h>

namespace {

// Pairs an enum value with the text it is written as; a template so that both enums share it.
template <typename Enum>
struct RawRow {
    Enum value;
    const char* raw;
};

// The order has to match fieldTypeCases(), because the test compares by index. A new case needs a
// row at the same place. Some texts differ from the enum's name: bool_ is written "bool" and
// multiSelect "multi_select".
const std::vector<RawRow<FieldType>> fieldTypeRows{
    {FieldType::string, "string"}, {FieldType::number, "number"}, {FieldType::bool_, "bool"},
    {FieldType::date, "date"},     {FieldType::tags, "tags"},     {FieldType::select, "select"},
    {FieldType::multiSelect, "multi_select"}, {FieldType::text, "text"},
};

const std::vector<RawRow<ActionType>> actionTypeRows{
    {ActionType::updateField, "update_field"},
    {ActionType::createFile, "create_file"},
    {ActionType::deleteFile, "delete_file"},
    {ActionType::runExpression, "run_expression"},
};

TEST(PluginRawValues, EveryCaseRoundTripsAndHashesAsItsText)
{
    // Equal sizes are required before the loop, which uses one index for both lists.
    ASSERT_EQ(fieldTypeCases().size(), fieldTypeRows.size());
    for (size_t i = 0; i < fieldTypeRows.size(); ++i) {
        const auto& row = fieldTypeRows[i];
        SCOPED_TRACE(row.raw);
        EXPECT_EQ(fieldTypeCases()[i], row.value);
        EXPECT_EQ(rawValue(row.value), QLatin1String(row.raw));
        EXPECT_EQ(fieldTypeFromRawValue(QString::fromLatin1(row.raw)), row.value);
        // With the same seed, a value has to hash exactly as a QString of its text does.
        EXPECT_EQ(qHash(row.value, 7), qHash(QString::fromLatin1(row.raw), 7));
    }
    ASSERT_EQ(actionTypeCases().size(), actionTypeRows.size());
    for (size_t i = 0; i < actionTypeRows.size(); ++i) {
        const auto& row = actionTypeRows[i];
        SCOPED_TRACE(row.raw);
        EXPECT_EQ(actionTypeCases()[i], row.value);
        EXPECT_EQ(rawValue(row.value), QLatin1String(row.raw));
        EXPECT_EQ(actionTypeFromRawValue(QString::fromLatin1(row.raw)), row.value);
        EXPECT_EQ(qHash(row.value, 7), qHash(QString::fromLatin1(row.raw), 7));
    }
    // Checks one token whose name and text differ: dividerToken hashes as "divider".
    EXPECT_EQ(qHash(SemanticToken::dividerToken, 3), qHash(QStringLiteral("divider"), 3));
}

TEST(PluginRawValues, OnlyExactWordsConvert)
{
    // Case and blanks count, and the names used in the code are refused where the text differs, as
    // with "bool_" and "multiSelect". No match gives an empty optional, not a default type.
    for (const char* text : {"multiSelect", "String", "", " string", "bool_", "Text"})
        EXPECT_EQ(fieldTypeFromRawValue(QString::fromLatin1(text)), std::nullopt) << text;
    for (const char* text : {"updateField", "Update_field", "create", "run_expression "})
        EXPECT_EQ(actionTypeFromRawValue(QString::fromLatin1(text)), std::nullopt) << text;
}

// Fills in the two members that equality looks at and one that it ignores.
PluginDefinition definition(const QString& id, const QString& version, const QString& name)
{
    PluginDefinition d;
    d.id = id;
    d.version = version;
    d.name = name;
    return d;
}

TEST(PluginEquality, DefinitionsCompareByIdAndVersionOnly)
{
    PluginDefinition a = definition(QStringLiteral("p"), QStringLiteral("1.0"), QStringLiteral("One"));
    PluginDefinition b = definition(QStringLiteral("p"), QStringLiteral("1.0"), QStringLiteral("Two"));
    // Icon, layout and schema now differ as well as the name, and the two still have to be equal.
    b.icon = QStringLiteral("star");
    b.layout = Component::Spacer{};
    b.schema.type = QStringLiteral("other");
    EXPECT_EQ(a, b);
    EXPECT_NE(a, definition(QStringLiteral("p"), QStringLiteral("1.1"), QStringLiteral("One")));
    EXPECT_NE(a, definition(QStringLiteral("q"), QStringLiteral("1.0"), QStringLiteral("One")));
}

TEST(PluginEquality, RecordsCompareMemberByMember)
{
    FieldDef field{QStringLiteral("n"), FieldType::string, std::nullopt, std::nullopt, std::nullopt};
    FieldDef withDefault = field;
    // An absent default against a present one. The same 3 as an int and as a double then has to be
    // unequal too, so the kind of value is compared along with its number.
    withDefault.defaultValue = FrontMatterValue::fromInt(3);
    EXPECT_NE(field, withDefault);
    FieldDef withDouble = field;
    withDouble.defaultValue = FrontMatterValue::fromDouble(3.0);
    EXPECT_NE(withDefault, withDouble); // an int is never a double
    FieldDef withNull = field;
    withNull.defaultValue = FrontMatterValue();
    EXPECT_NE(field, withNull); // a null default is present

    FrontMatter first;
    first.insert(QStringLiteral("a"), FrontMatterValue::fromInt(1));
    first.insert(QStringLiteral("b"), FrontMatterValue::fromString(QStringLiteral("x")));
    FrontMatter second;
    second.insert(QStringLiteral("b"), FrontMatterValue::fromString(QStringLiteral("x")));
    second.insert(QStringLiteral("a"), FrontMatterValue::fromInt(1));
    ActionTemplate one{std::nullopt, QStringLiteral("daily"), first, QStringLiteral("body")};
    ActionTemplate two{std::nullopt, QStringLiteral("daily"), second, QStringLiteral("body")};
    EXPECT_EQ(one, two); // the front matter is a map: insertion order plays no part
    // A key with a null value still counts as an entry, so the two maps differ.
    two.frontMatter.insert(QStringLiteral("c"), FrontMatterValue());
    EXPECT_NE(one, two);

    PluginAction action{QStringLiteral("go"), std::nullopt, ActionType::createFile, std::nullopt,
                        std::nullopt, one, false};
    // Only the confirm flag differs, so equality has to reach the last member.
    PluginAction confirmed = action;
    confirmed.confirm = true;
    EXPECT_NE(action, confirmed);
    // The round brackets keep the commas of the braced lists from splitting the macro's arguments.
    EXPECT_NE(PluginSchema::SortSpec({QStringLiteral("a"), true}), PluginSchema::SortSpec({QStringLiteral("a"), false}));
}

} // namespace
