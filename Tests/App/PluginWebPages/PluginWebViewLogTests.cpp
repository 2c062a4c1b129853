#include "PluginWebViewFixture.h"

#include "MirelNotesCore/Platform/LogLine.h"
#include "MirelNotesCore/Platform/LogStore.h"

#include <QRegularExpression>

namespace {

// How many blocked requests the log's lines stand for: a line each, and the
// count a repeat line gives.
qsizetype blockedRequestsLogged()
{
    static const QRegularExpression repeated(QStringLiteral("^(\\d+) more time\\(s\\): A plug-in page's request was "
                                                            "blocked: "));
    qsizetype told = 0;
    for (const LogEntry& entry : LogStore::shared().entries()) {
        if (const QRegularExpressionMatch match = repeated.match(entry.message); match.hasMatch())
            told += match.captured(1).toLongLong();
        else if (entry.message.startsWith(QStringLiteral("A plug-in page's request was blocked: ")))
            told += 1;
    }
    return told;
}

// A page asking again and again for an address of megabytes leaves a few
// short lines in the log, which count every request it blocked.
TEST_F(PluginWebViewTest, BlockedRequestsForAHugeAddressLeaveAFewShortLinesThatCountThem)
{
    LogStore::shared().clear();
    const int requests = 600;
    QSignalSpy blocked(&profile.interceptor(), &PluginRequestInterceptor::blocked);
    show(QStringLiteral(R"(<p>asking</p><script>
var address = "https://example.com/" + "q".repeat(100 * 1024);
for (var i = 0; i < %1; i += 1) fetch(address).catch(function () {});
</script>)")
             .arg(requests),
         PluginWebView::SealScript::off);
    ASSERT_TRUE(QTest::qWaitFor([&] { return blocked.count() >= requests; }, 120000)) << blocked.count();
    EXPECT_TRUE(QTest::qWaitFor([&] { return blockedRequestsLogged() == blocked.count(); }, 20000))
        << blockedRequestsLogged() << " of " << blocked.count();
    const QList<LogEntry> entries = LogStore::shared().entries();
    EXPECT_LE(entries.size(), 20);
    qsizetype bytes = 0;
    for (const LogEntry& entry : entries) {
        EXPECT_LE(entry.message.size(), LogLine::maxMessageChars);
        bytes += LogStore::bytesOf(entry);
    }
    EXPECT_LE(bytes, LogStore::maxBytes);
}

} // namespace
