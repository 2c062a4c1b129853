/*
 * Drives NavigatorRowBadge::of with hand-made rows and checks when a badge appears, what it says
 * and how it is coloured. The tests start from badgeRow, a tracked row with a known accent, and
 * change just the fields under test, so a difference in the result comes from those fields. The
 * first and third tests deal with the empty result, the others with label, flags and colours. The
 * secondary colour is passed in separately from the row and matters for the plain badge of an
 * unselected row.
 */
#include "MirelNotes/Navigator/NavigatorRow.h"
#include "MirelNotes/Navigator/NavigatorRowBadge.h"

#include <gtest/gtest.h>

namespace {

const QColor badgeAccent(200, 60, 30);
// Half transparent on purpose: a fill derived from it has to scale this alpha, not replace it.
const QColor badgeSecondary = QColor::fromRgbF(0, 0, 0, 0.5f);

QColor badgeAlpha(QColor colour, double alpha)
{
    colour.setAlphaF(static_cast<float>(alpha));
    return colour;
}

NavigatorRow badgeRow()
{
    NavigatorRow row;
    row.accentColor = badgeAccent;
    row.isTracked = true;
    return row;
}

TEST(NavigatorRowBadge, OnlyForTrackedNotesWhoseFileExists)
{
    NavigatorRow row = badgeRow();
    // A nonzero count gives the row something to show, so the missing badge below can be put down
    // to the missing file alone.
    row.diffCount = 2;
    EXPECT_TRUE(NavigatorRowBadge::of(row, badgeSecondary));
    row.fileExists = false;
    EXPECT_FALSE(NavigatorRowBadge::of(row, badgeSecondary)) << "a missing file has no badge";
    // Starting afresh brings the file back; otherwise the untracked case would pass because of the
    // missing file.
    row = badgeRow();
    row.isTracked = false;
    row.isNew = true;
    EXPECT_FALSE(NavigatorRowBadge::of(row, badgeSecondary));
}

TEST(NavigatorRowBadge, LabelHighlightAndSpinner)
{
    const struct {
        const char* what;
        bool isNew;
        bool changed;
        std::optional<int> count;
        bool scanning;
        const char* label;
        bool highlighted;
        bool spinner;
    } cases[] = {
        {"new wins over a count", true, false, 12, true, "new", true, false},
        {"new without a count while scanning", true, false, std::nullopt, true, "new", true, false},
        {"changed with a count", false, true, 12, false, "±12", true, false},
        {"unknown count while scanning", false, false, std::nullopt, true, "±", false, true},
        {"a count of one", false, false, 1, false, "±1", false, false},
    };
    for (const auto& c : cases) {
        NavigatorRow row = badgeRow();
        row.isNew = c.isNew;
        row.isChanged = c.changed;
        row.diffCount = c.count;
        row.diffScanActive = c.scanning;
        const auto badge = NavigatorRowBadge::of(row, badgeSecondary);
        // A fatal check, since the lines after it dereference the badge.
        ASSERT_TRUE(badge) << c.what;
        EXPECT_EQ(badge->label, QString::fromUtf8(c.label)) << c.what;
        EXPECT_EQ(badge->highlighted, c.highlighted) << c.what;
        EXPECT_EQ(badge->spinner, c.spinner) << c.what;
    }
}

// Nothing to tell is told by no badge: neither "±0" nor a bare "±" once no
// scan is coming to count.
TEST(NavigatorRowBadge, NoneForNoChangedLineOrNoCountToCome)
{
    const struct {
        const char* what;
        bool changed;
        std::optional<int> count;
        bool scanning;
    } cases[] = {
        {"a count of zero", false, 0, false},
        {"a count of zero while scanning", false, 0, true},
        {"a changed note counted zero", true, 0, false},
        {"unknown count, no scan", false, std::nullopt, false},
        {"changed, unknown count, no scan", true, std::nullopt, false},
    };
    for (const auto& c : cases) {
        NavigatorRow row = badgeRow();
        row.isChanged = c.changed;
        row.diffCount = c.count;
        row.diffScanActive = c.scanning;
        const auto badge = NavigatorRowBadge::of(row, badgeSecondary);
        EXPECT_FALSE(badge) << c.what << ": " << (badge ? badge->label.toStdString() : std::string());
    }
}

TEST(NavigatorRowBadge, ColoursBySelectionAndHighlight)
{
    const QColor white(Qt::white);
    // The plain unselected fill multiplies alphas: 0.5 from the secondary colour times 0.15 gives
    // 0.075, about 19 of 255. The white fill of a selected row starts opaque, so there 0.15 stands
    // by itself.
    const struct {
        bool selected;
        bool highlighted;
        QColor fill;
        QColor text;
    } cases[] = {
        {true, true, white, badgeAccent},
        {true, false, badgeAlpha(white, 0.15), badgeAlpha(white, 0.7)},
        {false, true, badgeAccent, white},
        {false, false, badgeAlpha(badgeSecondary, 0.5 * 0.15), badgeSecondary},
    };
    for (const auto& c : cases) {
        NavigatorRow row = badgeRow();
        row.isSelected = c.selected;
        row.isChanged = c.highlighted;
        // Without a count and without a scan there would be no badge to colour, whether or not the
        // note is changed.
        row.diffCount = 3;
        const auto badge = NavigatorRowBadge::of(row, badgeSecondary);
        ASSERT_TRUE(badge);
        // Comparing rgba() rounds the channels to 8 bits, so tiny floating-point differences in
        // alpha do not fail the test.
        EXPECT_EQ(badge->fill.rgba(), c.fill.rgba()) << c.selected << c.highlighted;
        EXPECT_EQ(badge->text.rgba(), c.text.rgba()) << c.selected << c.highlighted;
    }
}

} // namespace
