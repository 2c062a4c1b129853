/*
 * Checks a line height field bound to a live preference through its getter, setter and change
 * signal. Text is typed with key events and reaches the setting on Return or loss of focus, if it
 * reads as a finite number in the field's locale; otherwise the stored value shows again. Changes
 * to the preference or the locale show in the field at once, always with two fraction digits.
 */
#include "MirelNotes/Preferences/LineHeightField.h"

#include "PreferencesControlsFixture.h"

#include <QLineEdit>

#include <limits>

#include <gtest/gtest.h>

namespace {

class LineHeightFieldTest : public PreferencesControlsTest {
protected:
    LineHeightField& open()
    {
        auto* field = new LineHeightField(bindSetting(*prefs, &AppPreferences::codeBlockLineHeight,
                                                      &AppPreferences::setCodeBlockLineHeight,
                                                      &AppPreferences::codeBlockLineHeightChanged));
        // A fixed locale keeps the expected texts, such as "1.10", independent of the machine the
        // tests run on.
        field->setLocale(QLocale::c());
        // A second widget that can take the focus away from the field.
        other = new QLineEdit;
        host->layout()->addWidget(other);
        return place(field);
    }
    // Selecting everything first makes the typed characters replace the shown value instead of
    // adding to it.
    void enter(LineHeightField& field, const QString& text) const
    {
        field.setFocus();
        field.selectAll();
        QTest::keyClicks(&field, text);
        QTest::keyClick(&field, Qt::Key_Return);
    }

    QLineEdit* other = nullptr;
};

TEST_F(LineHeightFieldTest, ShowsTheStoredValueWithTwoDigits)
{
    LineHeightField& field = open();
    EXPECT_EQ(field.text(), QStringLiteral("1.10"));
    EXPECT_EQ(field.width(), 52);
    prefs->setCodeBlockLineHeight(1.35);
    EXPECT_EQ(field.text(), QStringLiteral("1.35"));
}

// There is no range limit: zero and negative heights are stored. Rounding is for display only, so
// 0.333 is stored in full and shown as "0.33".
TEST_F(LineHeightFieldTest, ReturnStoresFiniteNumbersAsTyped)
{
    LineHeightField& field = open();
    const struct {
        const char* typed;
        double stored;
        const char* shown;
    } entries[] = {
        {"1.5", 1.5, "1.50"}, {"7", 7, "7.00"}, {"0", 0, "0.00"}, {"-2.25", -2.25, "-2.25"}, {"0.333", 0.333, "0.33"},
    };
    for (const auto& e : entries) {
        SCOPED_TRACE(e.typed);
        enter(field, QLatin1String(e.typed));
        EXPECT_EQ(prefs->codeBlockLineHeight(), e.stored);
        EXPECT_EQ(field.text(), QLatin1String(e.shown));
    }
}

TEST_F(LineHeightFieldTest, TextThatIsNoFiniteNumberLeavesTheSetting)
{
    LineHeightField& field = open();
    prefs->setCodeBlockLineHeight(1.25);
    // "1e400" is too large for a double, and the comma in "1,5" is no decimal sign in the C
    // locale.
    for (const char* typed : {"inf", "-inf", "nan", "", "abc", "1e400", "1,5"}) {
        SCOPED_TRACE(typed);
        // A new spy for each text. Refusing must not write at all, not even the old value again.
        const QSignalSpy writes(prefs.get(), &AppPreferences::changed);
        enter(field, QLatin1String(typed));
        EXPECT_EQ(writes.count(), 0);
        EXPECT_EQ(prefs->codeBlockLineHeight(), 1.25);
        EXPECT_EQ(field.text(), QStringLiteral("1.25")) << "the stored value shows again";
    }
}

TEST_F(LineHeightFieldTest, LosingFocusCommits)
{
    LineHeightField& field = open();
    field.setFocus();
    field.selectAll();
    QTest::keyClicks(&field, QStringLiteral("1.8"));
    EXPECT_EQ(prefs->codeBlockLineHeight(), 1.1) << "nothing before the commit";
    // The commit happens during the focus change itself, so no event processing is needed before
    // the check.
    other->setFocus();
    EXPECT_EQ(prefs->codeBlockLineHeight(), 1.8);
}

TEST_F(LineHeightFieldTest, FollowsTheLocale)
{
    LineHeightField& field = open();
    // Changing the locale rewrites the shown text from the stored value.
    field.setLocale(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(field.text(), QStringLiteral("1,10"));
    enter(field, QStringLiteral("1,45"));
    EXPECT_EQ(prefs->codeBlockLineHeight(), 1.45);
    EXPECT_EQ(field.text(), QStringLiteral("1,45"));
    field.setLocale(QLocale::c());
    EXPECT_EQ(field.text(), QStringLiteral("1.45"));
}

// Passing through the field without typing must not commit the rounded text: 4.9e-324 shows no
// digit other than zero at two places, so reading it back would store 0.
TEST_F(LineHeightFieldTest, ExtremeStoredValuesShowWithoutAWrite)
{
    const double values[] = {1e308, -1e308, 4.9e-324, std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN()};
    LineHeightField& field = open();
    for (const double value : values) {
        SCOPED_TRACE(value);
        prefs->setCodeBlockLineHeight(value);
        // Created after the setter call, so that call's own signal is not counted.
        const QSignalSpy writes(prefs.get(), &AppPreferences::changed);
        EXPECT_FALSE(field.text().isEmpty());
        field.setFocus();
        other->setFocus();
        EXPECT_EQ(writes.count(), 0);
    }
}

} // namespace
