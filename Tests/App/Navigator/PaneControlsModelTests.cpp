#include "MirelNotes/Navigator/PaneControlsModel.h"
#include "MirelNotes/Platform/KeyNames.h"

#include <gtest/gtest.h>

namespace {

using PaneControlsModel::Tone;

TEST(PaneControlsModel, TheCloseButtonShowsOnlyBesideOtherTabsAndNamesItsChord)
{
    PaneControlsModel::State state;
    state.isOnly = true;
    EXPECT_FALSE(PaneControlsModel::controls(state).close);
    state.isOnly = false;
    const PaneControlsModel::Controls shown = PaneControlsModel::controls(state);
    EXPECT_TRUE(shown.close);
    // Control and Option with the W key: Super and Alt here.
    EXPECT_EQ(shown.closeHelp, QStringLiteral("Close tab (") + shortcutDisplayString(13, 0xC0000) + QLatin1Char(')'));
    EXPECT_TRUE(shown.closeHelp.startsWith(QStringLiteral("Close tab (Alt+Super+")));
}

TEST(PaneControlsModel, OpenInWindowShowsOnlyWithItsAction)
{
    PaneControlsModel::State state;
    EXPECT_FALSE(PaneControlsModel::controls(state).openInWindow);
    state.canOpenInWindow = true;
    EXPECT_TRUE(PaneControlsModel::controls(state).openInWindow);
}

TEST(PaneControlsModel, LineNumbersToggleSaysWhatAClickWillDo)
{
    PaneControlsModel::State state;
    EXPECT_EQ(PaneControlsModel::controls(state).lineNumbersHelp, QStringLiteral("Show line numbers"));
    EXPECT_EQ(PaneControlsModel::controls(state).lineNumbersTone, Tone::dim);
    state.showLineNumbers = true;
    EXPECT_EQ(PaneControlsModel::controls(state).lineNumbersHelp, QStringLiteral("Hide line numbers"));
    EXPECT_EQ(PaneControlsModel::controls(state).lineNumbersTone, Tone::accent);
}

struct DiffGroupCase {
    bool tracked;
    bool markers;
    GutterMarks marks;
    bool group;
    std::optional<qint64> count;
    Tone tone;
    bool steps;
};

TEST(PaneControlsModel, TheChangeGroupFollowsTrackingAndMarks)
{
    GutterMarks mixed;
    mixed.insert(2, GutterMark::added());
    mixed.insert(5, GutterMark::changed());
    mixed.insert(9, GutterMark::deleted({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    const DiffGroupCase cases[] = {
        // An untracked note shows no group, whatever its marks.
        {false, true, mixed, false, std::nullopt, Tone::dim, false},
        // Tracked without marks: the toggle without a count, no steps.
        {true, false, {}, true, std::nullopt, Tone::dim, false},
        // A deletion counts its lines; marks on turn the toggle red.
        {true, true, mixed, true, 5, Tone::red, true},
        {true, false, mixed, true, 5, Tone::dim, true},
    };
    for (const DiffGroupCase& c : cases) {
        PaneControlsModel::State state;
        state.isTracked = c.tracked;
        state.showDiffMarkers = c.markers;
        state.marks = &c.marks;
        const PaneControlsModel::Controls shown = PaneControlsModel::controls(state);
        EXPECT_EQ(shown.diffGroup, c.group);
        EXPECT_EQ(shown.marksCount, c.count);
        if (c.group) {
            EXPECT_EQ(shown.marksTone, c.tone);
        }
        EXPECT_EQ(shown.changeSteps, c.steps);
    }
}

TEST(PaneControlsModel, TheModePickerOffersThreeModesInOrder)
{
    const std::span<const PaneControlsModel::ModeChoice> choices = PaneControlsModel::modeChoices();
    ASSERT_EQ(choices.size(), 3u);
    EXPECT_EQ(choices[0].title, QStringLiteral("Preview"));
    EXPECT_EQ(choices[0].help, QStringLiteral("WYSIWYG preview"));
    EXPECT_EQ(choices[0].symbol, QStringLiteral("doc.richtext"));
    EXPECT_EQ(choices[1].mode, PreviewMode::raw);
    EXPECT_EQ(choices[1].help, QStringLiteral("Raw markdown"));
    EXPECT_EQ(choices[2].mode, PreviewMode::diff);
    EXPECT_EQ(choices[2].help, QStringLiteral("Show changes"));
    EXPECT_EQ(choices[2].symbol, QStringLiteral("plusminus"));
    EXPECT_EQ(PaneControlsModel::modeTone(PreviewMode::raw, PreviewMode::raw), Tone::foreground);
    EXPECT_EQ(PaneControlsModel::modeTone(PreviewMode::raw, PreviewMode::diff), Tone::dim);
}

TEST(PaneControlsModel, OneKindTintsThePillAndEveryKindGetsABar)
{
    using K = DiffMarkKind;
    EXPECT_EQ(PaneControlsModel::pillTint({K::changed}), QColor::fromRgbF(0.95f, 0.65f, 0.1f));
    EXPECT_EQ(PaneControlsModel::pillTint({K::added, K::deleted}), std::nullopt);
    EXPECT_EQ(PaneControlsModel::pillTint({}), std::nullopt);
    EXPECT_EQ(PaneControlsModel::pillBars({K::added, K::changed, K::deleted}),
              (QList<QColor>{QColor::fromRgbF(0.2f, 0.78f, 0.44f), QColor::fromRgbF(0.95f, 0.65f, 0.1f),
                             QColor::fromRgbF(0.85f, 0.15f, 0.15f)}));
}

} // namespace
