/*
 * Checks the readers that pull typed values out of a notification's QVariantMap. Each reader
 * returns an optional that is filled only when the key is present and the stored type is exactly
 * the one asked for; the conversions QVariant itself offers must not be applied.
 */
#include "MirelNotes/Ui/NotificationUserInfo.h"

#include <gtest/gtest.h>

namespace {

namespace UI = NotificationUserInfo;

TEST(NotificationUserInfo, ReadsOnlyValuesStoredWithTheExpectedType)
{
    const QUrl note = QUrl::fromLocalFile(QStringLiteral("/vault/a.md"));
    // Mixes matching entries with near misses: the text "2", the int 7 and a 64-bit 9 could all be
    // converted to a number, yet must be refused by the readers tried on them.
    const QVariantMap info{{UI::index, 3},
                           {UI::groupIndex, QStringLiteral("2")},
                           {UI::deltaX, 12.5},
                           {UI::deltaY, 7},
                           {UI::url, note},
                           {UI::fileURL, note.toString()},
                           {UI::releasePoint, QPointF(4, 5)},
                           {UI::ms, qint64(9)}};
    EXPECT_EQ(UI::intValue(info, UI::index), 3);
    EXPECT_EQ(UI::intValue(info, UI::groupIndex), std::nullopt) << "text is not an Int";
    EXPECT_EQ(UI::intValue(info, UI::deltaX), std::nullopt) << "a real is not an Int";
    EXPECT_EQ(UI::doubleValue(info, UI::deltaX), 12.5);
    EXPECT_EQ(UI::doubleValue(info, UI::deltaY), std::nullopt) << "an Int is not a CGFloat";
    EXPECT_EQ(UI::doubleValue(info, UI::ms), std::nullopt) << "a 64-bit integer is not a Double";
    EXPECT_EQ(UI::urlValue(info, UI::url), note);
    EXPECT_EQ(UI::urlValue(info, UI::fileURL), std::nullopt) << "text is not a URL";
    EXPECT_EQ(UI::pointValue(info, UI::releasePoint), QPointF(4, 5));
    EXPECT_EQ(UI::pointValue(info, UI::index), std::nullopt);
}

TEST(NotificationUserInfo, MissingKeysAndEmptyInfoGiveNothing)
{
    for (const QString& key : {UI::index, UI::groupIndex, UI::deltaW, UI::deltaH, UI::url, UI::releasePoint, UI::ms}) {
        EXPECT_EQ(UI::intValue({}, key), std::nullopt);
        // The map is not empty here, so this covers a lookup that misses among other keys.
        EXPECT_EQ(UI::doubleValue({{QStringLiteral("other"), 1.0}}, key), std::nullopt);
        EXPECT_EQ(UI::urlValue({}, key), std::nullopt);
        EXPECT_EQ(UI::pointValue({}, key), std::nullopt);
    }
    // The key is present but holds an invalid QVariant, which must read the same as a missing key.
    EXPECT_EQ(UI::intValue({{UI::index, QVariant()}}, UI::index), std::nullopt);
}

} // namespace
