#include "PluginWebViewFixture.h"

#include "MirelNotesCore/Plugins/PluginWriteBudget.h"

#include <QDir>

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
    EXPECT_EQ(evaluate(QStringLiteral("window.refusal")).toString(), QStringLiteral("Write budget exceeded"));
    const qint64 written = createdBytes(vault.path(QString()));
    EXPECT_GT(written, 0);
    EXPECT_LE(written, PluginWriteBudget::defaultBytesPerMinute);
}

// An update rewrites its note whole: a note larger than the budget (another
// program made it) is not rewritten by one small call.
TEST_F(PluginWebViewTest, OneUpdateOfANoteLargerThanTheBudgetIsRefusedUnwritten)
{
    const QByteArray large = "---\nstatus: open\n---\n" + QByteArray(PluginWriteBudget::defaultBytesPerMinute + 1024, 'x')
        + "\n";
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
    EXPECT_EQ(evaluate(QStringLiteral("window.outcome")).toString(), QStringLiteral("Write budget exceeded"));
    EXPECT_EQ(read(QStringLiteral("large.md")), large);
}

} // namespace
