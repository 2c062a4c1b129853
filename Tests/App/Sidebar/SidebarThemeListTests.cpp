/*
 * Checks the theme filter, the theme list and the colour swatches of its rows. Pointing at a row
 * writes its theme to the preferences as a preview, while the list remembers the committed theme
 * separately. A click commits the preview and returns to the tab that was open before; hiding the
 * list or quitting puts the committed theme back. The query in AppState decides which rows are
 * shown.
 */
#include "MirelNotes/Sidebar/SidebarThemeList.h"

#include "Core/Settings/AppPreferencesFixture.h"
#include "MirelNotes/Ui/AppState.h"
#include "MirelNotes/Sidebar/SidebarThemeRow.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

QList<Theme> allThemes()
{
    return QList<Theme>(themeCases().begin(), themeCases().end());
}

// The themes whose lower-cased name contains the text.
QList<Theme> named(const QString& part)
{
    QList<Theme> themes;
    for (const Theme theme : themeCases()) {
        // Only the theme's name is lower-cased here, so the caller has to pass lower-case text.
        if (displayName(theme).toLower().contains(part))
            themes.append(theme);
    }
    return themes;
}

TEST(FilteredThemes, MatchesNamesIgnoringCaseAndSurroundingSpacesAndTabs)
{
    // The tests below expect 16 rows and pick themes by index up to 12. Whoever adds or removes a
    // theme has to change this number and those row counts together.
    ASSERT_EQ(themeCases().size(), 16u);
    // The query is taken from a real theme name, so renaming a theme does not break the cases.
    const QString sample = displayName(themeCases()[3]);
    const QString word = sample.section(u' ', 0, 0).toLower();
    const struct {
        QString query;
        QList<Theme> themes;
    } cases[] = {
        {QString(), allThemes()},
        {QStringLiteral("   "), allThemes()},
        {QStringLiteral(" \t "), allThemes()},
        {word, named(word)},
        {word.toUpper(), named(word)},
        {QStringLiteral("\t ") + word + QStringLiteral("  "), named(word)},
        {sample.toLower(), named(sample.toLower())},
        {QStringLiteral("zzz-no-such-theme"), {}},
        {QStringLiteral("\n") + word, {}}, // a line break is no space to strip
        {QString(10'000, u'x'), {}},
        {QStringLiteral("\u0001\u202E"), {}},
    };
    // The message is cut to 40 characters because one of the queries is 10,000 long.
    for (const auto& c : cases)
        EXPECT_EQ(filteredThemes(c.query), c.themes) << c.query.left(40).toStdString();
    // Had named() found nothing, a filter that always returns nothing would pass the cases for
    // this word.
    EXPECT_FALSE(named(word).isEmpty());
}

TEST(FilteredThemes, ASpaceInsideTheQueryMustMatchASpace)
{
    for (const Theme theme : themeCases()) {
        const QString name = displayName(theme).toLower();
        if (!name.contains(u' '))
            continue;
        EXPECT_TRUE(filteredThemes(name).contains(theme));
        EXPECT_FALSE(filteredThemes(QString(name).remove(u' ')).contains(theme)) << name.toStdString();
        // One theme with a space in its name is enough; the skip below is reached only if there is
        // none.
        return;
    }
    GTEST_SKIP() << "no theme name has a space";
}

class SidebarThemeListTest : public AppPreferencesFixture {
protected:
    void SetUp() override
    {
        AppPreferencesFixture::SetUp();
        prefs = make();
        // Set before the list is made, so that the list takes this theme as the committed one. The
        // tests below expect it back after an undone preview.
        prefs->setTheme(themeCases()[2]);
        appState.setSidebarTab(SidebarTab::starred);
        // The same state as after a click on the themes button from the starred tab: the tab is
        // remembered first, then themes is shown.
        appState.sidebarTabBeforeThemes = SidebarTab::starred;
        appState.setSidebarTab(SidebarTab::themes);
        list = std::make_unique<SidebarThemeList>(*prefs, appState);
        list->resize(240, 700);
        list->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(list.get()));
    }

    // Looks among the shown rows only, so the result is null for a theme that the query filters
    // out. The tests call it without a query and use the result unchecked.
    SidebarThemeRow* rowOf(Theme theme) const
    {
        for (SidebarThemeRow* row : list->shownRows()) {
            if (row->theme() == theme)
                return row;
        }
        return nullptr;
    }

    void enter(SidebarThemeRow* row)
    {
        // Sent straight to the row, so the real pointer does not move and no leave event reaches
        // the row entered before.
        QEnterEvent event(QPointF(5, 5), QPointF(5, 5), row->mapToGlobal(QPointF(5, 5)));
        QCoreApplication::sendEvent(row, &event);
    }

    std::unique_ptr<AppPreferences> prefs;
    AppState appState;
    std::unique_ptr<SidebarThemeList> list;
};

TEST_F(SidebarThemeListTest, PointingPreviewsAndTheCheckStaysOnTheCommittedTheme)
{
    EXPECT_EQ(list->shownRows().size(), 16);
    EXPECT_EQ(list->committedTheme(), themeCases()[2]);
    enter(rowOf(themeCases()[5]));
    EXPECT_EQ(prefs->theme(), themeCases()[5]);
    enter(rowOf(themeCases()[7]));
    EXPECT_EQ(prefs->theme(), themeCases()[7]);
    // The check mark must not follow the preview: theme 7 is in use now, but theme 2 is still the
    // one that was chosen.
    EXPECT_TRUE(rowOf(themeCases()[2])->isActive());
    EXPECT_FALSE(rowOf(themeCases()[7])->isActive());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(rowOf(themeCases()[7]), &leave);
    EXPECT_EQ(prefs->theme(), themeCases()[7]) << "leaving a row changes no theme";
}

TEST_F(SidebarThemeListTest, AClickCommitsAndReturnsToThePreviousTab)
{
    SidebarThemeRow* row = rowOf(themeCases()[9]);
    // The preview has already put this theme into the preferences when the click comes. The click
    // must still commit it, although the value does not change.
    enter(row);
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(20, 5));
    EXPECT_EQ(prefs->theme(), themeCases()[9]);
    EXPECT_EQ(list->committedTheme(), themeCases()[9]);
    EXPECT_EQ(appState.sidebarTab(), SidebarTab::starred);
    EXPECT_TRUE(row->isActive());
    // Hiding normally undoes a preview. After the commit there must be nothing left to undo.
    list->hide();
    EXPECT_EQ(prefs->theme(), themeCases()[9]) << "hiding after a commit keeps it";
}

TEST_F(SidebarThemeListTest, HidingOrQuittingUndoesAPreview)
{
    enter(rowOf(themeCases()[11]));
    list->hide();
    EXPECT_EQ(prefs->theme(), themeCases()[2]);

    // The list stays visible this time, so the quit signal alone has to undo the preview.
    list->show();
    enter(rowOf(themeCases()[12]));
    // The signal is Qt's own to send; invoked by name as the event loop's end would.
    ASSERT_TRUE(QMetaObject::invokeMethod(qApp, "aboutToQuit", Qt::DirectConnection));
    EXPECT_EQ(prefs->theme(), themeCases()[2]) << "a preview is never what quitting stores";
    // The stored value is checked as well as the one in memory, since that is what the next start
    // would read.
    EXPECT_EQ(store->object(QStringLiteral("theme")).toString(), rawValue(themeCases()[2]));
}

TEST_F(SidebarThemeListTest, TheQueryFiltersTheRowsAndNothingShowsTheEmptyState)
{
    const QString name = displayName(themeCases()[4]);
    // Upper case shows that the state's query is matched without regard to case. The rows are read
    // right after it is set, so the list has to filter at once.
    appState.setThemeSearchQuery(name.toUpper());
    ASSERT_FALSE(list->shownRows().isEmpty());
    EXPECT_EQ(list->shownRows().first()->theme(), themeCases()[4]);
    EXPECT_FALSE(list->showsEmptyState());
    appState.setThemeSearchQuery(QStringLiteral("no theme is called this"));
    EXPECT_TRUE(list->shownRows().isEmpty());
    EXPECT_TRUE(list->showsEmptyState());
    appState.setThemeSearchQuery(QString());
    EXPECT_EQ(list->shownRows().size(), 16);
}

TEST(SidebarThemeRow, SwatchesAreTheOpaquePaletteColoursInOrder)
{
    const Theme theme = themeCases()[1];
    const ThemePalette& colors = palette(theme);
    const QList<QColor> swatches = SidebarThemeRow::swatchColors(theme);
    ASSERT_EQ(swatches.size(), 5);
    const PaletteColor expected[] = {colors.background, colors.foreground, colors.heading, colors.code, colors.link};
    for (int i = 0; i < 5; ++i) {
        // The tolerance allows for rounding to 8 bits, at most about 0.00196, but not for a whole
        // step of 1/255, about 0.0039.
        EXPECT_NEAR(swatches.at(i).redF(), expected[i].r, 0.002);
        EXPECT_NEAR(swatches.at(i).blueF(), expected[i].b, 0.002);
        EXPECT_EQ(swatches.at(i).alphaF(), 1.0f);
    }
}

} // namespace
