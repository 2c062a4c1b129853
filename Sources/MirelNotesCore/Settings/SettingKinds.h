#pragma once

#include "MirelNotesCore/Platform/UserDefaults.h"
#include "MirelNotesCore/Settings/CodeColorScope.h"
#include "MirelNotesCore/Settings/PreferenceEnums.h"
#include "MirelNotesCore/Settings/Theme.h"

#include <QString>
#include <QStringView>
#include <QVariant>

#include <optional>

// How each kind of setting is read back from the store and in which form it is
// written. A kind reads one key and never fails: a missing or unusable value
// gives the setting's fallback (or its repair).

// The value a kind read, and whether something stored under the key could not be
// taken as it is. Such a value is copied aside before the key is next written, so
// loading never loses what a user or a newer version put there.
template <typename T>
struct SettingRead {
    T value;
    bool unusable = false;
};

// Any stored text, an empty one included; anything else gives the fallback.
struct TextKind {
    static SettingRead<QString> read(const UserDefaults& store, const QString& key, const QString& fallback);
    static QVariant toStored(const QString& value) { return value; }
};

// Stored text or nothing; writing none removes the key.
struct OptionalTextKind {
    static SettingRead<std::optional<QString>> read(const UserDefaults& store, const QString& key,
                                                    const std::optional<QString>& fallback);
    static QVariant toStored(const std::optional<QString>& value);
};

// A flag, or a number that is exactly 0 or 1.
struct StrictFlagKind {
    static SettingRead<bool> read(const UserDefaults& store, const QString& key, bool fallback);
    static QVariant toStored(bool value) { return value; }
};

// The store's own boolean reading: false when nothing is stored.
struct PlainFlagKind {
    static SettingRead<bool> read(const UserDefaults& store, const QString& key, bool fallback);
    static QVariant toStored(bool value) { return value; }
};

// A number with an exact whole value within 64 signed bits.
struct StrictIntegerKind {
    static SettingRead<qint64> read(const UserDefaults& store, const QString& key, qint64 fallback);
    static QVariant toStored(qint64 value) { return value; }
};

// The store's integer reading; 0 or below (nothing stored included) gives the fallback.
struct PositiveIntegerKind {
    static SettingRead<qint64> read(const UserDefaults& store, const QString& key, qint64 fallback);
    static QVariant toStored(qint64 value) { return value; }
};

// A number with an exact non-negative whole value.
struct UnsignedIntegerKind {
    static SettingRead<quint64> read(const UserDefaults& store, const QString& key, quint64 fallback);
    static QVariant toStored(quint64 value);
};

// The store's real reading; exactly 0 (nothing stored included) gives the fallback.
struct ZeroUnsetRealKind {
    static SettingRead<double> read(const UserDefaults& store, const QString& key, double fallback);
    static QVariant toStored(double value) { return value; }
};

// A number whose value a double holds exactly.
struct StrictRealKind {
    static SettingRead<double> read(const UserDefaults& store, const QString& key, double fallback);
    static QVariant toStored(double value) { return value; }
};

// The store's integer reading: 0 to 3 select that style, anything else `stripes`.
struct AwningStyleKind {
    static SettingRead<AwningStyle> read(const UserDefaults& store, const QString& key, AwningStyle fallback);
    static QVariant toStored(AwningStyle value) { return rawValue(value); }
};

// Maps a stored raw value to its case, exactly (case and spaces count).
template <typename E>
std::optional<E> enumFromRawValue(QStringView raw);

template <> inline std::optional<Theme> enumFromRawValue<Theme>(QStringView raw) { return themeFromRawValue(raw); }
template <> inline std::optional<CodeColorScope> enumFromRawValue<CodeColorScope>(QStringView raw)
{
    return codeColorScopeFromRawValue(raw);
}
template <> inline std::optional<WindowMaterial> enumFromRawValue<WindowMaterial>(QStringView raw)
{
    return windowMaterialFromRawValue(raw);
}
template <> inline std::optional<NewNoteNaming> enumFromRawValue<NewNoteNaming>(QStringView raw)
{
    return newNoteNamingFromRawValue(raw);
}
template <> inline std::optional<Cmd19Target> enumFromRawValue<Cmd19Target>(QStringView raw)
{
    return cmd19TargetFromRawValue(raw);
}
template <> inline std::optional<MultiImageDropMode> enumFromRawValue<MultiImageDropMode>(QStringView raw)
{
    return multiImageDropModeFromRawValue(raw);
}
template <> inline std::optional<CheckboxStyle> enumFromRawValue<CheckboxStyle>(QStringView raw)
{
    return checkboxStyleFromRawValue(raw);
}
template <> inline std::optional<CheckboxColorMode> enumFromRawValue<CheckboxColorMode>(QStringView raw)
{
    return checkboxColorModeFromRawValue(raw);
}
template <> inline std::optional<FileSortMode> enumFromRawValue<FileSortMode>(QStringView raw)
{
    return fileSortModeFromRawValue(raw);
}
template <> inline std::optional<TableAutoFormat> enumFromRawValue<TableAutoFormat>(QStringView raw)
{
    return tableAutoFormatFromRawValue(raw);
}
template <> inline std::optional<ConflictResolutionMode> enumFromRawValue<ConflictResolutionMode>(QStringView raw)
{
    return conflictResolutionModeFromRawValue(raw);
}
template <> inline std::optional<NavigatorWindowMode> enumFromRawValue<NavigatorWindowMode>(QStringView raw)
{
    return navigatorWindowModeFromRawValue(raw);
}
template <> inline std::optional<PreviewBackend> enumFromRawValue<PreviewBackend>(QStringView raw)
{
    return previewBackendFromRawValue(raw);
}
template <> inline std::optional<ScrollDirection> enumFromRawValue<ScrollDirection>(QStringView raw)
{
    return scrollDirectionFromRawValue(raw);
}
template <> inline std::optional<StickyCollapseSnap> enumFromRawValue<StickyCollapseSnap>(QStringView raw)
{
    return stickyCollapseSnapFromRawValue(raw);
}

// The stored text compared exactly with the raw values; no text or no match
// gives the fallback case.
template <typename E>
struct EnumTextKind {
    static SettingRead<E> read(const UserDefaults& store, const QString& key, E fallback)
    {
        const QVariant stored = store.object(key);
        if (!stored.isValid())
            return {fallback};
        const std::optional<E> value =
            stored.typeId() == QMetaType::QString ? enumFromRawValue<E>(stored.toString()) : std::nullopt;
        return {value.value_or(fallback), !value};
    }
    static QVariant toStored(E value) { return rawValue(value); }
};
