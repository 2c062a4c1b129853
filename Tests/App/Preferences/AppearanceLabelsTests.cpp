#include "MirelNotes/Preferences/AppearanceLabels.h"

#include "Support/TestEnvironment.h"

#include <QTemporaryDir>

#include <clocale>
#include <functional>
#include <limits>

#include <gtest/gtest.h>

namespace {

struct AppearanceLabelCase {
    std::function<QString(double)> label;
    double value;
    const char* text;
};

constexpr double labelNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double labelInf = std::numeric_limits<double>::infinity();

const AppearanceLabelCase appearanceAppearanceLabelCases[] = {
    {AppearanceLabels::tabWidth, 24, "Tab width: 24 pt"},
    {AppearanceLabels::tabWidth, 25, "Tab width: 25 pt"},
    {AppearanceLabels::tabWidth, 25.9, "Tab width: 25 pt"},
    {AppearanceLabels::tabWidth, -3.7, "Tab width: -3 pt"},
    {AppearanceLabels::tabWidth, -0.4, "Tab width: 0 pt"},
    {AppearanceLabels::tabWidth, 1e12, "Tab width: 1000000000000 pt"},
    {AppearanceLabels::tabWidth, labelNaN, "Tab width: nan pt"},
    {AppearanceLabels::inactiveOpacity, 0.35, "Inactive opacity: 35%"},
    {AppearanceLabels::inactiveOpacity, 0.999, "Inactive opacity: 99%"},
    {AppearanceLabels::inactiveOpacity, 0, "Inactive opacity: 0%"},
    {AppearanceLabels::inactiveOpacity, 7 / 20.0, "Inactive opacity: 35%"},
    {AppearanceLabels::inactiveOpacity, 29 / 20.0, "Inactive opacity: 145%"},
    {AppearanceLabels::inactiveOpacity, labelInf, "Inactive opacity: inf%"},
    {AppearanceLabels::borderThickness, 0, "0.0 pt"},
    {AppearanceLabels::borderThickness, 4, "4.0 pt"},
    {AppearanceLabels::borderThickness, 4.5, "4.5 pt"},
    {AppearanceLabels::borderThickness, 12.04, "12.0 pt"},
    {AppearanceLabels::zoneDepth, 32.7, "32 pt"},
    {AppearanceLabels::zoneDepth, 64, "64 pt"},
    {AppearanceLabels::zoneDepth, -labelInf, "-inf pt"},
};

TEST(AppearanceLabels, ValuesAreTruncatedAsStored)
{
    for (const AppearanceLabelCase& c : appearanceAppearanceLabelCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.label(c.value), QString::fromUtf8(c.text));
    }
}

TEST(AppearanceLabels, NumbersIgnoreTheLocaleDecimalComma)
{
    QTemporaryDir dir;
    if (!MirelTest::useGermanNumericLocale(dir.path()))
        GTEST_SKIP() << "no German locale here";
    EXPECT_EQ(AppearanceLabels::borderThickness(4.5), QStringLiteral("4.5 pt"));
    std::setlocale(LC_NUMERIC, "C");
}

} // namespace
