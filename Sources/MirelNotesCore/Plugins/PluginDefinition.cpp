/*
 * Translates field types and action types to the words of plug-in files and back, and hashes them
 * by those words. The words are spelled out in the rawValue() overloads, while the reverse lookups
 * and the case lists work from the two arrays, so both places have to agree on the set of cases.
 */
#include "PluginDefinition.h"

#include <QHashFunctions>

#include "MirelNotesCore/Platform/RawValueLookup.h"

#include <array>

namespace {

// A new case has to be added here too: the compiler does not notice one left out, and its word
// would then not be recognised when read.
constexpr std::array<FieldType, 8> allFieldTypes{
    FieldType::string, FieldType::number, FieldType::bool_,       FieldType::date,
    FieldType::tags,   FieldType::select, FieldType::multiSelect, FieldType::text,
};

constexpr std::array<ActionType, 4> allActionTypes{
    ActionType::updateField, ActionType::createFile, ActionType::deleteFile, ActionType::runExpression,
};

} // namespace

QString rawValue(FieldType type)
{
    switch (type) {
    case FieldType::string:
        return QStringLiteral("string");
    case FieldType::number:
        return QStringLiteral("number");
    case FieldType::bool_:
        return QStringLiteral("bool");
    case FieldType::date:
        return QStringLiteral("date");
    case FieldType::tags:
        return QStringLiteral("tags");
    case FieldType::select:
        return QStringLiteral("select");
    case FieldType::multiSelect:
        return QStringLiteral("multi_select");
    case FieldType::text:
        return QStringLiteral("text");
    }
    // Reached only by a value outside the enum, which is undefined behaviour in release builds, so
    // never cast an unchecked integer to the type.
    Q_UNREACHABLE();
    return {};
}

std::optional<FieldType> fieldTypeFromRawValue(QStringView raw)
{
    return caseWithRawValue(allFieldTypes, raw);
}

std::span<const FieldType> fieldTypeCases()
{
    // The span views a constant with static lifetime, so callers may keep it.
    return allFieldTypes;
}

QString rawValue(ActionType type)
{
    switch (type) {
    case ActionType::updateField:
        return QStringLiteral("update_field");
    case ActionType::createFile:
        return QStringLiteral("create_file");
    case ActionType::deleteFile:
        return QStringLiteral("delete_file");
    case ActionType::runExpression:
        return QStringLiteral("run_expression");
    }
    Q_UNREACHABLE();
    return {};
}

std::optional<ActionType> actionTypeFromRawValue(QStringView raw)
{
    return caseWithRawValue(allActionTypes, raw);
}

std::span<const ActionType> actionTypeCases()
{
    return allActionTypes;
}

size_t qHash(FieldType type, size_t seed)
{
    return qHash(rawValue(type), seed);
}

size_t qHash(ActionType type, size_t seed)
{
    return qHash(rawValue(type), seed);
}
