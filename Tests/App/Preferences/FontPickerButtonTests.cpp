/*
 * Exercises the font picker from the click on its button to the name written in the preferences.
 * The button reads and writes its setting through a binding, asks a supplied function for the
 * families, and opens a pop-up whose filter field narrows a list model. Most behaviour is tested
 * on a fixed list of invented and real names; the tests about defaults, foundry tags and symbol
 * fonts use the machine's own database. A pop-up reference is good only until the pop-up closes,
 * so tests open it again after a choice or a dismissal.
 */
#include "MirelNotes/Preferences/FontPickerButton.h"

#include "PreferencesControlsFixture.h"

#include "MirelNotes/Preferences/FontFamilyDelegate.h"
#include "MirelNotes/Preferences/FontPickerPopover.h"
#include "MirelNotes/Renderer/RenderPalette.h"
#include "Support/TestEnvironment.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

// A fixed list: the real families differ from machine to machine.
QStringList fixedFamilies()
{
    // Six names for the filter and odd-letter cases come first, so "Family 000" is at row 6.
    QStringList families{QStringLiteral("DejaVu Sans"), QStringLiteral("SF Mono"), QStringLiteral("SFMono Nerd"),
                         QStringLiteral("sf pro"), QStringLiteral("\U0001F600 Emoji Face"),
                         QStringLiteral("\u05D3\u05D5\u05D3 Serif")};
    // Numbers are padded to three digits, so 7 gives "Family 007". The 200 rows make the list much
    // longer than the pop-up, which the scrolling and font cache checks depend on.
    for (int i = 0; i < 200; ++i)
        families.append(QStringLiteral("Family %1").arg(i, 3, 10, QLatin1Char('0')));
    return families;
}

class FontPickerButtonTest : public PreferencesControlsTest {
protected:
    void SetUp() override
    {
        PreferencesControlsTest::SetUp();
        // "Family 120" is at row 126 of 206, far enough from both ends for the list to centre it.
        prefs->setBodyFontName(QStringLiteral("Family 120"));
        // The function reads the member each time it is called, so a test can add a family while
        // the pop-up is open.
        button = &place(new FontPickerButton(bodyFontName(), [this] { return families; }));
    }

    ValueBinding<QString> bodyFontName() const
    {
        // Joins getter, setter and change signal, so the button can follow changes made elsewhere
        // as well as write its own.
        return bindSetting(*prefs, &AppPreferences::bodyFontName, &AppPreferences::setBodyFontName,
                           &AppPreferences::bodyFontNameChanged);
    }

    FontPickerPopover& open()
    {
        // Opens by a real click and returns once the window is exposed, so that rows have been
        // laid out. The checks are EXPECT because a fatal assertion cannot be used in a function
        // that returns a value.
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(button->showPopover());
        FontPickerPopover* popover = button->popover();
        EXPECT_NE(popover, nullptr);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(popover->window()));
        return *popover;
    }

    static QStringList rows(const FontPickerPopover& popover) { return popover.model().families(); }

    // How far the row's centre sits from the list's middle, in rows.
    static double rowsFromMiddle(FontPickerPopover& popover, const QString& family)
    {
        // The row's rectangle is in viewport coordinates, so it compares directly with half the
        // viewport's height. With a viewport of 280 and a 20 pixel row centred at 150, the result
        // is |150 - 140| / 20 = 0.5.
        const QRect row = popover.list().visualRect(popover.model().indexOf(family));
        return std::abs(row.center().y() - popover.list().viewport()->height() / 2.0) / row.height();
    }

    QStringList families = fixedFamilies();
    FontPickerButton* button = nullptr;
};

TEST_F(FontPickerButtonTest, OpensBelowWithTheWholeListCentredOnTheCurrentFamily)
{
    FontPickerPopover& popover = open();
    EXPECT_EQ(popover.size(), QSize(260, 320));
    EXPECT_EQ(popover.filterField().placeholderText(), QStringLiteral("Filter fonts\u2026"));
    EXPECT_TRUE(popover.filterField().text().isEmpty());
    EXPECT_EQ(rows(popover), families);
    // One row of slack allows for a list that scrolls by whole rows or has an uneven height.
    EXPECT_LE(rowsFromMiddle(popover, QStringLiteral("Family 120")), 1.0);
    EXPECT_GT(popover.window()->geometry().top(), button->mapToGlobal(QPoint(0, 0)).y());
    EXPECT_TRUE(popover.window()->grab().save(MirelTest::screenshotPath(QStringLiteral("FontPicker-open-offscreen"))));
    EXPECT_TRUE(host->grab().save(MirelTest::screenshotPath(QStringLiteral("FontPicker-button-offscreen"))));
    // Only the rows on screen were drawn, each family's font made once.
    EXPECT_GT(popover.delegate().cachedFonts(), 0);
    // The list holds 206 families, so making a font for each of them on opening would break this
    // bound.
    EXPECT_LT(popover.delegate().cachedFonts(), 40);
}

TEST_F(FontPickerButtonTest, TheFilterNarrowsTheListAsTyped)
{
    FontPickerPopover& popover = open();
    struct Row {
        QString typed;
        QStringList expected;
    };
    // The "family 19" row leaves its expected list empty because the loop checks that case by
    // count.
    const QList<Row> table{
        {QStringLiteral("sf "), {QStringLiteral("SF Mono"), QStringLiteral("sf pro")}},
        {QStringLiteral("SF "), {QStringLiteral("SF Mono"), QStringLiteral("sf pro")}},
        {QStringLiteral("MONO"), {QStringLiteral("SF Mono"), QStringLiteral("SFMono Nerd")}},
        {QStringLiteral("family 19"), {}},
        {QStringLiteral("nothing like it"), {}},
    };
    for (const Row& row : table) {
        // keyClicks() adds to the text already there, so each row starts from an empty field.
        popover.filterField().clear();
        QTest::keyClicks(&popover.filterField(), row.typed);
        EXPECT_EQ(button->filter(), row.typed);
        // Padding makes this exact: "Family 190" to "Family 199" match, while "Family 019" has a 0
        // after the blank and does not.
        if (row.typed == QStringLiteral("family 19"))
            EXPECT_EQ(rows(popover).size(), 10);
        else
            EXPECT_EQ(rows(popover), row.expected) << row.typed.toStdString();
    }
    popover.filterField().clear();
    // Clearing the field brings the full list back without reopening the pop-up.
    EXPECT_EQ(rows(popover), families);
    // A family installed while the list is open shows at the next keystroke.
    families.append(QStringLiteral("SF Newly Installed"));
    QTest::keyClicks(&popover.filterField(), QStringLiteral("sf "));
    // The new name was appended to the source list, and filtering keeps that order, so it comes
    // last.
    EXPECT_EQ(rows(popover).last(), QStringLiteral("SF Newly Installed"));
    // A very long filter is only a filter.
    QTest::keyClicks(&popover.filterField(), QString(2000, u'x'));
    // The field still holds "sf " from before, so the filter is those three characters followed by
    // 2000 more.
    EXPECT_TRUE(rows(popover).isEmpty());
}

TEST_F(FontPickerButtonTest, ChoosingARowWritesTheNameOnceAndCloses)
{
    FontPickerPopover& popover = open();
    QTest::keyClicks(&popover.filterField(), QStringLiteral("sf "));
    QSignalSpy writes(prefs.get(), &AppPreferences::bodyFontNameChanged);
    // Looked up after the filter was typed, since filtering moves the row. The rectangle belongs
    // to the viewport, so the click is sent there and not to the list itself.
    const QRect row = popover.list().visualRect(popover.model().indexOf(QStringLiteral("sf pro")));
    QTest::mouseClick(popover.list().viewport(), Qt::LeftButton, {}, row.center());
    ASSERT_EQ(writes.count(), 1);
    EXPECT_EQ(prefs->bodyFontName(), QStringLiteral("sf pro"));
    EXPECT_FALSE(button->showPopover());
    // The button lets go of the pop-up as soon as a row is chosen, so the reference taken above
    // must not be used from here on.
    EXPECT_EQ(button->popover(), nullptr);

    // The same family again writes it again.
    FontPickerPopover& again = open();
    // The list is unfiltered again, and this row can be clicked because the current family is
    // scrolled into view on opening.
    const QRect same = again.list().visualRect(again.model().indexOf(QStringLiteral("sf pro")));
    QTest::mouseClick(again.list().viewport(), Qt::LeftButton, {}, same.center());
    // Choosing the current family is not skipped: the change signal comes a second time.
    EXPECT_EQ(writes.count(), 2);
    EXPECT_FALSE(button->showPopover());
}

TEST_F(FontPickerButtonTest, DismissingKeepsTheNameAndTheNextOpeningIsUnfiltered)
{
    FontPickerPopover& popover = open();
    QTest::keyClicks(&popover.filterField(), QStringLiteral("zzz"));
    EXPECT_TRUE(rows(popover).isEmpty());
    // Listens for a change to any setting, not just the body font, so dismissing must leave the
    // whole store alone.
    QSignalSpy writes(prefs.get(), &AppPreferences::changed);
    // The press may close and delete the window, and a QPointer notices that where a plain pointer
    // would dangle.
    QPointer<QWidget> panel = popover.window();
    // A point left of and above the window's corner is outside it; an open pop-up still receives
    // such a press and takes it as a dismissal.
    QTest::mousePress(panel, Qt::LeftButton, {}, QPoint(-20, -20));
    QCoreApplication::processEvents();
    EXPECT_FALSE(button->showPopover());
    // Closing leaves the old filter on the button. It is the next opening that clears it, as
    // checked below.
    EXPECT_EQ(button->filter(), QStringLiteral("zzz"));
    EXPECT_EQ(writes.count(), 0);

    FontPickerPopover& reopened = open();
    EXPECT_TRUE(button->filter().isEmpty());
    EXPECT_TRUE(reopened.filterField().text().isEmpty());
    EXPECT_EQ(rows(reopened), families);
    EXPECT_LE(rowsFromMiddle(reopened, QStringLiteral("Family 120")), 1.0);
}

TEST_F(FontPickerButtonTest, AFamilyThatIsNotInstalledShowsOnTheButtonAndTheListOpensAtTheTop)
{
    prefs->setBodyFontName(QStringLiteral("Removed Font"));
    // The button must be wide enough for the stored name even though no such family is in the
    // list.
    EXPECT_GE(button->sizeHint().width(), button->fontMetrics().horizontalAdvance(QStringLiteral("Removed Font")));
    FontPickerPopover& popover = open();
    EXPECT_FALSE(popover.model().indexOf(QStringLiteral("Removed Font")).isValid());
    // With no current row to centre on, the list stays where it starts.
    EXPECT_EQ(popover.list().verticalScrollBar()->value(), 0);
    EXPECT_TRUE(popover.list().indexAt(QPoint(5, 2)).isValid());
    EXPECT_EQ(popover.list().indexAt(QPoint(5, 2)).row(), 0);
}

// The editor's pickers name what the views draw: a stored family that is not
// installed shows as the family drawn in its place, and stays stored as set.
TEST_F(FontPickerButtonTest, ThePickerShowsTheFamilyDrawnAndKeepsTheStoredName)
{
    // The extra argument turns the stored name into the family to show. This second button shares
    // its setting with the fixture's button, which has no such step.
    FontPickerButton& drawn =
        place(new FontPickerButton(bodyFontName(), [this] { return families; }, RenderPalette::resolvedFamily));
    prefs->setBodyFontName(QStringLiteral("SF Mono"));
    // The stored name resolves to the system's fixed-width family here, and the button shows that
    // without waiting for events.
    EXPECT_EQ(drawn.shownFamily(), RenderPalette::systemFixedFamily());
    EXPECT_EQ(drawn.shownFamily(), RenderPalette(*prefs, std::nullopt).baseFont().family) << "what the editor draws";
    // Resolving is for display only and is never written back.
    EXPECT_EQ(prefs->bodyFontName(), QStringLiteral("SF Mono"));
    EXPECT_GE(drawn.sizeHint().width(), drawn.fontMetrics().horizontalAdvance(drawn.shownFamily()));
    // An installed family resolves to itself, so the shown and stored names meet again.
    prefs->setBodyFontName(AppPreferences::defaultBodyFontName);
    EXPECT_EQ(drawn.shownFamily(), AppPreferences::defaultBodyFontName);
}

// The defaults are families this desktop has, so with default settings every
// picker names the font that is drawn.
TEST(DefaultFonts, AreInstalledFamiliesOfTheRightKind)
{
    for (const QString& family : {AppPreferences::defaultBodyFontName, AppPreferences::defaultMonoFontName,
                                  AppPreferences::defaultTableFontName, AppPreferences::defaultHeadingFontName})
        EXPECT_TRUE(QFontDatabase::hasFamily(family)) << family.toStdString();
    // The heading font is left out of this list, as it need not be fixed-pitch. QFontInfo reports
    // the font actually matched, so a substitute of another kind would be caught.
    for (const QString& family : {AppPreferences::defaultBodyFontName, AppPreferences::defaultMonoFontName,
                                  AppPreferences::defaultTableFontName})
        EXPECT_TRUE(QFontInfo(QFont(family)).fixedPitch()) << family.toStdString() << " is fixed-pitch, as the body was";
    // Getting the same name back means that no other family stands in for the default heading
    // font.
    EXPECT_EQ(RenderPalette::resolvedHeadingFamily(AppPreferences::defaultHeadingFontName),
              AppPreferences::defaultHeadingFontName);
}

// The installed families as the pickers list them (the heading font's
// among them): each once, under the name a user knows, never a foundry's tag.
TEST_F(PreferencesControlsTest, TheInstalledListNamesEachFamilyOnceWithoutFoundryTags)
{
    // Uses the plain controls fixture and the real list function, because the fixed names would
    // say nothing about the installed fonts.
    auto& picker = place(new FontPickerButton(bindSetting(*prefs, &AppPreferences::headingFontName,
                                                          &AppPreferences::setHeadingFontName,
                                                          &AppPreferences::headingFontNameChanged),
                                              installedFontFamilies, RenderPalette::resolvedHeadingFamily));
    QTest::mouseClick(&picker, Qt::LeftButton);
    ASSERT_NE(picker.popover(), nullptr);
    const QStringList rows = picker.popover()->model().families();
    ASSERT_FALSE(rows.isEmpty());
    // Matches a blank and a bracketed word at the very end: " [urw]" in "C059 [urw]", but nothing
    // in "Odd [x] Serif", where more text follows.
    static const QRegularExpression foundryTag(QStringLiteral(" \\[[^\\]]*\\]$"));
    for (const QString& family : rows) {
        EXPECT_EQ(rows.count(family), 1) << family.toStdString();
        EXPECT_FALSE(foundryTag.match(family).hasMatch()) << family.toStdString();
    }
    // No family is lost: each of the database's is listed by its plain name.
    for (QString family : QFontDatabase::families())
        EXPECT_TRUE(rows.contains(family.remove(foundryTag))) << family.toStdString();
}

// The installed symbol fonts (this desktop carries Standard Symbols PS and
// the D050000L dingbats), found by the user's filter in the heading picker:
// each name is drawn in the interface font, readable; a text face keeps its own.
TEST_F(PreferencesControlsTest, SymbolFontsAreNamedInTheInterfaceFont)
{
    auto& picker = place(new FontPickerButton(bindSetting(*prefs, &AppPreferences::headingFontName,
                                                          &AppPreferences::setHeadingFontName,
                                                          &AppPreferences::headingFontNameChanged),
                                              installedFontFamilies, RenderPalette::resolvedHeadingFamily));
    QTest::mouseClick(&picker, Qt::LeftButton);
    FontPickerPopover* popover = picker.popover();
    ASSERT_NE(popover, nullptr);
    QStringList symbolFonts;
    for (const QString& family : popover->model().families()) {
        const QList<QFontDatabase::WritingSystem> systems = QFontDatabase::writingSystems(family);
        // A family counts as a symbol font if it declares the symbol system or lacks Latin, since
        // either way its own glyphs may not spell its name.
        if (systems.contains(QFontDatabase::Symbol) || !systems.contains(QFontDatabase::Latin))
            symbolFonts.append(family);
    }
    ASSERT_FALSE(symbolFonts.isEmpty()) << "no symbol font is installed to show";
    // QFontInfo gives the family that the default font really resolves to, which is what the rows
    // are compared with.
    const QString interfaceFamily = QFontInfo(QFont()).family();
    // Filters by the full name so that the row is in view however long the list is, then asks the
    // delegate for the font it uses for that row's text.
    const auto shownRow = [&](const QString& family) {
        popover->filterField().clear();
        QTest::keyClicks(&popover->filterField(), family);
        const QModelIndex row = popover->model().indexOf(family);
        EXPECT_TRUE(row.isValid() && popover->list().visualRect(row).isValid()) << family.toStdString();
        return popover->delegate().fontFor(row.data().toString());
    };
    for (const QString& family : symbolFonts) {
        const QFont font = shownRow(family);
        // Compares resolved families on both sides, because the name a QFont asks for may differ
        // from the one it gets.
        EXPECT_EQ(QFontInfo(font).family().toStdString(), interfaceFamily.toStdString()) << family.toStdString();
        EXPECT_EQ(font.pixelSize(), 13);
    }
    popover->window()->grab().save(MirelTest::screenshotPath(QStringLiteral("FontPicker-symbol-font-offscreen")));
    const QString text = AppPreferences::defaultHeadingFontName;
    // The opposite case: without it, a delegate that used the interface font for every row would
    // pass.
    EXPECT_EQ(QFontInfo(shownRow(text)).family().toStdString(), text.toStdString())
        << "a text face names itself in its own letters";
}

// Each row's font is its own family at 13 px; odd names still get a font.
TEST_F(FontPickerButtonTest, RowsUseTheirFamilyAtThirteenPixels)
{
    FontPickerPopover& popover = open();
    for (const QString& family : {QStringLiteral("SF Mono"), QStringLiteral("\U0001F600 Emoji Face"),
                                  QStringLiteral("\u05D3\u05D5\u05D3 Serif")}) {
        const QFont font = popover.delegate().fontFor(family);
        // Checks the family asked for, not the one resolved, because invented names such as "Emoji
        // Face" have no font behind them. value(0) gives an empty string if the list is empty, so
        // the check fails cleanly.
        EXPECT_EQ(font.families().value(0), family);
        EXPECT_EQ(font.pixelSize(), 13);
    }
    // Taken after "SF Mono" has been asked for once; the count must not grow when it is asked for
    // again, which shows the font came from the cache.
    const qsizetype before = popover.delegate().cachedFonts();
    popover.delegate().fontFor(QStringLiteral("SF Mono"));
    EXPECT_EQ(popover.delegate().cachedFonts(), before);
}

} // namespace
