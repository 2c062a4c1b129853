/*
 * Turns the preference enumerations into stored text and labels, and stored text back into cases,
 * from one constexpr table per enumeration. The templates search whichever table they are handed,
 * and the public functions bind one table each to them. The lists of cases are derived from the
 * same tables at compile time, so their order and content follow the rows. AwningStyle is the
 * exception: its raw value is an integer position, and it has no labels. Nothing here changes at
 * run time, so the functions can be called in any order.
 */
#include "PreferenceEnums.h"

#include <array>

namespace {

// One row per case, in declaration order: the case, its stored text and its label.
template <typename E>
struct Choice {
    // Should be unique within a table: choiceFor stops at the first row that carries the value, so
    // a second row for the same case could be read from the settings but never written.
    E value;
    // This text is what the settings hold, so changing it makes values saved earlier read as none.
    QStringView raw;
    // Not searched by fromRaw, so a label can be reworded without touching saved settings.
    QStringView label;
};

// N has to equal the number of rows. Too small does not compile, but too large does: the spare
// rows are zero-filled, so a table of five rows declared with 6 would list its zero-valued case
// twice and accept empty text as that case. A case added to an enumeration without a row here
// compiles too, and then has an empty raw value and label.
template <typename E, std::size_t N>
using Choices = std::array<Choice<E>, N>;

// Copies the value column into an array of its own, because a span over the cases needs them side
// by side, while in the table they are interleaved with the texts.
template <typename E, std::size_t N>
constexpr std::array<E, N> casesOf(const Choices<E, N>& choices)
{
    std::array<E, N> cases{};
    for (std::size_t i = 0; i < N; ++i)
        cases[i] = choices[i].value;
    return cases;
}

// Linear search that returns a reference into the table. The tables live as long as the program,
// so the reference stays valid; a table passed as a temporary would leave it dangling.
template <typename E, std::size_t N>
const Choice<E>& choiceFor(const Choices<E, N>& choices, E value)
{
    for (const Choice<E>& choice : choices) {
        if (choice.value == value)
            return choice;
    }
    // Only reachable with a value cast from outside the enumeration.
    static const Choice<E> none{};
    // The row is static so that the reference outlives the call. Its views are null, so rawOf and
    // labelOf give an empty string for such a value instead of failing.
    return none;
}

// The counterpart of rawOf: text written from a case finds the same case again, as long as the raw
// texts within a table differ. Empty text matches no row, since each row of the tables below has a
// raw text.
template <typename E, std::size_t N>
std::optional<E> fromRaw(const Choices<E, N>& choices, QStringView raw)
{
    for (const Choice<E>& choice : choices) {
        if (choice.raw == raw)
            return choice.value;
    }
    return std::nullopt;
}

// toString copies the characters, so the returned string does not depend on the table.
template <typename E, std::size_t N>
QString rawOf(const Choices<E, N>& choices, E value)
{
    return choiceFor(choices, value).raw.toString();
}

template <typename E, std::size_t N>
QString labelOf(const Choices<E, N>& choices, E value)
{
    return choiceFor(choices, value).label.toString();
}

// Row order is the order windowMaterialCases() hands out. For example, "thick" matches the fourth
// row and gives WindowMaterial::thick, while "Thick" is the label and gives none.
constexpr Choices<WindowMaterial, 5> windowMaterials{{
    {WindowMaterial::ultraThin, u"ultraThin", u"Ultra Thin"},
    {WindowMaterial::thin, u"thin", u"Thin"},
    {WindowMaterial::regular, u"regular", u"Regular"},
    {WindowMaterial::thick, u"thick", u"Thick"},
    {WindowMaterial::opaque, u"opaque", u"Opaque"},
}};

// The labels show samples of the resulting names; no name is built from them here.
constexpr Choices<NewNoteNaming, 3> newNoteNamings{{
    {NewNoteNaming::counter, u"counter", u"Untitled, Untitled 2, \u2026"},
    {NewNoteNaming::randomSuffix, u"randomSuffix", u"Untitled-XXXX (random)"},
    {NewNoteNaming::timestamp, u"timestamp", u"Note YYYY-MM-DD HH.MM"},
}};

// Holds no texts because the stored form is the index itself. The order must stay that of the
// enumeration: writing casts the enumerator while reading indexes this array, so a swapped pair
// would come back as the other style. Inserting a style anywhere but at the end would change the
// meaning of saved numbers.
constexpr std::array<AwningStyle, 4> awningStyles{
    AwningStyle::stripes,
    AwningStyle::stripesWithPullTab,
    AwningStyle::stripesWithPullTabAlt,
    AwningStyle::stripesWithPullTabAlt2,
};

// The label says Workspaces, but the stored word remains "tabGroups".
constexpr Choices<Cmd19Target, 2> cmd19Targets{{
    {Cmd19Target::tabGroups, u"tabGroups", u"Workspaces"},
    {Cmd19Target::tabs, u"tabs", u"Tabs"},
}};

// "(default)" is plain label text. Nothing in this table sets the default, so the two have to be
// kept in step by hand.
constexpr Choices<MultiImageDropMode, 3> multiImageDropModes{{
    {MultiImageDropMode::sameLine, u"sameLine", u"Same Line"},
    {MultiImageDropMode::singleLineBreak, u"singleLineBreak", u"Line Break"},
    {MultiImageDropMode::doubleLineBreak, u"doubleLineBreak", u"Paragraph (default)"},
}};

constexpr Choices<CheckboxStyle, 5> checkboxStyles{{
    {CheckboxStyle::roundedCheckmark, u"roundedCheckmark", u"Rounded + Tick"},
    {CheckboxStyle::squareCheckmark, u"squareCheckmark", u"Square + Tick"},
    {CheckboxStyle::circleTick, u"circleTick", u"Circle + Tick"},
    {CheckboxStyle::circleDot, u"circleDot", u"Circle + Dot"},
    {CheckboxStyle::roundedCross, u"roundedCross", u"Rounded + Cross"},
}};

// Stored word and label differ for `accent`, which is offered as the tab group's colour.
constexpr Choices<CheckboxColorMode, 3> checkboxColorModes{{
    {CheckboxColorMode::bodyText, u"bodyText", u"Body text"},
    {CheckboxColorMode::accent, u"accent", u"Tab group colour"},
    {CheckboxColorMode::inverse, u"inverse", u"Inverse"},
}};

// Dates have a descending row only, so "dateAsc" reads as none.
constexpr Choices<FileSortMode, 4> fileSortModes{{
    {FileSortMode::nameAsc, u"nameAsc", u"Name A\u2192Z"},
    {FileSortMode::nameDesc, u"nameDesc", u"Name Z\u2192A"},
    {FileSortMode::dateDesc, u"dateDesc", u"Date Modified"},
    {FileSortMode::manual, u"manual", u"Manual"},
}};

constexpr Choices<TableAutoFormat, 2> tableAutoFormats{{
    {TableAutoFormat::never, u"never", u"Never"},
    {TableAutoFormat::always, u"always", u"Always"},
}};

constexpr Choices<ConflictResolutionMode, 3> conflictResolutionModes{{
    {ConflictResolutionMode::silent, u"silent", u"Silent (keep my version)"},
    {ConflictResolutionMode::notify, u"notify", u"Notify (toast, keep my version)"},
    {ConflictResolutionMode::alwaysAsk, u"alwaysAsk", u"Always ask"},
}};

constexpr Choices<NavigatorWindowMode, 2> navigatorWindowModes{{
    {NavigatorWindowMode::floating, u"floating", u"Floating Panel"},
    {NavigatorWindowMode::normal, u"normal", u"Normal Window"},
}};

// The enumerators can be renamed freely because only the quoted raw texts reach the settings.
constexpr Choices<PreviewBackend, 3> previewBackends{{
    {PreviewBackend::wholeNote, u"textkit1", u"TextKit 1"},
    {PreviewBackend::visiblePart, u"textkit2", u"TextKit 2"},
    {PreviewBackend::virtualText, u"virtual", u"Virtual"},
}};

// `auto` is a C++ keyword and cannot name an enumerator, hence `automatic` in code against "auto"
// in the settings.
constexpr Choices<ScrollDirection, 3> scrollDirections{{
    {ScrollDirection::automatic, u"auto", u"Auto (detect per device)"},
    {ScrollDirection::down, u"down", u"Scroll down"},
    {ScrollDirection::up, u"up", u"Scroll up"},
}};

// The second row keeps "withOption" as its stored text, although its label names the key Alt.
constexpr Choices<StickyCollapseSnap, 2> stickyCollapseSnaps{{
    {StickyCollapseSnap::always, u"always", u"Always"},
    {StickyCollapseSnap::withOption, u"withOption", u"When Alt held"},
}};

// These arrays have static storage, which the ...Cases() functions rely on: they return spans that
// only point here, so a list built inside such a function would be gone by the time the caller
// reads it.
constexpr auto windowMaterialList = casesOf(windowMaterials);
constexpr auto newNoteNamingList = casesOf(newNoteNamings);
constexpr auto cmd19TargetList = casesOf(cmd19Targets);
constexpr auto multiImageDropModeList = casesOf(multiImageDropModes);
constexpr auto checkboxStyleList = casesOf(checkboxStyles);
constexpr auto checkboxColorModeList = casesOf(checkboxColorModes);
constexpr auto fileSortModeList = casesOf(fileSortModes);
constexpr auto tableAutoFormatList = casesOf(tableAutoFormats);
constexpr auto conflictResolutionModeList = casesOf(conflictResolutionModes);
constexpr auto navigatorWindowModeList = casesOf(navigatorWindowModes);
constexpr auto previewBackendList = casesOf(previewBackends);
constexpr auto scrollDirectionList = casesOf(scrollDirections);
constexpr auto stickyCollapseSnapList = casesOf(stickyCollapseSnaps);

} // namespace

// rawValue and displayName are overloaded on the enumeration, so generic code can call them by one
// name for each type.
QString rawValue(WindowMaterial value) { return rawOf(windowMaterials, value); }
// The type is part of the name because the text readers all take a QStringView and differ only in
// their result, which C++ cannot overload on.
std::optional<WindowMaterial> windowMaterialFromRawValue(QStringView raw) { return fromRaw(windowMaterials, raw); }
std::span<const WindowMaterial> windowMaterialCases() { return windowMaterialList; }
QString displayName(WindowMaterial value) { return labelOf(windowMaterials, value); }

QString rawValue(NewNoteNaming value) { return rawOf(newNoteNamings, value); }
std::optional<NewNoteNaming> newNoteNamingFromRawValue(QStringView raw) { return fromRaw(newNoteNamings, raw); }
std::span<const NewNoteNaming> newNoteNamingCases() { return newNoteNamingList; }
QString displayName(NewNoteNaming value) { return labelOf(newNoteNamings, value); }

// The raw value is the position in declaration order.
int rawValue(AwningStyle value) { return static_cast<int>(value); }
std::optional<AwningStyle> awningStyleFromRawValue(qint64 raw)
{
    // Both bounds are checked in qint64, before the cast: -1 converted to std::size_t first would
    // become a huge index. With four styles, 0 to 3 pass and 4 is refused.
    if (raw < 0 || raw >= static_cast<qint64>(awningStyles.size()))
        return std::nullopt;
    return awningStyles[static_cast<std::size_t>(raw)];
}
std::span<const AwningStyle> awningStyleCases() { return awningStyles; }

QString rawValue(Cmd19Target value) { return rawOf(cmd19Targets, value); }
std::optional<Cmd19Target> cmd19TargetFromRawValue(QStringView raw) { return fromRaw(cmd19Targets, raw); }
std::span<const Cmd19Target> cmd19TargetCases() { return cmd19TargetList; }
QString displayName(Cmd19Target value) { return labelOf(cmd19Targets, value); }

QString rawValue(MultiImageDropMode value) { return rawOf(multiImageDropModes, value); }
// Only the raw column is searched: "singleLineBreak" gives a case, its label "Line Break" gives
// none.
std::optional<MultiImageDropMode> multiImageDropModeFromRawValue(QStringView raw)
{
    return fromRaw(multiImageDropModes, raw);
}
std::span<const MultiImageDropMode> multiImageDropModeCases() { return multiImageDropModeList; }
QString displayName(MultiImageDropMode value) { return labelOf(multiImageDropModes, value); }

QString rawValue(CheckboxStyle value) { return rawOf(checkboxStyles, value); }
std::optional<CheckboxStyle> checkboxStyleFromRawValue(QStringView raw) { return fromRaw(checkboxStyles, raw); }
std::span<const CheckboxStyle> checkboxStyleCases() { return checkboxStyleList; }
QString displayName(CheckboxStyle value) { return labelOf(checkboxStyles, value); }

QString rawValue(CheckboxColorMode value) { return rawOf(checkboxColorModes, value); }
std::optional<CheckboxColorMode> checkboxColorModeFromRawValue(QStringView raw)
{
    return fromRaw(checkboxColorModes, raw);
}
std::span<const CheckboxColorMode> checkboxColorModeCases() { return checkboxColorModeList; }
QString displayName(CheckboxColorMode value) { return labelOf(checkboxColorModes, value); }

QString rawValue(FileSortMode value) { return rawOf(fileSortModes, value); }
std::optional<FileSortMode> fileSortModeFromRawValue(QStringView raw) { return fromRaw(fileSortModes, raw); }
std::span<const FileSortMode> fileSortModeCases() { return fileSortModeList; }
QString displayName(FileSortMode value) { return labelOf(fileSortModes, value); }

QString rawValue(TableAutoFormat value) { return rawOf(tableAutoFormats, value); }
std::optional<TableAutoFormat> tableAutoFormatFromRawValue(QStringView raw) { return fromRaw(tableAutoFormats, raw); }
std::span<const TableAutoFormat> tableAutoFormatCases() { return tableAutoFormatList; }
QString displayName(TableAutoFormat value) { return labelOf(tableAutoFormats, value); }

QString rawValue(ConflictResolutionMode value) { return rawOf(conflictResolutionModes, value); }
std::optional<ConflictResolutionMode> conflictResolutionModeFromRawValue(QStringView raw)
{
    return fromRaw(conflictResolutionModes, raw);
}
std::span<const ConflictResolutionMode> conflictResolutionModeCases() { return conflictResolutionModeList; }
QString displayName(ConflictResolutionMode value) { return labelOf(conflictResolutionModes, value); }

QString rawValue(NavigatorWindowMode value) { return rawOf(navigatorWindowModes, value); }
std::optional<NavigatorWindowMode> navigatorWindowModeFromRawValue(QStringView raw)
{
    return fromRaw(navigatorWindowModes, raw);
}
std::span<const NavigatorWindowMode> navigatorWindowModeCases() { return navigatorWindowModeList; }
QString displayName(NavigatorWindowMode value) { return labelOf(navigatorWindowModes, value); }

QString rawValue(PreviewBackend value) { return rawOf(previewBackends, value); }
std::optional<PreviewBackend> previewBackendFromRawValue(QStringView raw) { return fromRaw(previewBackends, raw); }
std::span<const PreviewBackend> previewBackendCases() { return previewBackendList; }
QString displayName(PreviewBackend value) { return labelOf(previewBackends, value); }
// A switch rather than a table column, since this is the one enumeration with a second text.
// Having no default branch lets a compiler that checks enum switches point out a case without a
// description; a value outside the enumeration falls through to the empty string.
QString description(PreviewBackend value)
{
    switch (value) {
    case PreviewBackend::wholeNote:
        return QStringLiteral("Reference backend \u2014 full NSLayoutManager reflow");
    case PreviewBackend::visiblePart:
        return QStringLiteral("Lazy layout \u2014 only visible fragments are laid out");
    case PreviewBackend::virtualText:
        return QStringLiteral("Only viewport text in storage \u2014 minimal memory");
    }
    return {};
}

QString rawValue(ScrollDirection value) { return rawOf(scrollDirections, value); }
std::optional<ScrollDirection> scrollDirectionFromRawValue(QStringView raw) { return fromRaw(scrollDirections, raw); }
std::span<const ScrollDirection> scrollDirectionCases() { return scrollDirectionList; }
QString displayName(ScrollDirection value) { return labelOf(scrollDirections, value); }

QString rawValue(StickyCollapseSnap value) { return rawOf(stickyCollapseSnaps, value); }
std::optional<StickyCollapseSnap> stickyCollapseSnapFromRawValue(QStringView raw)
{
    return fromRaw(stickyCollapseSnaps, raw);
}
std::span<const StickyCollapseSnap> stickyCollapseSnapCases() { return stickyCollapseSnapList; }
QString displayName(StickyCollapseSnap value) { return labelOf(stickyCollapseSnaps, value); }
