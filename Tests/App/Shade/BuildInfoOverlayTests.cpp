/*
 * Covers a small label in the corner of a host widget that tells when the program was built and
 * how long ago. The texts and the build time come from static functions that take their inputs as
 * arguments, so they are checked with fixed dates, locales and files. The widget tests then check
 * its place, its ticking and its dismissal by a click.
 */
#include "MirelNotes/Shade/BuildInfoOverlay.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

TEST(BuildInfoOverlay, AgeAtEveryUnitBoundary)
{
    const QDateTime build(QDate(2026, 3, 1), QTime(12, 0), QTimeZone::utc());
    // Units are cut, not rounded: 59,999 ms is 59 s, and -999 ms is 0 s. A negative age stays in
    // seconds however large it is, so two hours ahead reads -7200s.
    const struct {
        qint64 ms;
        const char* expected;
    } cases[] = {
        {0, "0s ago"},          {999, "0s ago"},           {59'999, "59s ago"},        {60'000, "1m ago"},
        {3'599'000, "59m ago"}, {3'600'000, "1h ago"},     {86'399'000, "23h ago"},    {86'400'000, "1d ago"},
        {-1'000, "-1s ago"},    {-999, "0s ago"},          {-7'200'000, "-7200s ago"}, {10LL * 86'400'000 + 5, "10d ago"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BuildInfoOverlay::ageText(build, build.addMSecs(c.ms)), QLatin1String(c.expected)) << c.ms;
}

TEST(BuildInfoOverlay, LabelTextInAFixedLocaleAndTimeZone)
{
    // The time is shown in the build's own zone, and the locale changes the month's name. An empty
    // age leaves the last separator standing.
    const QDateTime build(QDate(2026, 12, 5), QTime(7, 4), QTimeZone("Asia/Tokyo"));
    EXPECT_EQ(BuildInfoOverlay::labelText(build, QStringLiteral("5m ago"), QLocale(QLocale::English, QLocale::UnitedStates)),
              QStringLiteral("build 0704  \u00B7  Dec 5  07:04  \u00B7  5m ago"));
    EXPECT_EQ(BuildInfoOverlay::labelText(build, {}, QLocale(QLocale::German, QLocale::Germany)),
              QStringLiteral("build 0704  \u00B7  Dez. 5  07:04  \u00B7  "));
}

TEST(BuildInfoOverlay, BuildTimeIsTheExecutablesModificationTimeElseTheFallback)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("program"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const QDateTime stamp(QDate(2025, 6, 7), QTime(8, 9, 10), QTimeZone::utc());
    // The time has to be set while the file is open.
    ASSERT_TRUE(file.setFileTime(stamp, QFileDevice::FileModificationTime));
    file.close();
    const QDateTime fallback(QDate(2030, 1, 1), QTime(0, 0), QTimeZone::utc());
    EXPECT_EQ(BuildInfoOverlay::buildTime(path, fallback), stamp);
    EXPECT_EQ(BuildInfoOverlay::buildTime(dir.filePath(QStringLiteral("missing")), fallback), fallback);
    EXPECT_EQ(BuildInfoOverlay::buildTime(QString(), fallback), fallback);
}

TEST(BuildInfoOverlay, OwnExecutableGivesItsModificationTime)
{
    QWidget host;
    const BuildInfoOverlay overlay(host);
    EXPECT_EQ(overlay.buildDate(), QFileInfo(QCoreApplication::applicationFilePath()).lastModified());
}

TEST(BuildInfoOverlay, AgeAppearsWhenShownAndTheLabelKeepsToTheCorner)
{
    QWidget host;
    host.resize(600, 400);
    auto* overlay = new BuildInfoOverlay(host);
    EXPECT_TRUE(overlay->text().endsWith(QStringLiteral("\u00B7  "))) << "no age before it appears";
    host.show();
    EXPECT_TRUE(overlay->text().endsWith(QStringLiteral("ago")));
    const auto expectCorner = [&] {
        // QRect's right and bottom are the last pixel inside, so one is added to get the edge.
        EXPECT_EQ(overlay->geometry().right() + 1, host.width() - BuildInfoOverlay::trailingMargin);
        EXPECT_EQ(overlay->geometry().bottom() + 1, host.height() - BuildInfoOverlay::bottomMargin);
    };
    expectCorner();
    // Resizing the host must move the label as well.
    host.resize(800, 300);
    expectCorner();
}

TEST(BuildInfoOverlay, TicksEveryTenSeconds)
{
    QWidget host;
    auto* overlay = new BuildInfoOverlay(host);
    host.show();
    auto* ticker = overlay->findChild<QTimer*>();
    ASSERT_NE(ticker, nullptr);
    EXPECT_TRUE(ticker->isActive());
    EXPECT_EQ(ticker->interval(), BuildInfoOverlay::tickMs);
    EXPECT_EQ(BuildInfoOverlay::tickMs, 10000);
    overlay->setText(QString());
    // Fires the timer by hand instead of waiting ten seconds. The signal is private to QTimer, so
    // it is invoked by name.
    QMetaObject::invokeMethod(ticker, "timeout", Qt::DirectConnection);
    EXPECT_TRUE(overlay->text().startsWith(QStringLiteral("build ")));
}

TEST(BuildInfoOverlay, AClickHidesItForAsLongAsItLives)
{
    QWidget host;
    auto* overlay = new BuildInfoOverlay(host);
    host.show();
    QTest::mouseClick(overlay, Qt::LeftButton);
    EXPECT_FALSE(overlay->isVisible());
    host.hide();
    host.show();
    // Not even a direct show brings it back, so the dismissal has to be remembered apart from the
    // widget's visibility.
    overlay->show();
    EXPECT_FALSE(overlay->isVisible());
}

} // namespace
