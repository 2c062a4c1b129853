/*
 * Clicks a colour tile bound to the dark inline-code colour, then drives the picker in its popover
 * with mouse and key events and compares what the picker shows with what reaches the preferences.
 * The fixture stores `start` before it builds the tile, so a test that wants another colour stores
 * it before calling `open()`. Opening itself writes the colour once. A write counter made before
 * `open()` therefore includes that write, and one made after it sees just the edits under test.
 */
#include "MirelNotes/Preferences/ColorTileButton.h"

#include "PreferencesControlsFixture.h"

#include "MirelNotes/Preferences/GradientSlider.h"
#include "MirelNotes/Preferences/HSBColorPicker.h"
#include "MirelNotes/Preferences/LabeledSlider.h"
#include "MirelNotes/Ui/PopoverPanel.h"
#include "MirelNotesCore/Settings/ColorHexText.h"
#include "MirelNotesCore/Settings/ColorHsv.h"
#include "Support/TestEnvironment.h"

#include <QLineEdit>
#include <QPointer>

#include <gtest/gtest.h>

#include <limits>
#include <ostream>

// Stands outside the unnamed namespace because googletest finds it by argument-dependent lookup,
// in the namespace of the colour type. Without it a failed comparison would print raw bytes.
static void PrintTo(const PaletteColor& c, std::ostream* os)
{
    *os << "rgba(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

namespace {

// Allows 1e-9 per channel, because a colour that went through hue, saturation and brightness comes
// back with rounding errors. A NaN channel fails too, since no comparison with NaN holds.
void expectNear(const PaletteColor& actual, const PaletteColor& expected)
{
    EXPECT_NEAR(actual.r, expected.r, 1e-9);
    EXPECT_NEAR(actual.g, expected.g, 1e-9);
    EXPECT_NEAR(actual.b, expected.b, 1e-9);
    EXPECT_NEAR(actual.a, expected.a, 1e-9);
}

class ColorTileButtonTest : public PreferencesControlsTest {
protected:
    void SetUp() override
    {
        PreferencesControlsTest::SetUp();
        setInlineDark(start);
        tile = &place(new ColorTileButton(inlineCodeDark(), 18));
    }

    // Call this with the popover closed, since a click on the tile with its picker open closes it.
    // The checks are EXPECT and not ASSERT because googletest's ASSERT macros need a function that
    // returns void. The returned reference belongs to this opening and doesn't outlast it.
    HSBColorPicker& open()
    {
        tile->click();
        EXPECT_TRUE(tile->showPicker());
        EXPECT_NE(tile->popover(), nullptr);
        // Mouse events and grabs that follow need a window that is really on screen.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(tile->popover()));
        return *tile->picker();
    }

    // The point is relative to the popover, so (-30, -30) lies above and to the left of its
    // corner. The press is sent to the popover itself, the way an open popup that grabs the mouse
    // receives clicks made elsewhere.
    void pressOutside()
    {
        QTest::mousePress(tile->popover(), Qt::LeftButton, {}, QPoint(-30, -30));
        QCoreApplication::processEvents();
    }

    // Selecting the old text first makes the first key replace it. The keys arrive one by one, so
    // the field also passes through each shorter prefix, and no Return is sent here.
    void typeHex(HSBColorPicker& picker, const QString& text)
    {
        picker.hexField().selectAll();
        QTest::keyClicks(&picker.hexField(), text);
    }

    // `xs` must not be empty. The first position is the press, each later one is a move, and the
    // release repeats the last, so n positions make one press and n - 1 moves. One position alone
    // is a plain click.
    void drag(GradientSlider& slider, const QList<int>& xs)
    {
        QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(xs.first(), 8));
        for (const int x : xs.mid(1)) {
            // A move has no button that changed, but it carries the left button as held, which
            // makes it part of a drag.
            QMouseEvent move(QEvent::MouseMove, QPointF(x, 8), slider.mapToGlobal(QPointF(x, 8)), Qt::NoButton,
                             Qt::LeftButton, {});
            QCoreApplication::sendEvent(&slider, &move);
        }
        QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(xs.last(), 8));
    }

    // All channels differ, so a swapped pair would show. As hue, saturation and brightness it is
    // about 0.292, 0.667 and 0.6.
    const PaletteColor start = PaletteColor::rgba(0.3, 0.6, 0.2, 0.8);
    ColorTileButton* tile = nullptr;
};

// The second round proves that a close by an outside click leaves the tile ready to open again,
// and that the first round trip didn't shift the stored colour.
TEST_F(ColorTileButtonTest, TheTileOpensADarkPickerThatWritesTheColourOnceAndClosesOnAClickOutside)
{
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening);
        // Made before `open()`, so the write that opening causes is the one counted.
        InlineColorWrites writes(*prefs);
        HSBColorPicker& picker = open();
        EXPECT_EQ(writes.count(), 1);
        const PaletteColor stored = prefs->inlineCodeColor().dark;
        expectNear(stored, start);
        expectNear(ColorHsv{picker.hue(), picker.saturation(), picker.brightness()}.toColor(picker.alpha()), stored);
        EXPECT_EQ(picker.hexField().text(), ColorHexText::hexString(stored));
        EXPECT_EQ(tile->popover()->palette().color(QPalette::Window), appearancePalette(true).color(QPalette::Window));
        // Below the tile.
        EXPECT_GT(tile->popover()->geometry().top(), tile->mapToGlobal(QPoint(0, 0)).y());

        // Closing may delete the popover, so a guarded pointer is kept, and the check below
        // accepts either a deleted or a hidden panel.
        QPointer<PopoverPanel> popover = tile->popover();
        pressOutside();
        EXPECT_FALSE(tile->showPicker());
        EXPECT_FALSE(popover && popover->isVisible());
        EXPECT_EQ(writes.count(), 1);
    }
}

TEST_F(ColorTileButtonTest, EachOpeningBuildsANewPickerAndASecondClickCloses)
{
    QPointer<HSBColorPicker> first = &open();
    tile->click();
    EXPECT_FALSE(tile->showPicker());
    // Runs pending `deleteLater` calls now, as no event loop is running that would get to them
    // before the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    HSBColorPicker& second = open();
    EXPECT_NE(&second, first.data());
    tile->popover()->close();
}

// Black has no hue or saturation of its own, and both read as 0.
TEST_F(ColorTileButtonTest, OpaqueBlackOpensAtZeroWithAVisibleSaturationTrack)
{
    setInlineDark(PaletteColor::rgba(0, 0, 0, 1));
    HSBColorPicker& picker = open();
    EXPECT_EQ(picker.hue(), 0);
    EXPECT_EQ(picker.saturation(), 0);
    EXPECT_EQ(picker.brightness(), 0);
    EXPECT_EQ(picker.alpha(), 1);
    EXPECT_EQ(picker.hexField().text(), QStringLiteral("#000000FF"));
    // Row 1 is saturation. Its track is drawn at brightness 0.15 here, because at the true
    // brightness of 0 both ends would be the same black and the track would show nothing.
    const QList<PaletteColor> track = picker.row(1).slider().gradient();
    ASSERT_EQ(track.size(), 2);
    expectNear(track.at(0), PaletteColor::rgba(0.15, 0.15, 0.15, 1));
    expectNear(track.at(1), PaletteColor::rgba(0.15, 0, 0, 1));
    EXPECT_TRUE(tile->popover()->grab().save(MirelTest::screenshotPath(QStringLiteral("ColorPicker-black-offscreen"))));
}

// The three texts fail for different reasons: too few digits, a doubled hash, and spaces between
// the digits. Return leaves the bad text standing for the user to correct.
TEST_F(ColorTileButtonTest, InvalidTextTurnsRedAndReturnWritesNothing)
{
    HSBColorPicker& picker = open();
    const QColor normal = picker.hexField().palette().color(QPalette::Text);
    const QString shown = picker.hexField().text();
    for (const QString& text : {QStringLiteral("#FFF"), QStringLiteral("##FF8800"), QStringLiteral("#FF 88 00")}) {
        SCOPED_TRACE(text.toStdString());
        InlineColorWrites writes(*prefs);
        typeHex(picker, text);
        EXPECT_FALSE(picker.hexValid());
        const QColor red = picker.hexField().palette().color(QPalette::Text);
        EXPECT_NE(red, normal);
        // Bounds instead of an exact value, so the shade of red may change as long as it stays
        // clearly red.
        EXPECT_GT(red.redF(), 0.8);
        EXPECT_LT(red.greenF(), 0.4);
        QTest::keyClick(&picker.hexField(), Qt::Key_Return);
        EXPECT_EQ(writes.count(), 0);
        EXPECT_EQ(picker.hexField().text(), text);
    }
    EXPECT_TRUE(tile->popover()->grab().save(MirelTest::screenshotPath(QStringLiteral("ColorPicker-invalid-offscreen"))));
    // Typing the original text back proves that the red goes away with the error, without a
    // Return.
    typeHex(picker, shown);
    EXPECT_TRUE(picker.hexValid());
    EXPECT_EQ(picker.hexField().palette().color(QPalette::Text), normal);
}

TEST_F(ColorTileButtonTest, ReturnOnValidTextWritesItThenTheReloadedColour)
{
    struct Row {
        QString text;
        PaletteColor expected;
        QString shown;
    };
    // The first row lacks the hash and the alpha digits, so alpha becomes 1; 0x88 is 136, hence
    // 136 / 255. The second has blanks around it, and its last pair 0x40 gives alpha 64 / 255. The
    // field then shows both in upper case with eight digits.
    const QList<Row> rows{
        {QStringLiteral("ff8800"), PaletteColor::rgba(1, 136 / 255.0, 0, 1), QStringLiteral("#FF8800FF")},
        {QStringLiteral(" \t#10203040\t "), PaletteColor::rgba(16 / 255.0, 32 / 255.0, 48 / 255.0, 64 / 255.0),
         QStringLiteral("#10203040")},
    };
    HSBColorPicker& picker = open();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        InlineColorWrites writes(*prefs);
        typeHex(picker, row.text);
        EXPECT_TRUE(picker.hexValid());
        QTest::keyClick(&picker.hexField(), Qt::Key_Return);
        ASSERT_EQ(writes.count(), 2); // the parsed colour, then its round trip through the sliders
        // The first write is the parsed colour and matches exactly. The second has been through
        // the sliders, so the stored result is compared with a tolerance.
        EXPECT_EQ(writes.values().at(0).dark, row.expected);
        expectNear(prefs->inlineCodeColor().dark, row.expected);
        const ColorHsv hsv = ColorHsv::fromColor(row.expected);
        EXPECT_NEAR(picker.hue(), hsv.hue, 1e-12);
        EXPECT_NEAR(picker.saturation(), hsv.saturation, 1e-12);
        EXPECT_NEAR(picker.brightness(), hsv.brightness, 1e-12);
        EXPECT_EQ(picker.hexField().text(), row.shown);
    }
}

TEST_F(ColorTileButtonTest, ASliderDragWritesAtEveryMoveAndTheAlphaTrackKeepsTheColour)
{
    HSBColorPicker& picker = open();
    GradientSlider& hue = picker.row(0).slider();
    const int w = hue.width();
    InlineColorWrites writes(*prefs);
    // Four positions give four writes: the press and three moves. The release adds none.
    drag(hue, {2, w / 4, w / 2, w - 2});
    EXPECT_EQ(writes.count(), 4);
    // The slider keeps 1 at its right end, although a stored colour can't tell hue 1 from hue 0.
    EXPECT_EQ(picker.hue(), 1);
    // The track starts 5 pixels in and is w - 10 long, so x gives (x - 5) / (w - 10), held to
    // 0..1. With w = 210, w / 4 is 52 and gives 47 / 200 = 0.235, while x = 2 falls before the
    // track and gives 0.
    const QList<double> hues{0, (w / 4 - 5.0) / (w - 10), (w / 2 - 5.0) / (w - 10), 1};
    for (int i = 0; i < writes.count(); ++i) {
        const PaletteColor written = writes.values().at(size_t(i)).dark;
        EXPECT_NEAR(ColorHsv::fromColor(written).hue, hues.at(i) == 1 ? 0 : hues.at(i), 1e-9) << i;
    }
    EXPECT_EQ(picker.hexField().text(), ColorHexText::hexString(prefs->inlineCodeColor().dark));

    GradientSlider& alpha = picker.row(3).slider();
    drag(alpha, {alpha.width() / 2, 0});
    const PaletteColor clear = prefs->inlineCodeColor().dark;
    EXPECT_EQ(clear.a, 0);
    // With alpha at 0 the track still runs from clear to opaque in the current colour, so the user
    // can see what raising it brings back.
    const QList<PaletteColor> track = alpha.gradient();
    EXPECT_EQ(track, (QList<PaletteColor>{PaletteColor::rgba(clear.r, clear.g, clear.b, 0),
                                           PaletteColor::rgba(clear.r, clear.g, clear.b, 1)}));
    // The tile shows the window through its clear face.
    const QImage shot = host->grab().toImage();
    // Pixel (2, 2) is the bare host background, so equal pixels mean the tile painted nothing
    // opaque at its centre.
    EXPECT_EQ(shot.pixelColor(tile->geometry().center()), shot.pixelColor(2, 2));
}

// The sliders and the hex field hold the picker's own state, while the swatch and the alpha track
// are drawn from the stored colour.
TEST_F(ColorTileButtonTest, AChangeElsewhereMovesTheSwatchAndAlphaTrackButNotTheSliders)
{
    HSBColorPicker& picker = open();
    const double hue = picker.hue();
    const QString text = picker.hexField().text();
    const PaletteColor elsewhere = PaletteColor::rgba(0.9, 0.1, 0.1, 0.5);
    setInlineDark(elsewhere);
    EXPECT_EQ(picker.hue(), hue);
    EXPECT_EQ(picker.hexField().text(), text);
    EXPECT_EQ(picker.row(3).slider().gradient().at(1), PaletteColor::rgba(0.9, 0.1, 0.1, 1));
    const QImage shot = picker.grab().toImage();
    const QColor swatch = shot.pixelColor(picker.swatchRect().center());
    // Over a grey ground, half of (0.9 - 0.1) * 255 leaves red about 102 above green, well over
    // the margin of 40. The starting colour has more green than red and would fail.
    EXPECT_GT(swatch.red(), swatch.green() + 40);

    // The next slider change writes from the picker's own state.
    InlineColorWrites writes(*prefs);
    // A single press past the right end of the track gives brightness 1 in one write. The hue
    // written is the one from opening, not that of `elsewhere`.
    drag(picker.row(2).slider(), {picker.row(2).slider().width() - 1});
    ASSERT_EQ(writes.count(), 1);
    const ColorHsv written = ColorHsv::fromColor(prefs->inlineCodeColor().dark);
    EXPECT_NEAR(written.hue, hue, 1e-9);
    EXPECT_EQ(written.brightness, 1);
}

// NaN and -0.5 become 0, while 1.5 and 2 become 1, which makes #00FF00FF. The write on opening
// puts this clamped colour in the preferences in place of the stray one.
TEST_F(ColorTileButtonTest, AStoredColourOutOfRangeOpensClampedWithoutACrash)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    setInlineDark(PaletteColor::rgba(nan, 1.5, -0.5, 2));
    HSBColorPicker& picker = open();
    EXPECT_EQ(picker.hexField().text(), QStringLiteral("#00FF00FF"));
    expectNear(prefs->inlineCodeColor().dark, PaletteColor::rgba(0, 1, 0, 1));
    tile->grab();
}

} // namespace
