/*
 * Checks the text key that previewRenderID() makes from the preferences: 21 values joined by '|',
 * seventeen plain ones and then four colours as JSON. One test pins the values and their order for
 * default settings. Two tables of edits then drive the opposite cases: a setting in the key
 * changes its own value alone, and a setting outside it changes nothing. The remaining tests look
 * at the fields inside a colour and at how sizes are written. The first table must stay in the
 * key's order, because its index is taken as the index of the value.
 */
#include "MirelNotes/Preferences/PreviewRenderID.h"

#include "Core/Settings/AppPreferencesFixture.h"

#include <QJsonDocument>
#include <QSignalSpy>

#include <functional>

#include <gtest/gtest.h>

namespace {

using RenderIDEdit = std::function<void(AppPreferences&)>;

AdaptiveColor renderIDEditedColor(AdaptiveColor color)
{
    color.dark.r = color.dark.r > 0.5 ? 0.1 : 0.9;
    return color;
}

// One change of each setting in the key, in the key's order.
const RenderIDEdit renderIDKeyEdits[] = {
    [](AppPreferences& p) { p.setTheme(Theme::nord); },
    [](AppPreferences& p) { p.setUseSystemCheckbox(true); },
    [](AppPreferences& p) { p.setCheckboxStyle(CheckboxStyle::circleDot); },
    [](AppPreferences& p) { p.setCheckboxColorMode(CheckboxColorMode::inverse); },
    [](AppPreferences& p) { p.setEditorMargin(24); },
    [](AppPreferences& p) { p.setBodyFontName(QStringLiteral("DejaVu Serif")); },
    [](AppPreferences& p) { p.setBodyFontSize(14.5); },
    [](AppPreferences& p) { p.setMonoFontName(QStringLiteral("DejaVu Serif")); },
    [](AppPreferences& p) { p.setMonoFontSize(12); },
    [](AppPreferences& p) { p.setHeadingFontName(QStringLiteral("DejaVu Serif")); },
    [](AppPreferences& p) { p.setTableFontName(QStringLiteral("DejaVu Sans")); },
    [](AppPreferences& p) { p.setTableFontSize(15); },
    [](AppPreferences& p) { p.setShowTableRowLines(false); },
    [](AppPreferences& p) { p.setShowTableColumnLines(false); },
    [](AppPreferences& p) { p.setTableStripedRows(true); },
    [](AppPreferences& p) { p.setCodeBlockSoftWrap(true); },
    [](AppPreferences& p) { p.setCodeBlockShowLangHeader(false); },
    [](AppPreferences& p) { p.setInlineCodeColor(renderIDEditedColor(p.inlineCodeColor())); },
    [](AppPreferences& p) { p.setInlineCodeBgColor(renderIDEditedColor(p.inlineCodeBgColor())); },
    [](AppPreferences& p) { p.setFenceCodeColor(renderIDEditedColor(p.fenceCodeColor())); },
    [](AppPreferences& p) { p.setFenceCodeBgColor(renderIDEditedColor(p.fenceCodeBgColor())); },
};

// Settings the sample's styling does not read.
const RenderIDEdit renderIDOutsideEdits[] = {
    [](AppPreferences& p) { p.setParentCheckboxTracking(true); },
    [](AppPreferences& p) { p.setLineNumbersInRaw(true); },
    [](AppPreferences& p) { p.setLineNumbersInEdit(true); },
    [](AppPreferences& p) { p.setLineNumbersInReadOnly(true); },
    [](AppPreferences& p) { p.setShowWhitespaceInRaw(true); },
    [](AppPreferences& p) { p.setShowWhitespaceInEdit(true); },
    [](AppPreferences& p) { p.setShowWhitespaceInReadOnly(true); },
    [](AppPreferences& p) { p.setAutoContinueLists(false); },
    [](AppPreferences& p) { p.setAutoContinueCheckboxLists(false); },
    [](AppPreferences& p) { p.setAutoContinueCheckboxes(false); },
    [](AppPreferences& p) { p.setAutoContinueBlockquotes(false); },
    [](AppPreferences& p) { p.setCodeBlockMaxWidth(80); },
    [](AppPreferences& p) { p.setCodeBlockLineHeight(1.5); },
    [](AppPreferences& p) { p.setCodeColorScope(CodeColorScope::all); },
    [](AppPreferences& p) { p.setAttachmentFolder(QStringLiteral("assets")); },
    [](AppPreferences& p) { p.setImageResizeStep(32); },
    [](AppPreferences& p) { p.setMultiImageDropMode(MultiImageDropMode::sameLine); },
    [](AppPreferences& p) { p.setAnimateGifs(false); },
    [](AppPreferences& p) { p.setTableAutoFormat(TableAutoFormat::never); },
    [](AppPreferences& p) { p.setPreviewBackend(PreviewBackend::virtualText); },
    [](AppPreferences& p) { p.setEscToClose(true); },
    [](AppPreferences& p) { p.setNewNoteNaming(NewNoteNaming::timestamp); },
};

// Adds nothing to the base, which supplies make() and the suite; it gives these tests a name of
// their own.
class PreviewRenderIDTest : public AppPreferencesFixture {};

TEST_F(PreviewRenderIDTest, DefaultsGiveTwentyOneValuesInOrder)
{
    const auto prefs = make();
    const QStringList values = previewRenderID(*prefs).split(QLatin1Char('|'));
    ASSERT_EQ(values.size(), 21);
    const QStringList plain{"dark", "false", "roundedCheckmark", "bodyText", "20", "DejaVu Sans Mono", "14.0",
                            "DejaVu Sans Mono", "13.0", "DejaVu Sans", "DejaVu Sans Mono", "13.0", "true", "true", "false", "false",
                            "true"};
    EXPECT_EQ(values.mid(0, 17), plain);
    const AdaptiveColor defaults[] = {AppPreferences::defaultInlineCodeColor(), AppPreferences::defaultInlineCodeBgColor(),
                                      AppPreferences::defaultFenceCodeColor(), AppPreferences::defaultFenceCodeBgColor()};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // The colours follow the seventeen plain values, at 17 to 20. They are compared after
        // parsing, so the order of the fields inside the JSON does not matter.
        const QJsonDocument json = QJsonDocument::fromJson(values.at(17 + i).toUtf8());
        ASSERT_TRUE(json.isObject());
        EXPECT_EQ(AdaptiveColor::fromJson(json.object()), defaults[i]);
    }
}

TEST_F(PreviewRenderIDTest, EachSettingOfTheKeyChangesItsOwnValueOnly)
{
    // Ties the table to the key: a value added to the key needs an edit here, at the same
    // position.
    ASSERT_EQ(std::size(renderIDKeyEdits), 21u);
    for (size_t i = 0; i < std::size(renderIDKeyEdits); ++i) {
        SCOPED_TRACE(i);
        // Each round starts from the defaults again. Without this the previous edit would still be
        // stored when make() reads the suite.
        MirelTest::emptiedSuite(suite);
        const auto prefs = make();
        const QStringList before = previewRenderID(*prefs).split(QLatin1Char('|'));
        renderIDKeyEdits[i](*prefs);
        const QStringList after = previewRenderID(*prefs).split(QLatin1Char('|'));
        ASSERT_EQ(after.size(), 21);
        // Demands a difference at position i and equality elsewhere. Edit 4 sets the margin from
        // 20 to 24, so value 4 must differ and the other twenty must not. It follows that an edit
        // has to pick something other than the default.
        for (qsizetype v = 0; v < 21; ++v)
            EXPECT_EQ(before.at(v) != after.at(v), v == qsizetype(i)) << "value " << v;
    }
}

TEST_F(PreviewRenderIDTest, SettingsOutsideTheKeyLeaveItAsItIs)
{
    const auto prefs = make();
    // Taken once for the whole loop. The edits pile up on the same object, and the key has to
    // withstand all of them together.
    const QString before = previewRenderID(*prefs);
    for (size_t i = 0; i < std::size(renderIDOutsideEdits); ++i) {
        SCOPED_TRACE(i);
        // Set up before the edit so that it catches the signal. An edit that repeats the current
        // value would leave the key alone for the wrong reason, and the count of one rules that
        // out.
        const QSignalSpy writes(prefs.get(), &AppPreferences::changed);
        renderIDOutsideEdits[i](*prefs);
        EXPECT_EQ(writes.count(), 1) << "the edit is a real write";
        EXPECT_EQ(previewRenderID(*prefs), before);
    }
}

TEST_F(PreviewRenderIDTest, EveryFieldOfAColourChangesTheKey)
{
    // The first edit adds just 1e-9, so a key that rounded its colours to, say, six decimals would
    // miss it. The others flip a value and therefore differ from any starting point.
    const std::function<void(AdaptiveColor&)> fieldEdits[] = {
        [](AdaptiveColor& c) { c.dark.g += 1e-9; },
        [](AdaptiveColor& c) { c.light.a = c.light.a > 0.5 ? 0.25 : 0.75; },
        [](AdaptiveColor& c) { c.autoLight = !c.autoLight; },
        [](AdaptiveColor& c) { c.isEnabled = !c.isEnabled; },
        [](AdaptiveColor& c) {
            c.role = c.role == ColorRole::foreground ? ColorRole::background : ColorRole::foreground;
        },
    };
    const auto prefs = make();
    for (size_t i = 0; i < std::size(fieldEdits); ++i) {
        SCOPED_TRACE(i);
        // Read anew in each round, because the earlier edits stay in the stored colour.
        const QString before = previewRenderID(*prefs);
        AdaptiveColor color = prefs->fenceCodeBgColor();
        fieldEdits[i](color);
        prefs->setFenceCodeBgColor(color);
        EXPECT_NE(previewRenderID(*prefs), before);
    }
}

TEST_F(PreviewRenderIDTest, SizesUseTheShortestDecimalText)
{
    const auto prefs = make();
    const struct {
        double size;
        const char* text;
    } sizes[] = {{14, "14.0"}, {14.5, "14.5"}, {0.1, "0.1"}, {-3, "-3.0"}, {1e20, "1.0e+20"}};
    // The text is the shortest that reads back as the same double, with at least one decimal: 14
    // gives 14.0, 0.1 stays 0.1, and 1e20 switches to an exponent as 1.0e+20. The -3 also shows
    // that the setter stores a negative size unclamped.
    for (const auto& c : sizes) {
        SCOPED_TRACE(c.text);
        prefs->setBodyFontSize(c.size);
        // Value 6 is the body font size, as in the list of defaults above.
        EXPECT_EQ(previewRenderID(*prefs).split(QLatin1Char('|')).at(6), QLatin1String(c.text));
    }
}

} // namespace
