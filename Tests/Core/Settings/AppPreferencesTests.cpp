/*
 * Checks how AppPreferences loads, stores and announces its settings, and what it does with stored
 * values it cannot take as they are. A table from settingRows() pairs a getter, a setter call, a
 * default and a differing value per setting, and the v() overloads turn typed values into variants
 * so that one loop can compare them. Three tests run the table against an empty store, a round
 * trip and a damaged store. The later ones mostly write single keys, construct an instance and
 * compare getters with the store. The developer mode tests start child processes, since that mode
 * is chosen through the environment.
 */
#include "AppPreferencesFixture.h"

#include "MirelNotesCore/Platform/LogStore.h"
#include "Support/TestEnvironment.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSignalSpy>
#include <QSet>
#include <QVariantList>
#include <QVariantMap>

#include <cmath>
#include <functional>
#include <type_traits>

namespace {

// Every value as a comparable variant: enumerations by raw value, JSON settings
// by their stored JSON, none as a marker text.
QVariant v(const QString& value) { return value; }
// Needed for literals: without this overload a string literal would convert to bool, a built-in
// conversion that wins over the one to QString, and v("dark") would become true.
QVariant v(const char* value) { return QString::fromUtf8(value); }
QVariant v(double value) { return value; }
QVariant v(bool value) { return value; }
// Whole numbers must reach v() as qint64 or quint64. A plain int converts equally well to double,
// bool and both 64-bit types, so the call would be ambiguous; that is why the table writes
// qint64(16) and not 16.
QVariant v(qint64 value) { return QVariant::fromValue(value); }
QVariant v(quint64 value) { return QVariant::fromValue(value); }
// The marker keeps "no value" apart from an empty text, which the noteHistoryRepoPath row relies
// on: its default is none and its other value is an empty path.
QVariant v(const std::optional<QString>& value) { return value ? QVariant(*value) : QVariant(QStringLiteral("<none>")); }
// The structured settings compare through their encoding, so a mismatch in a field that is encoded
// shows up without a comparison written per type.
QVariant v(const AdaptiveColor& value) { return SettingsJson::encode(value); }
QVariant v(const EditorShortcutOverrides& value) { return SettingsJson::encode(value, {}); }
QVariant v(const ManualOrders& value) { return SettingsJson::encode(value); }
QVariant v(const QList<FileTreeConfig>& value) { return SettingsJson::encode(value); }
QVariant v(const QList<WorkspaceConfig>& value) { return SettingsJson::encode(value); }
// Lets the table give an enumeration's default as its raw value, such as "dark" for the theme or 0
// for awningStyle. The constraint keeps other types out: an int would otherwise pick this template
// as an exact match.
template <typename E>
    requires std::is_enum_v<E>
QVariant v(E value)
{
    return QVariant::fromValue(rawValue(value));
}

// One setting as the table-driven tests see it. The accessors are type-erased, so settings of
// unlike types can share one list and one loop.
struct SettingRow {
    // Serves both as the key in the store and as the label in failure messages.
    QString name;
    std::function<QVariant(const AppPreferences&)> get;
    // Calls the real setter with the row's other value, so the write to the store goes through the
    // same path as in normal use.
    std::function<void(AppPreferences&)> assignOther;
    QVariant defaultValue; // invalid: checked by its own test
    // What the getter must give after assignOther, in the form v() produces. It must differ from
    // the default, which the first test checks.
    QVariant other;
};

// One name supplies the getter call and, as text, the store key, so a row also asserts that both
// are spelled alike. otherValue is expanded twice, once in the setter lambda and once as the
// expected variant. Those lambdas capture nothing, so it can't use local variables. The
// preprocessor splits arguments at commas inside braces, which is why the brace-initialised rows
// wrap their value in parentheses.
#define ROW(name, setter, fallback, otherValue) \
    SettingRow{QStringLiteral(#name), [](const AppPreferences& p) { return v(p.name()); }, \
               [](AppPreferences& p) { p.setter(otherValue); }, fallback, v(otherValue)}

// Shared by otherTrees() and otherWorkspaces(), so the workspaces there link to a tree that is
// present once both rows have been assigned.
const QUuid treeId = QUuid::fromString(QStringLiteral("6F1C2A9E-0B7D-4C55-9E1A-3D2F8B7C6A10"));

QList<FileTreeConfig> otherTrees()
{
    // The two flags differ, so swapping them on the way to or from the store would show. The slug
    // is filled in because loading adds one to trees that lack it, and the list would then no
    // longer match what was assigned.
    return {FileTreeConfig{treeId, QStringLiteral("/notes"), QStringLiteral("Notes"), QStringLiteral("slug-notes"), true,
                           false}};
}

// Two workspaces that agree in all but id and colour index, with the optional fields filled in so
// that they take part in the round trip.
QList<WorkspaceConfig> otherWorkspaces()
{
    const WorkspaceConfig first{QUuid::fromString(QStringLiteral("0A4E1B2C-3D5F-4A6B-8C7D-9E0F1A2B3C4D")),
                                QStringLiteral("Work"), 3, treeId, QStringLiteral("/notes/home.md"),
                                {QStringLiteral("/notes/a.md")}, true, false};
    WorkspaceConfig second = first;
    // The copy needs an id of its own so that the two records stay distinct.
    second.id = QUuid::fromString(QStringLiteral("1B5F2C3D-4E60-4B7C-9D8E-0F1A2B3C4D5E"));
    second.colorIndex = 8;
    return {first, second};
}

// Varies one red component and fixes the rest. The four colour rows pass 0.1 to 0.4, so a getter
// or key that reached a neighbouring colour setting would return a visibly different value.
AdaptiveColor otherColor(double red)
{
    return AdaptiveColor(PaletteColor::rgba(red, 0.5, 0.5, 1), PaletteColor::rgba(0.1, 0.1, 0.1, 1), false, true,
                         ColorRole::background);
}

// The 81 settings in declaration order: default and a value other than it.
std::vector<SettingRow> settingRows()
{
    using P = AppPreferences;
    // Other values for settings with a numeric range must lie inside it: loading replaces stored
    // numbers outside the range, and the round trip would then fail. Some sit right on a limit,
    // such as -8 for zoomLevel and -1 for noteHistoryInterval. Others probe texts that could be
    // mistaken for unset, such as the empty monoFontName and the blank attachmentFolder. The
    // workspaces row gives an invalid default, as that list is built during loading and has no
    // constant to compare with.
    return {
        ROW(bodyFontName, setBodyFontName, v("DejaVu Sans Mono"), QStringLiteral("Menlo")),
        ROW(bodyFontSize, setBodyFontSize, v(14.0), 16.5),
        ROW(monoFontName, setMonoFontName, v("DejaVu Sans Mono"), QStringLiteral("")),
        ROW(monoFontSize, setMonoFontSize, v(13.0), 9.5),
        ROW(headingFontName, setHeadingFontName, v("DejaVu Sans"), QStringLiteral("Serif")),
        ROW(tableFontName, setTableFontName, v("DejaVu Sans Mono"), QStringLiteral("Courier")),
        ROW(tableFontSize, setTableFontSize, v(13.0), 11.0),
        ROW(theme, setTheme, v("dark"), Theme::rosePine),
        ROW(escToClose, setEscToClose, v(false), true),
        ROW(triggerPadding, setTriggerPadding, v(32.0), 0.0),
        ROW(toggleShadeKeyCode, setToggleShadeKeyCode, v(qint64(125)), qint64(1) << 40),
        ROW(toggleShadeModifiers, setToggleShadeModifiers, v(quint64(0x1C0000)), quint64(0x1C0100)),
        ROW(stickyNoteKeyCode, setStickyNoteKeyCode, v(qint64(16)), qint64(-1)),
        ROW(stickyNoteModifiers, setStickyNoteModifiers, v(quint64(0x180000)), quint64(0)),
        ROW(navigatorKeyCode, setNavigatorKeyCode, v(qint64(31)), qint64(45)),
        ROW(navigatorModifiers, setNavigatorModifiers, v(quint64(0x180000)), quint64(0x20000)),
        ROW(navigatorWindowMode, setNavigatorWindowMode, v("floating"), NavigatorWindowMode::normal),
        ROW(navigatorFilesPerWorkspace, setNavigatorFilesPerWorkspace, v(qint64(1000)), qint64(200)),
        ROW(scrollDirection, setScrollDirection, v("auto"), ScrollDirection::up),
        ROW(showTableRowLines, setShowTableRowLines, v(true), false),
        ROW(showTableColumnLines, setShowTableColumnLines, v(true), false),
        ROW(tableStripedRows, setTableStripedRows, v(false), true),
        ROW(tableAutoFormat, setTableAutoFormat, v("always"), TableAutoFormat::never),
        ROW(zoomLevel, setZoomLevel, v(0.0), -8.0),
        ROW(activeTabGroup, setActiveTabGroup, v(qint64(0)), qint64(1)),
        ROW(launchAtStartup, setLaunchAtStartup, v(false), true),
        ROW(chromeBorderWidth, setChromeBorderWidth, v(4.0), 0.5),
        ROW(newNoteNaming, setNewNoteNaming, v("counter"), NewNoteNaming::timestamp),
        ROW(windowMaterial, setWindowMaterial, v("ultraThin"), WindowMaterial::opaque),
        ROW(windowTransparent, setWindowTransparent, v(true), false),
        ROW(documentTransparent, setDocumentTransparent, v(false), true),
        ROW(floatingTransparent, setFloatingTransparent, v(true), false),
        ROW(tintEditorBackground, setTintEditorBackground, v(true), false),
        ROW(stickyNoteBorder, setStickyNoteBorder, v(true), false),
        ROW(stickyCollapseSnap, setStickyCollapseSnap, v("withOption"), StickyCollapseSnap::always),
        ROW(revisionHistoryEnabled, setRevisionHistoryEnabled, v(true), false),
        ROW(noteHistoryEnabled, setNoteHistoryEnabled, v(true), false),
        ROW(noteHistoryRepoPath, setNoteHistoryRepoPath, v("<none>"), std::optional<QString>(QStringLiteral(""))),
        ROW(noteHistoryInterval, setNoteHistoryInterval, v(60.0), -1.0),
        ROW(noteHistoryMaxConcurrentLoads, setNoteHistoryMaxConcurrentLoads, v(qint64(8)), qint64(3)),
        ROW(noteHistoryExternalDebounce, setNoteHistoryExternalDebounce, v(10.0), 7.5),
        ROW(cmd19Target, setCmd19Target, v("tabGroups"), Cmd19Target::tabs),
        ROW(awningPullTab, setAwningPullTab, v(false), true),
        ROW(awningTabWidth, setAwningTabWidth, v(24.0), 30.0),
        ROW(awningStyle, setAwningStyle, QVariant(0), AwningStyle::stripesWithPullTabAlt2),
        ROW(awningInactiveOpacity, setAwningInactiveOpacity, v(0.0), 0.25),
        ROW(codeBlockSoftWrap, setCodeBlockSoftWrap, v(false), true),
        ROW(codeBlockMaxWidth, setCodeBlockMaxWidth, v(qint64(0)), qint64(80)),
        ROW(codeBlockShowLangHeader, setCodeBlockShowLangHeader, v(true), false),
        ROW(codeBlockLineHeight, setCodeBlockLineHeight, v(1.1), 1.5),
        ROW(editorMargin, setEditorMargin, v(qint64(20)), qint64(48)),
        ROW(attachmentFolder, setAttachmentFolder, v("_img"), QStringLiteral("   ")),
        ROW(imageResizeStep, setImageResizeStep, v(qint64(16)), qint64(24)),
        ROW(multiImageDropMode, setMultiImageDropMode, v("doubleLineBreak"), MultiImageDropMode::sameLine),
        ROW(animateGifs, setAnimateGifs, v(true), false),
        ROW(conflictResolutionMode, setConflictResolutionMode, v("alwaysAsk"), ConflictResolutionMode::notify),
        ROW(useSystemCheckbox, setUseSystemCheckbox, v(false), true),
        ROW(checkboxStyle, setCheckboxStyle, v("roundedCheckmark"), CheckboxStyle::circleDot),
        ROW(checkboxColorMode, setCheckboxColorMode, v("bodyText"), CheckboxColorMode::inverse),
        ROW(autoContinueLists, setAutoContinueLists, v(true), false),
        ROW(autoContinueCheckboxLists, setAutoContinueCheckboxLists, v(true), false),
        ROW(autoContinueCheckboxes, setAutoContinueCheckboxes, v(true), false),
        ROW(autoContinueBlockquotes, setAutoContinueBlockquotes, v(true), false),
        ROW(parentCheckboxTracking, setParentCheckboxTracking, v(false), true),
        ROW(lineNumbersInRaw, setLineNumbersInRaw, v(false), true),
        ROW(lineNumbersInEdit, setLineNumbersInEdit, v(false), true),
        ROW(lineNumbersInReadOnly, setLineNumbersInReadOnly, v(false), true),
        ROW(showWhitespaceInRaw, setShowWhitespaceInRaw, v(false), true),
        ROW(showWhitespaceInEdit, setShowWhitespaceInEdit, v(false), true),
        ROW(showWhitespaceInReadOnly, setShowWhitespaceInReadOnly, v(false), true),
        ROW(editorShortcuts, setEditorShortcuts, v(EditorShortcutOverrides()),
            (EditorShortcutOverrides{{QStringLiteral("bold"), KeyBinding{11, 0x100000, false}}})),
        ROW(fileSortMode, setFileSortMode, v("dateDesc"), FileSortMode::manual),
        ROW(manualOrders, setManualOrders, v(ManualOrders()),
            (ManualOrders{{QStringLiteral("/notes"), {QStringLiteral("b.md"), QStringLiteral("a.md")}}})),
        ROW(fileTrees, setFileTrees, v(QList<FileTreeConfig>()), otherTrees()),
        ROW(workspaces, setWorkspaces, QVariant(), otherWorkspaces()),
        ROW(previewBackend, setPreviewBackend, v("textkit2"), PreviewBackend::virtualText),
        ROW(inlineCodeColor, setInlineCodeColor, v(P::defaultInlineCodeColor()), otherColor(0.1)),
        ROW(fenceCodeColor, setFenceCodeColor, v(P::defaultFenceCodeColor()), otherColor(0.2)),
        ROW(inlineCodeBgColor, setInlineCodeBgColor, v(P::defaultInlineCodeBgColor()), otherColor(0.3)),
        ROW(fenceCodeBgColor, setFenceCodeBgColor, v(P::defaultFenceCodeBgColor()), otherColor(0.4)),
        ROW(codeColorScope, setCodeColorScope, v("featured"), CodeColorScope::none),
    };
}

#undef ROW

// For light colour components, which are compared to about three decimals. Exact equality would
// make the test depend on floating-point rounding.
bool near(double a, double b)
{
    return std::abs(a - b) < 0.001;
}

} // namespace

using AppPreferencesTest = AppPreferencesFixture;

// Checks the table itself first, then loads from a store without any keys and compares each getter
// with its default.
TEST_F(AppPreferencesTest, EmptyStoreGivesEveryDefault)
{
    const std::vector<SettingRow> rows = settingRows();
    QSet<QString> names;
    for (const SettingRow& row : rows)
        names.insert(row.name);
    // Counting distinct names catches a row that is missing and also one that was pasted twice. A
    // new setting needs a new row and a higher number here.
    ASSERT_EQ(names.size(), 81);

    const auto preferences = make();
    for (const SettingRow& row : rows) {
        // Skips the workspaces row, whose built list is checked by its size and its stored form
        // further down.
        if (row.defaultValue.isValid()) {
            EXPECT_EQ(row.get(*preferences), row.defaultValue) << row.name.toStdString();
        }
        // Guards the round trip test: if the other value equalled the default, that test would
        // pass even if nothing had been stored. For workspaces the default is invalid, so a real
        // list differs from it.
        EXPECT_NE(row.other, row.defaultValue) << row.name.toStdString();
    }
    EXPECT_EQ(preferences->suiteName(), suite);
    // The default zoom is 0, so the effective sizes equal the base sizes of 14, 13 and 13.
    EXPECT_EQ(preferences->effectiveBodyFontSize(), 14);
    EXPECT_EQ(preferences->effectiveMonoFontSize(), 13);
    EXPECT_EQ(preferences->effectiveTableFontSize(), 13);
    // Loading wrote only the workspaces it built.
    EXPECT_EQ(store->keys(), QStringList{QStringLiteral("workspaces")});
    EXPECT_EQ(preferences->workspaces().size(), 20);
    // The list in memory and the one written during loading must agree, or the next start would
    // show different workspaces.
    EXPECT_EQ(v(preferences->workspaces()), store->object(QStringLiteral("workspaces")));
}

// Assigns through one instance and reads through another, so the values have to travel through the
// store and can't come from the first object's members.
TEST_F(AppPreferencesTest, EveryAssignmentIsReadBackByTheNextInstance)
{
    const std::vector<SettingRow> rows = settingRows();
    {
        const auto preferences = make();
        for (const SettingRow& row : rows)
            row.assignOther(*preferences);
    }
    // Looks at the keys before the second instance is built, because loading can write too and
    // would hide a setter that stored nothing. The empty history path must count as stored here.
    for (const SettingRow& row : rows)
        EXPECT_TRUE(store->object(row.name).isValid()) << row.name.toStdString();
    const auto reloaded = make();
    for (const SettingRow& row : rows)
        EXPECT_EQ(row.get(*reloaded), row.other) << row.name.toStdString();
}

// Fills all the keys with a value of the wrong shape, then checks two things in turn: loading
// falls back to defaults, and later assignments don't destroy what was there before.
TEST_F(AppPreferencesTest, DamagedSuiteLoadsDefaultsAndLosesNothing)
{
    const std::vector<SettingRow> rows = settingRows();
    // A list mixing a map and a text is a valid store value, yet none of the settings in the table
    // accepts it.
    const QVariant foreign = QVariantList{QVariantMap{{QStringLiteral("x"), 1}}, QStringLiteral("y")};
    for (const SettingRow& row : rows)
        store->set(row.name, foreign);
    {
        const auto preferences = make();
        for (const SettingRow& row : rows) {
            if (row.defaultValue.isValid()) {
                EXPECT_EQ(row.get(*preferences), row.defaultValue) << row.name.toStdString();
            }
        }
        // An unreadable workspace list is treated like a missing one, and the 20 workspaces are
        // built again.
        EXPECT_EQ(preferences->workspaces().size(), 20);
        // Assigning is the risky step, since it replaces the damaged value under the setting's own
        // key.
        for (const SettingRow& row : rows)
            row.assignOther(*preferences);
    }
    for (const SettingRow& row : rows) {
        // The old value must survive under the key with ".unreadable" appended. For theme, the
        // foreign list ends up under "theme.unreadable" while "theme" holds the new text.
        EXPECT_EQ(store->object(row.name + QStringLiteral(".unreadable")), foreign) << row.name.toStdString();
        EXPECT_NE(store->object(row.name), foreign) << row.name.toStdString();
    }
}

TEST_F(AppPreferencesTest, RefusedSuiteNameUsesTheStandardDefaults)
{
    // An empty name, one with a slash and ".." are refused as suite names. The instance still
    // reports the name it was given, but reads and writes in the standard domain, so suiteName()
    // does not tell which domain is in use.
    for (const QString& name : {QString(), QStringLiteral("a/b"), QStringLiteral("..")}) {
        const AppPreferences preferences(MirelTest::settings(), name);
        EXPECT_EQ(preferences.suiteName(), name);
        EXPECT_EQ(preferences.defaults().domain(), UserDefaults::standardDomain());
    }
    // The counterpart: an accepted name becomes the domain itself.
    EXPECT_EQ(make()->defaults().domain(), suite);
}

TEST_F(AppPreferencesTest, DefaultCodeColoursAreTheDocumentedOnes)
{
    for (const AdaptiveColor& text : {AppPreferences::defaultInlineCodeColor(), AppPreferences::defaultFenceCodeColor()}) {
        // The dark component is compared exactly and the light one with a tolerance.
        EXPECT_EQ(text.dark, PaletteColor::rgba(0.72, 0.56, 0.56, 1));
        EXPECT_TRUE(near(text.light.r, 0.36) && near(text.light.g, 0.248) && near(text.light.b, 0.248));
        EXPECT_EQ(text.light.a, 1);
        EXPECT_TRUE(text.autoLight);
        EXPECT_TRUE(text.isEnabled);
        EXPECT_EQ(text.role, ColorRole::foreground);
    }
    // The backgrounds differ from the text colours in two ways that matter to callers: they start
    // disabled, and their role is background.
    for (const AdaptiveColor& back :
         {AppPreferences::defaultInlineCodeBgColor(), AppPreferences::defaultFenceCodeBgColor()}) {
        EXPECT_EQ(back.dark, PaletteColor::rgba(0.25, 0.26, 0.27, 1));
        EXPECT_TRUE(near(back.light.r, 0.837) && near(back.light.g, 0.878) && near(back.light.b, 0.919));
        EXPECT_TRUE(back.autoLight);
        EXPECT_FALSE(back.isEnabled);
        EXPECT_EQ(back.role, ColorRole::background);
    }
}

TEST_F(AppPreferencesTest, SecondConstructionKeepsTheBuiltWorkspaces)
{
    // This first instance lives for one statement only, so the second one below has to take its
    // workspaces from the store.
    const QList<WorkspaceConfig> built = make()->workspaces();
    const QVariant stored = store->object(QStringLiteral("workspaces"));
    const auto second = make();
    EXPECT_EQ(second->workspaces(), built);
    // Comparing the raw stored value as well catches a load that writes an equal list back in a
    // changed form.
    EXPECT_EQ(store->object(QStringLiteral("workspaces")), stored);
    EXPECT_EQ(store->keys(), QStringList{QStringLiteral("workspaces")});
}

// Shows which stored values count as unset, which are brought into range and which are refused
// because of their type. A refused value gives the default and is not converted.
TEST_F(AppPreferencesTest, ReadRulesApplyPerSetting)
{
    // Zero counts as unset here and gives the default 14, whereas the 0.5 below is a real size
    // that is raised to the minimum of 8.
    store->set(QStringLiteral("bodyFontSize"), 0.0);
    store->set(QStringLiteral("monoFontSize"), 0.5);
    // Negative values for this step and for the margin give the defaults 16 and 20, not the range
    // minimum of 8. Small positive ones are raised to 8, as the range test shows.
    store->set(QStringLiteral("imageResizeStep"), QVariant::fromValue(qint64(-3)));
    store->set(QStringLiteral("editorMargin"), QVariant::fromValue(qint64(-1)));
    // A number or text that names no enumeration value falls back to the default, here stripes
    // and, for the theme, dark.
    store->set(QStringLiteral("awningStyle"), QVariant::fromValue(qint64(4)));
    store->set(QStringLiteral("theme"), QStringLiteral("Nord"));
    // A fraction is refused for a whole-number setting and not cut to 12, so the key code stays
    // 125.
    store->set(QStringLiteral("toggleShadeKeyCode"), 12.5);
    // A negative number must not wrap round to a huge unsigned value. The default 0x180000 is used
    // instead.
    store->set(QStringLiteral("navigatorModifiers"), QVariant::fromValue(qint64(-1)));
    // The number 1 is accepted as true, which shows because the default is false. The text "false"
    // on the next line is not read as a boolean, so that setting keeps its default of true.
    store->set(QStringLiteral("escToClose"), QVariant::fromValue(qint64(1)));
    store->set(QStringLiteral("showTableRowLines"), QStringLiteral("false"));
    const auto preferences = make();
    EXPECT_EQ(preferences->bodyFontSize(), 14);
    EXPECT_EQ(preferences->monoFontSize(), 8); // not unset, and kept within its control's range
    EXPECT_EQ(preferences->effectiveMonoFontSize(), 8);
    EXPECT_EQ(preferences->imageResizeStep(), 16);
    EXPECT_EQ(preferences->editorMargin(), 20);
    EXPECT_EQ(preferences->awningStyle(), AwningStyle::stripes);
    EXPECT_EQ(preferences->theme(), Theme::dark);
    EXPECT_EQ(preferences->toggleShadeKeyCode(), 125);
    EXPECT_EQ(preferences->navigatorModifiers(), 0x180000u);
    EXPECT_TRUE(preferences->escToClose());
    EXPECT_TRUE(preferences->showTableRowLines());
}

// Numbers read from the file stay within what their controls offer: a body
// font size of 1e308 hides the text, a margin of 2^40 pushes it out of sight.
// Each replacement is logged; a number within its range is taken as stored.
TEST_F(AppPreferencesTest, StoredNumbersAreKeptWithinTheirControlsRanges)
{
    using P = AppPreferences;
    // One numeric setting with a stored value above its range, one below it and one within it,
    // plus the limits to expect. The getter yields double so that real and whole settings fit one
    // table.
    struct Case {
        const char* key;
        std::function<double(const P&)> get;
        QVariant high, low, inside;
        double maximum, minimum;
    };
    // These two fix the stored type: real(17) is stored as a double although it has no fraction,
    // and whole(300) as a 64-bit integer.
    const auto real = [](double value) { return QVariant(value); };
    const auto whole = [](qint64 value) { return QVariant::fromValue(value); };
    // 2^40 lies above the maximum of each whole-number setting listed and doesn't fit in 32 bits.
    const qint64 far = qint64(1) << 40;
    // The low values for bodyFontSize, editorMargin and imageResizeStep are small but positive,
    // because zero for the first and negatives for the others give the default and not the
    // minimum. Several inside values sit on a limit, such as 64 for triggerPadding and 8 for
    // tableFontSize, which shows that the limits belong to the range.
    const std::vector<Case> cases{
        {"bodyFontSize", &P::bodyFontSize, real(1e308), real(0.5), real(17), 32, 10},
        {"monoFontSize", &P::monoFontSize, real(1e300), real(-3), real(9), 24, 8},
        {"tableFontSize", &P::tableFontSize, real(25), real(7.5), real(8), 24, 8},
        {"triggerPadding", &P::triggerPadding, real(1e9), real(-1), real(64), 64, 0},
        {"navigatorFilesPerWorkspace", [](const P& p) { return double(p.navigatorFilesPerWorkspace()); }, whole(far),
         whole(-7), whole(300), 10000, 100},
        {"zoomLevel", &P::zoomLevel, real(1e300), real(-1e300), real(-8), 20, -8},
        {"chromeBorderWidth", &P::chromeBorderWidth, real(1e9), real(-0.5), real(3.5), 12, 0},
        {"noteHistoryInterval", &P::noteHistoryInterval, real(1e12), real(-2), real(300), 900, -1},
        {"noteHistoryMaxConcurrentLoads", [](const P& p) { return double(p.noteHistoryMaxConcurrentLoads()); },
         whole(far), whole(0), whole(16), 16, 1},
        {"noteHistoryExternalDebounce", &P::noteHistoryExternalDebounce, real(1e7), real(0.25), real(30), 300, 5},
        {"awningTabWidth", &P::awningTabWidth, real(1e6), real(0), real(12), 60, 12},
        {"awningInactiveOpacity", &P::awningInactiveOpacity, real(7), real(-1), real(0.35), 1, 0},
        {"codeBlockMaxWidth", [](const P& p) { return double(p.codeBlockMaxWidth()); }, whole(far), whole(-10),
         whole(120), 240, 0},
        {"codeBlockLineHeight", &P::codeBlockLineHeight, real(1e200), real(0.1), real(1.75), 2, 0.9},
        {"editorMargin", [](const P& p) { return double(p.editorMargin()); }, whole(far), whole(1), whole(80), 80, 8},
        {"imageResizeStep", [](const P& p) { return double(p.imageResizeStep()); }, whole(far), whole(2), whole(8), 128,
         8},
    };
    // Counts the logged replacements for one setting. The prefix ends with the closing quote and
    // colon, so a key that merely starts with the same letters is not counted.
    const auto replacements = [](const char* key) {
        const QString prefix = QStringLiteral("Setting \"%1\": ").arg(QString::fromUtf8(key));
        // Pending events are handled before counting, so that entries still waiting in the event
        // loop are included.
        QCoreApplication::processEvents();
        qsizetype count = 0;
        for (const LogEntry& entry : LogStore::shared().entries())
            count += entry.message.startsWith(prefix) && entry.message.contains(QStringLiteral("lies outside"));
        return count;
    };
    // The defaults lie within their ranges: an empty file replaces nothing.
    LogStore::shared().clear();
    const auto defaults = make();
    for (const Case& c : cases) {
        EXPECT_EQ(replacements(c.key), 0) << c.key;
        EXPECT_TRUE(c.get(*defaults) >= c.minimum && c.get(*defaults) <= c.maximum) << c.key;
    }
    enum class Round { high, low, inside };
    for (const Round round : {Round::high, Round::low, Round::inside}) {
        // Clearing the log per round ties the counts below to the one load that follows.
        LogStore::shared().clear();
        // Each round overwrites the same keys, so nothing from the round before is left in them.
        for (const Case& c : cases)
            store->set(QString::fromUtf8(c.key), round == Round::high ? c.high : round == Round::low ? c.low : c.inside);
        const auto preferences = make();
        for (const Case& c : cases) {
            // Out-of-range values land on the nearer limit and not on the default: 1e308 for
            // bodyFontSize gives 32 and 0.5 gives 10, though its default is 14.
            const double expected = round == Round::high ? c.maximum
                : round == Round::low                    ? c.minimum
                                                         : c.inside.toDouble();
            EXPECT_EQ(c.get(*preferences), expected) << c.key << " in round " << int(round);
            // One log entry per replaced value, and none for a value taken as stored. A second
            // entry would mean that the setting was checked twice.
            EXPECT_EQ(replacements(c.key), round == Round::inside ? 0 : 1) << c.key << " in round " << int(round);
        }
    }
}

// An effective size is the base size plus the zoom, with 8 as the floor. One instance serves all
// cases, which works because each case sets all three sizes and the zoom again.
TEST_F(AppPreferencesTest, EffectiveSizesNeverGoBelowEight)
{
    const auto preferences = make();
    struct Case {
        double base;
        double zoom;
        double effective;
    };
    // 14 - 8 = 6 is raised to 8, while 14 + 20 = 34 passes, so the sum is not held to the font
    // size maximum of 32. The base 8.5 shows that fractions are kept. NaN fails any ordered
    // comparison, so the floor has to be written such that a failed comparison yields 8.
    for (const Case& c : std::vector<Case>{{14, -8, 8}, {14, 20, 34}, {-2, 0, 8}, {8.5, 0, 8.5}, {14, NAN, 8}}) {
        preferences->setBodyFontSize(c.base);
        preferences->setMonoFontSize(c.base);
        preferences->setTableFontSize(c.base);
        preferences->setZoomLevel(c.zoom);
        EXPECT_EQ(preferences->effectiveBodyFontSize(), c.effective) << c.base << " + " << c.zoom;
        EXPECT_EQ(preferences->effectiveMonoFontSize(), c.effective);
        EXPECT_EQ(preferences->effectiveTableFontSize(), c.effective);
    }
}

// Assigning the current value is not skipped: it writes the key and signals. This is how a default
// becomes an explicit entry in the store.
TEST_F(AppPreferencesTest, SameValueAssignmentStillWritesAndSignalsOnce)
{
    const auto preferences = make();
    QSignalSpy fontSpy(preferences.get(), &AppPreferences::bodyFontNameChanged);
    QSignalSpy changedSpy(preferences.get(), &AppPreferences::changed);
    QVariant storedWhenSignalled;
    // Captures the store's content at the moment of the signal, which proves the order: the value
    // is written first, so a listener that reads the store sees the new one.
    QObject::connect(preferences.get(), &AppPreferences::bodyFontNameChanged, preferences.get(),
                     [&] { storedWhenSignalled = store->object(QStringLiteral("bodyFontName")); });
    // The key must be absent at the start, or the value found later could be an older one.
    ASSERT_FALSE(store->object(QStringLiteral("bodyFontName")).isValid());

    preferences->setBodyFontName(preferences->bodyFontName());
    EXPECT_EQ(fontSpy.count(), 1);
    EXPECT_EQ(changedSpy.count(), 1);
    // The signal carries the value, so listeners need not call the getter.
    EXPECT_EQ(fontSpy.at(0).at(0).toString(), u"DejaVu Sans Mono");
    EXPECT_EQ(storedWhenSignalled, QVariant(QStringLiteral("DejaVu Sans Mono")));
}

TEST_F(AppPreferencesTest, JsonSettingsAreStoredAsCompactRecordData)
{
    const auto preferences = make();
    preferences->setFileTrees(otherTrees());
    const QVariant stored = store->object(QStringLiteral("fileTrees"));
    // The type is checked on its own because toByteArray() would also convert a text, and the
    // comparison below would then accept a setting stored as a string.
    ASSERT_EQ(stored.typeId(), QMetaType::QByteArray);
    // Pins the exact bytes: keys in alphabetical order, no spaces, the id in upper case without
    // braces. A change here alters the format that existing stores hold.
    EXPECT_EQ(stored.toByteArray(),
              QByteArray(R"([{"autoTrackNewFiles":true,"id":"6F1C2A9E-0B7D-4C55-9E1A-3D2F8B7C6A10","isActive":false,)"
                         R"("label":"Notes","rootPath":"/notes","slug":"slug-notes"}])"));
}

// No path and an empty path are different states: the first removes the key, the second stores an
// empty text.
TEST_F(AppPreferencesTest, NoHistoryRepositoryPathRemovesTheKey)
{
    const auto preferences = make();
    preferences->setNoteHistoryRepoPath(QStringLiteral("/history"));
    EXPECT_EQ(store->object(QStringLiteral("noteHistoryRepoPath")), QVariant(QStringLiteral("/history")));
    QSignalSpy spy(preferences.get(), &AppPreferences::noteHistoryRepoPathChanged);
    // Removing the value signals once, like any other assignment.
    preferences->setNoteHistoryRepoPath(std::nullopt);
    EXPECT_FALSE(store->object(QStringLiteral("noteHistoryRepoPath")).isValid());
    EXPECT_EQ(spy.count(), 1);
    // A null QString still fills the optional, so this stores an empty text and doesn't remove the
    // key.
    preferences->setNoteHistoryRepoPath(QString());
    EXPECT_EQ(store->object(QStringLiteral("noteHistoryRepoPath")), QVariant(QString()));
}

TEST_F(AppPreferencesTest, VaultPathMigratesIntoFileTreesAndStays)
{
    // A stored but empty tree list does not block the migration from vaultPath.
    setJson(QStringLiteral("fileTrees"), "[]");
    store->set(QStringLiteral("vaultPath"), QStringLiteral("/Users/me/Notes"));
    const QList<FileTreeConfig> trees = make()->fileTrees();
    ASSERT_EQ(trees.size(), 1);
    EXPECT_EQ(trees.first().rootPath, u"/Users/me/Notes");
    EXPECT_EQ(v(trees), store->object(QStringLiteral("fileTrees")));
    // The old key is still there on the second load, so this shows that a filled tree list stops
    // the migration from adding the same folder again.
    EXPECT_EQ(make()->fileTrees(), trees);
    EXPECT_EQ(store->object(QStringLiteral("vaultPath")), QVariant(QStringLiteral("/Users/me/Notes")));
}

TEST_F(AppPreferencesTest, TreesMissingSlugsAreWrittenBackWithThem)
{
    // The record has just an id and a path. The other fields may be absent without the tree being
    // dropped.
    setJson(QStringLiteral("fileTrees"), R"([{"id":"6F1C2A9E-0B7D-4C55-9E1A-3D2F8B7C6A10","rootPath":"/abc"}])");
    const auto preferences = make();
    ASSERT_EQ(preferences->fileTrees().size(), 1);
    // The slug made during loading must be saved at once, so that the stored one and the one in
    // use are the same.
    EXPECT_EQ(storedJson(QStringLiteral("fileTrees")).array().at(0).toObject().value(u"slug").toString(),
              preferences->fileTrees().first().slug);
}

TEST_F(AppPreferencesTest, LegacyKeysMigrateAndAreNeverRemoved)
{
    // The legacy maps are keyed by the workspace index as text, so "1" means index 1, the second
    // workspace.
    setJson(QStringLiteral("workspaceNames"), R"({"1":"Research"})");
    setJson(QStringLiteral("groupRootPaths"), R"({"1":"/Users/me/Notes"})");
    // The same folder as in groupRootPaths: workspace 1 can answer its root path because a tree
    // for that folder exists after loading.
    store->set(QStringLiteral("vaultPath"), QStringLiteral("/Users/me/Notes"));
    store->set(QStringLiteral("tabGroupVisibleCount"), QVariant::fromValue(qint64(2)));
    // Taken before loading, so the loop at the end covers exactly the legacy keys and not those
    // that the migration adds.
    const QStringList legacyKeys = store->keys();
    const auto preferences = make();
    EXPECT_EQ(preferences->workspaceName(1), u"Research");
    EXPECT_EQ(preferences->rootPath(1), u"/Users/me/Notes");
    EXPECT_EQ(preferences->tabGroupVisibleCount(), 2);
    for (const QString& key : legacyKeys)
        EXPECT_TRUE(store->object(key).isValid()) << key.toStdString();
}

// An empty list in the store counts as not yet migrated, and the full set of 20 is built.
TEST_F(AppPreferencesTest, EmptyStoredWorkspaceListIsMigratedAgain)
{
    setJson(QStringLiteral("workspaces"), "[]");
    EXPECT_EQ(make()->workspaces().size(), 20);
}

// As long as a code text colour has no key of its own, it takes its dark component from codeColor
// at each load. Assigning one of the two detaches that one alone.
TEST_F(AppPreferencesTest, CodeColourFollowsTheLegacyKeyUntilAssigned)
{
    setJson(QStringLiteral("codeColor"), R"({"r":0.5,"g":0.25,"b":0.75,"a":1})");
    const PaletteColor legacy = PaletteColor::rgba(0.5, 0.25, 0.75, 1);
    {
        const auto preferences = make();
        EXPECT_EQ(preferences->inlineCodeColor().dark, legacy);
        EXPECT_EQ(preferences->fenceCodeColor().dark, legacy);
        EXPECT_TRUE(preferences->fenceCodeColor().isEnabled);
        EXPECT_TRUE(preferences->fenceCodeColor().autoLight);
        // The backgrounds ignore the legacy text colour.
        EXPECT_EQ(preferences->inlineCodeBgColor(), AppPreferences::defaultInlineCodeBgColor());
        // Loading must not write the derived colour. If it did, the setting would count as
        // assigned and stop following codeColor.
        EXPECT_FALSE(store->object(QStringLiteral("inlineCodeColor")).isValid());
        preferences->setInlineCodeColor(otherColor(0.9));
    }
    // Changing the legacy colour between the loads separates the two settings: the assigned inline
    // colour stays, and the fence colour moves to the new red of 0.125.
    setJson(QStringLiteral("codeColor"), R"({"r":0.125,"g":0.25,"b":0.75,"a":1})");
    const auto reloaded = make();
    EXPECT_EQ(reloaded->inlineCodeColor(), otherColor(0.9));
    EXPECT_EQ(reloaded->fenceCodeColor().dark, PaletteColor::rgba(0.125, 0.25, 0.75, 1));
    EXPECT_TRUE(store->object(QStringLiteral("codeColor")).isValid());
}

// Runs only inside the child processes that the next test starts.
TEST(AppPreferencesDeveloperMode, ChildReportsItsMode)
{
    // The parent test sets this variable. In an ordinary run it is missing, and the test skips
    // itself.
    const QByteArray expected = qgetenv("MIREL_TEST_EXPECT_MODE");
    if (expected.isEmpty())
        GTEST_SKIP() << "runs as a child of OnlyExactlyOneSelectsDeveloperMode";
    const bool dev = expected == "dev";
    EXPECT_EQ(AppPreferences::isDev(), dev);
    EXPECT_EQ(AppPreferences::defaultSuiteName(), dev ? u"dev.kmarlo.tidewrack.dev" : u"dev.kmarlo.tidewrack");
    EXPECT_EQ(AppPreferences::defaultVaultFolderName(), dev ? u"MirelNotes-Dev" : u"MirelNotes");
    const AppPreferences preferences(MirelTest::settings(), QStringLiteral("developer.test"));
    // Developer mode replaces the workspace's palette colour with a fixed accent. Otherwise index
    // 3 with hover gives the hover shade of palette entry 3.
    const PaletteColor expectedColor =
        dev ? PaletteColor::rgba(1.0, 0.4, 0.35, 1) : AppPreferences::tabGroupColors()[3].hover;
    EXPECT_EQ(preferences.accentColor(3, true), expectedColor);
}

// Runs this same executable once per value, so that each mode is determined in a fresh process
// with MIREL_DEV set before it starts.
TEST(AppPreferencesDeveloperMode, OnlyExactlyOneSelectsDeveloperMode)
{
    struct Case {
        const char* value;
        const char* mode;
    };
    // The text must be exactly "1". It is neither trimmed nor parsed as a number, so " 1" and "01"
    // give the normal mode, as does an empty value.
    for (const Case& c : std::vector<Case>{{"1", "dev"}, {"true", "normal"}, {" 1", "normal"}, {"01", "normal"},
                                           {"", "normal"}}) {
        // Starts from the current environment and changes two variables, so the child keeps
        // whatever else it needs to run.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("MIREL_DEV"), QString::fromUtf8(c.value));
        environment.insert(QStringLiteral("MIREL_TEST_EXPECT_MODE"), QString::fromUtf8(c.mode));
        QProcess child;
        child.setProcessEnvironment(environment);
        // The filter must match the suite and test name above. If either is renamed, no test runs
        // in the child.
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=AppPreferencesDeveloperMode.ChildReportsItsMode")});
        // False means that the child could not start or did not finish within 60 seconds. The
        // assertion then ends the test, as there is no result to judge.
        ASSERT_TRUE(child.waitForFinished(60000));
        const QByteArray output = child.readAllStandardOutput();
        EXPECT_EQ(child.exitCode(), 0) << c.value << "\n" << output.toStdString();
        // The exit code alone isn't enough: googletest also exits with 0 when the test skips
        // itself or the filter matches nothing. This line demands that one test really passed.
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
    }
}
