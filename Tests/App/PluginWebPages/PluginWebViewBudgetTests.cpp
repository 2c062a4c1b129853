#include "PluginWebViewFixture.h"

#include "MirelNotesCore/Plugins/PluginWriteBudget.h"

#include <QDir>

#include <algorithm>

namespace {

// Creates notes of `body` one after another until a create is refused; the
// page then sets `window.finished` and keeps the refusal in `window.refusal`.
QString creatingPage(const QString& bodyScript)
{
    return QStringLiteral(R"(<p>writing</p><script>
var body = %1, tag = Math.random().toString(36).slice(2), made = 0;
function next() {
  window.mirel.create({ filename: "w-" + tag + "-" + made + ".md", body: body }).then(
    function () { made += 1; next(); },
    function (error) { window.refusal = error.message; window.finished = true; });
}
next();
</script>)")
        .arg(bodyScript);
}

// The bytes the pages' creates left on disk.
qint64 createdBytes(const QString& folder)
{
    qint64 bytes = 0;
    for (const QFileInfo& file : QDir(folder).entryInfoList({QStringLiteral("w-*.md")}, QDir::Files))
        bytes += file.size();
    return bytes;
}

// "€" is one character and three bytes: the budget is of the bytes written.
TEST_F(PluginWebViewTest, TheBudgetCountsTheBytesWrittenNotTheCharacters)
{
    show(creatingPage(QStringLiteral("\"\\u20ac\".repeat(100000)")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return evaluate(QStringLiteral("window.finished === true")).toBool(); }, 120000));
    EXPECT_EQ(evaluate(QStringLiteral("window.refusal")).toString(),
              QStringLiteral("Write budget exceeded: the plug-in wrote its 8.0 MiB of the last minute"));
    const qint64 written = createdBytes(vault.path(QString()));
    EXPECT_GT(written, 0);
    EXPECT_LE(written, PluginWriteBudget::defaultBytesPerMinute);
}

// One-byte notes asked for 64 at a time, as fast as the page can: each is a
// file the disk pays a block for, and the vault's tree, watchers and index
// keep, so no minute lets through more notes than the budget's count (not
// the hundred thousand its bytes alone would), and a page that reaches the
// count within a minute is told so. The page keeps when each note was made.
TEST_F(PluginWebViewTest, OneByteNotesAreBoundedByTheNotesAMinuteAllows)
{
    const int allowed = PluginWriteBudget::defaultNotesPerMinute;
    show(QStringLiteral(R"(<p>writing</p><script>
var tag = Math.random().toString(36).slice(2), asked = 0, pending = 0;
window.madeAt = [];
function one() {
  var n = asked++;
  pending += 1;
  window.mirel.create({ filename: "w-" + tag + "-" + n + ".md", body: "x" }).then(
    function () { window.madeAt.push(performance.now()); pending -= 1; more(); },
    function (error) { pending -= 1; window.refusal = window.refusal || error.message; more(); });
}
function more() {
  if (window.refusal === undefined && asked < %1)
    while (pending < 64 && asked < %1) one();
  else if (pending === 0) window.finished = true;
}
more();
</script>)")
             .arg(allowed + 200));
    ASSERT_TRUE(QTest::qWaitFor([&] { return evaluate(QStringLiteral("window.finished === true")).toBool(); }, 600000));
    const QVariantList madeAt = evaluate(QStringLiteral("window.madeAt")).toList();
    EXPECT_EQ(QDir(vault.path(QString())).entryList({QStringLiteral("w-*.md")}, QDir::Files).size(), madeAt.size());
    qsizetype mostInAMinute = 0;
    for (qsizetype first = 0, last = 0; last < madeAt.size(); ++last) {
        while (madeAt.at(last).toDouble() - madeAt.at(first).toDouble() >= 60000)
            ++first;
        mostInAMinute = std::max(mostInAMinute, last - first + 1);
    }
    EXPECT_LE(mostInAMinute, allowed);
    if (madeAt.size() >= allowed && madeAt.at(allowed - 1).toDouble() - madeAt.first().toDouble() < 55000) {
        EXPECT_EQ(evaluate(QStringLiteral("window.refusal")).toString(),
                  QStringLiteral("Write budget exceeded: the plug-in made its %1 new notes and folders of the last minute").arg(allowed));
    }
}

// An update rewrites its note whole: a note just larger than the budget (a
// byte more; another program made it) is not rewritten by one small call, on
// a budget nothing was spent of, and the page is told why, the note's size
// against the budget's.
TEST_F(PluginWebViewTest, OneUpdateOfANoteLargerThanTheBudgetIsRefusedUnwritten)
{
    const QByteArray header = "---\nstatus: open\n---\n";
    const QByteArray large =
        header + QByteArray(PluginWriteBudget::defaultBytesPerMinute + 1 - header.size() - 1, 'x') + "\n";
    ASSERT_EQ(large.size(), PluginWriteBudget::defaultBytesPerMinute + 1);
    write(QStringLiteral("large.md"), large);
    const QString path =
        QJsonDocument(QJsonArray{vault.path(QStringLiteral("large.md"))}).toJson(QJsonDocument::Compact).mid(1).chopped(1);
    show(QStringLiteral(R"(<p>updating</p><script>
window.mirel.update(%1, "status", "done").then(function () { window.outcome = "ok"; },
                                               function (error) { window.outcome = error.message; });
</script>)")
             .arg(path));
    ASSERT_TRUE(QTest::qWaitFor([&] { return evaluate(QStringLiteral("typeof window.outcome")).toString() == u"string"; },
                                60000));
    EXPECT_EQ(evaluate(QStringLiteral("window.outcome")).toString(),
              QStringLiteral("Write budget exceeded: this write takes 8196 KiB on disk, more than the 8192 KiB a "
                             "plug-in may write in a minute"));
    EXPECT_EQ(read(QStringLiteral("large.md")), large);
}

} // namespace
