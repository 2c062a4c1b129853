/*
 * Pins the raw values, labels and order of the preference enums, and the parsing of raw values
 * back to cases. Since each enum is its own type, table() wraps its functions in a type-free
 * EnumTable, and one loop then checks them all. Parsing must accept the exact raw text and nothing
 * close to it. Two further tests cover what does not fit the table: the backend descriptions, and
 * an enum whose raw values are integers.
 */
#include "MirelNotesCore/Settings/PreferenceEnums.h"

#include <QList>
#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace {

using Rows = QList<std::pair<QString, QString>>; // raw value and label, in declaration order

// Holds one enum's expectations and functions without naming its type, so that tables of different
// enums fit in one list.
struct EnumTable {
    const char* name;
    Rows expected;
    std::function<Rows()> actual;                          // every case's raw value and label
    std::function<std::optional<QString>(QString)> parse;  // raw text to case, back to its raw value
};

// The compiler deduces E from the two function pointers, and the overloads of rawValue and
// displayName are chosen by E. The lambdas capture the pointers by value, so the table stays
// usable after this function returns.
template <typename E>
EnumTable table(const char* name, std::span<const E> (*cases)(), std::optional<E> (*fromRaw)(QStringView),
                Rows expected)
{
    return EnumTable{
        name,
        std::move(expected),
        [cases] {
            Rows rows;
            // Rows follow the order of cases(), so comparing the whole list also catches a
            // missing, added or moved case.
            for (E value : cases())
                rows.append({rawValue(value), displayName(value)});
            return rows;
        },
        [fromRaw](const QString& raw) -> std::optional<QString> {
            // The parsed case is turned back into its raw text, which gives every enum the same
            // comparable result type; text that names no case stays an empty optional.
            const std::optional<E> value = fromRaw(raw);
            return value ? std::optional<QString>(rawValue(*value)) : std::nullopt;
        },
    };
}

// Needs non-empty text, because at(0) must exist. It gives a near miss such as "Tabs" for "tabs".
QString flipFirstLetterCase(const QString& raw)
{
    const QChar first = raw.at(0);
    return (first.isUpper() ? first.toLower() : first.toUpper()) + raw.mid(1);
}

TEST(PreferenceEnums, EveryCaseHasItsRawValueAndLabelInOrder)
{
    // A new case in one of these enums needs a row here at its declared position, or the list
    // comparison fails.
    const QList<EnumTable> tables{
        table("WindowMaterial", windowMaterialCases, windowMaterialFromRawValue,
              {{"ultraThin", "Ultra Thin"}, {"thin", "Thin"}, {"regular", "Regular"}, {"thick", "Thick"},
               {"opaque", "Opaque"}}),
        table("NewNoteNaming", newNoteNamingCases, newNoteNamingFromRawValue,
              {{"counter", "Untitled, Untitled 2, \u2026"},
               {"randomSuffix", "Untitled-XXXX (random)"},
               {"timestamp", "Note YYYY-MM-DD HH.MM"}}),
        table("Cmd19Target", cmd19TargetCases, cmd19TargetFromRawValue,
              {{"tabGroups", "Workspaces"}, {"tabs", "Tabs"}}),
        table("MultiImageDropMode", multiImageDropModeCases, multiImageDropModeFromRawValue,
              {{"sameLine", "Same Line"}, {"singleLineBreak", "Line Break"},
               {"doubleLineBreak", "Paragraph (default)"}}),
        table("CheckboxStyle", checkboxStyleCases, checkboxStyleFromRawValue,
              {{"roundedCheckmark", "Rounded + Tick"}, {"squareCheckmark", "Square + Tick"},
               {"circleTick", "Circle + Tick"}, {"circleDot", "Circle + Dot"}, {"roundedCross", "Rounded + Cross"}}),
        table("CheckboxColorMode", checkboxColorModeCases, checkboxColorModeFromRawValue,
              {{"bodyText", "Body text"}, {"accent", "Tab group colour"}, {"inverse", "Inverse"}}),
        table("FileSortMode", fileSortModeCases, fileSortModeFromRawValue,
              {{"nameAsc", "Name A\u2192Z"}, {"nameDesc", "Name Z\u2192A"}, {"dateDesc", "Date Modified"},
               {"manual", "Manual"}}),
        table("TableAutoFormat", tableAutoFormatCases, tableAutoFormatFromRawValue,
              {{"never", "Never"}, {"always", "Always"}}),
        table("ConflictResolutionMode", conflictResolutionModeCases, conflictResolutionModeFromRawValue,
              {{"silent", "Silent (keep my version)"}, {"notify", "Notify (toast, keep my version)"},
               {"alwaysAsk", "Always ask"}}),
        table("NavigatorWindowMode", navigatorWindowModeCases, navigatorWindowModeFromRawValue,
              {{"floating", "Floating Panel"}, {"normal", "Normal Window"}}),
        table("PreviewBackend", previewBackendCases, previewBackendFromRawValue,
              {{"textkit1", "TextKit 1"}, {"textkit2", "TextKit 2"}, {"virtual", "Virtual"}}),
        table("ScrollDirection", scrollDirectionCases, scrollDirectionFromRawValue,
              {{"auto", "Auto (detect per device)"}, {"down", "Scroll down"}, {"up", "Scroll up"}}),
        table("StickyCollapseSnap", stickyCollapseSnapCases, stickyCollapseSnapFromRawValue,
              {{"always", "Always"}, {"withOption", "When Alt held"}}),
    };
    for (const EnumTable& t : tables) {
        SCOPED_TRACE(t.name);
        EXPECT_EQ(t.actual(), t.expected);
        for (const auto& [raw, label] : t.expected) {
            // Parsing is exact. For "tabs" the loop tries "tabs", which must come back unchanged,
            // and then "Tabs", "TABS", "tabs " and the label, which must all give nothing.
            EXPECT_EQ(t.parse(raw), raw);
            EXPECT_EQ(t.parse(flipFirstLetterCase(raw)), std::nullopt) << raw.toStdString();
            EXPECT_EQ(t.parse(raw.toUpper()), std::nullopt) << raw.toStdString();
            EXPECT_EQ(t.parse(raw + u' '), std::nullopt) << raw.toStdString();
            EXPECT_EQ(t.parse(label), std::nullopt) << label.toStdString();
        }
        EXPECT_EQ(t.parse(QString()), std::nullopt);
    }
}

TEST(PreferenceEnums, PreviewBackendStoresLowerCaseNamesAndDescribesItself)
{
    // The raw texts differ from the enumerator names: wholeNote is stored as "textkit1" and
    // virtualText as "virtual", so neither the enumerator's spelling nor another letter case may
    // parse.
    EXPECT_EQ(previewBackendFromRawValue(u"textKit1"), std::nullopt);
    EXPECT_EQ(previewBackendFromRawValue(u"virtualText"), std::nullopt);
    EXPECT_EQ(previewBackendFromRawValue(u"textkit1"), PreviewBackend::wholeNote);
    EXPECT_EQ(previewBackendFromRawValue(u"virtual"), PreviewBackend::virtualText);
    EXPECT_EQ(description(PreviewBackend::wholeNote), u"Reference backend \u2014 full NSLayoutManager reflow");
    EXPECT_EQ(description(PreviewBackend::visiblePart), u"Lazy layout \u2014 only visible fragments are laid out");
    EXPECT_EQ(description(PreviewBackend::virtualText), u"Only viewport text in storage \u2014 minimal memory");
}

TEST(PreferenceEnums, AwningStyleTakesTheIntegersZeroToThree)
{
    const QList<AwningStyle> expected{AwningStyle::stripes, AwningStyle::stripesWithPullTab,
                                      AwningStyle::stripesWithPullTabAlt, AwningStyle::stripesWithPullTabAlt2};
    const std::span<const AwningStyle> cases = awningStyleCases();
    // Copied into a list because a span has no equality operator of its own.
    EXPECT_EQ(QList<AwningStyle>(cases.begin(), cases.end()), expected);
    // The raw value is the position in the declared order, so moving an enumerator would change
    // what a stored number means.
    for (int raw = 0; raw < 4; ++raw) {
        EXPECT_EQ(awningStyleFromRawValue(raw), expected.at(raw));
        EXPECT_EQ(rawValue(expected.at(raw)), raw);
    }
    // Values next to the range and at the ends of the 64-bit type. 1 << 32 has zeros in its low 32
    // bits, so narrowing it to an int before the range check would wrongly give raw value 0, the
    // first style.
    for (const qint64 raw : {qint64(-1), qint64(4), std::numeric_limits<qint64>::min(),
                             std::numeric_limits<qint64>::max(), qint64(1) << 32}) {
        EXPECT_EQ(awningStyleFromRawValue(raw), std::nullopt) << raw;
    }
}

} // namespace
