/*
 * Checks that refused addresses cannot flood the log: long ones are cut, repeats are counted, and
 * different ones stop at a limit per minute. Each test feeds a PluginRefusalLog in an inner scope,
 * reads the lines from the shared LogStore, then lets the log be destroyed and looks for the
 * closing line with the count.
 */
#include "MirelNotes/PluginHost/PluginRefusalLog.h"

#include "MirelNotesCore/Platform/LogLine.h"
#include "MirelNotesCore/Platform/LogStore.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

QStringList loggedLines()
{
    QStringList lines;
    for (const LogEntry& entry : LogStore::shared().entries())
        lines.append(entry.message);
    return lines;
}

// The log's list, once it holds `count` lines (it takes them on the event loop).
QStringList loggedLines(qsizetype count)
{
    // Waiting stops as soon as enough lines exist; the extra round of events lets surplus lines
    // arrive too, so the callers' exact size checks can catch them.
    EXPECT_TRUE(QTest::qWaitFor([&] { return loggedLines().size() >= count; }, 10000)) << count << " lines";
    QCoreApplication::processEvents();
    return loggedLines();
}

class PluginRefusalLogTest : public ::testing::Test {
protected:
    // The store is shared by the whole process, so lines left by an earlier test would upset the
    // counts.
    PluginRefusalLogTest() { LogStore::shared().clear(); }
};

TEST_F(PluginRefusalLogTest, AHugeAddressIsCutAndARepeatedRefusalIsCountedNotWrittenAgain)
{
    const QUrl huge(QStringLiteral("mailto:someone@example.org?body=") + QString(300'000, u'x'));
    const QUrl other(QStringLiteral("ssh://host.example.org"));
    {
        PluginRefusalLog log;
        for (int i = 0; i < 200; ++i)
            log.note(QStringLiteral("refused: %1"), huge);
        log.note(QStringLiteral("refused: %1"), other);
        log.note(QStringLiteral("refused: %1"), other);
        const QStringList lines = loggedLines(2);
        ASSERT_EQ(lines.size(), 2) << lines.join(u'\n').left(2000).toStdString();
        EXPECT_EQ(lines[0], QStringLiteral("refused: ")
                                + LogLine::address(huge));
        // The 9 is the length of "refused: ", the text before the address.
        EXPECT_LE(lines[0].size(), LogLine::maxAddressChars + 9);
        EXPECT_EQ(lines[1], QStringLiteral("refused: ssh://host.example.org"));
    }
    // What was counted is told when the log ends.
    const QStringList lines = loggedLines(3);
    ASSERT_EQ(lines.size(), 3);
    // 199 repeats of the huge address and 1 of the other add up to 200 in a single line.
    EXPECT_TRUE(lines[2].contains(QStringLiteral(" 200 more time(s)"))) << lines[2].toStdString();
}

TEST_F(PluginRefusalLogTest, ManyDifferentRefusalsWriteAtMostTheMinutesLinesAndCountTheRest)
{
    {
        PluginRefusalLog log;
        // Every address differs, from tel:+15550 to tel:+15554999, so the limit is what holds
        // lines back here, not the counting of repeats.
        for (int i = 0; i < 5000; ++i)
            log.note(QStringLiteral("refused: %1"), QUrl(QStringLiteral("tel:+1555%1").arg(i)));
        EXPECT_EQ(loggedLines(PluginRefusalLog::maxLinesPerMinute).size(), PluginRefusalLog::maxLinesPerMinute);
    }
    const QStringList lines = loggedLines(PluginRefusalLog::maxLinesPerMinute + 1);
    ASSERT_EQ(lines.size(), PluginRefusalLog::maxLinesPerMinute + 1);
    EXPECT_TRUE(lines.last().contains(QStringLiteral(" %1 more time(s)").arg(5000 - PluginRefusalLog::maxLinesPerMinute)))
        << lines.last().toStdString();
}

} // namespace
