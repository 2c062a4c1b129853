#include "MirelNotes/PluginHost/PluginPageSchemeHandler.h"
#include "MirelNotes/PluginHost/PluginRequestInterceptor.h"
#include "MirelNotes/PluginHost/PluginWebProfile.h"
#include "MirelNotes/PluginHost/PluginWebView.h"

#include "MirelNotesCore/Database/MarkdownDB.h"
#include "MirelNotesCore/Notes/FileNode.h"
#include "MirelNotesCore/Settings/AppPreferences.h"

#include "Support/EmptiedSuite.h"
#include "Support/TempVault.h"
#include "Support/TestEnvironment.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QWebEnginePage>

#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>
#include <vector>

namespace {

// Before the shared main makes the application object: the page scheme, and
// a web engine that starts offscreen and as root (its sandbox refuses root).
const bool webPagesProcessPrepared = [] {
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    PluginWebProfile::registerScheme();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    return true;
}();

QByteArray webPageFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeWebPageFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

class PluginWebViewTest : public ::testing::Test {
protected:
    PluginWebViewTest()
    {
        EXPECT_TRUE(webPagesProcessPrepared);
        MirelTest::emptiedSuite(QStringLiteral("plugin-web-view"));
        prefs = std::make_unique<AppPreferences>(QStringLiteral("plugin-web-view"));
        prefs->setTheme(Theme::dark);
    }

    void write(const QString& relative, const QByteArray& bytes) const { writeWebPageFile(vault.path(relative), bytes); }
    QByteArray read(const QString& relative) const { return webPageFile(vault.path(relative)); }

    // The page shown in a window of its own, as a tab shows it.
    void show(const QString& source)
    {
        db = std::make_unique<MarkdownDB>(QList<QUrl>{vault.url(QString())});
        view = PluginWebView::make(source, *db, *prefs, LinkOpener([this](const QUrl& url) {
                                       opened.append(url);
                                       return true;
                                   },
                                                                   [](const QString&) { return false; }));
        ASSERT_NE(view, nullptr);
        view->resize(640, 400);
        view->show();
    }

    // The value of a script in the page, once the page has given it.
    QVariant evaluate(const QString& script)
    {
        std::shared_ptr<std::optional<QVariant>> result = std::make_shared<std::optional<QVariant>>();
        view->page()->runJavaScript(script, [result](const QVariant& value) { *result = value; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return result->has_value(); }, 20000)) << script.toStdString();
        return result->value_or(QVariant());
    }

    // What the page reported: it creates "report.md" through the bridge itself.
    QJsonObject report()
    {
        return reportNamed(QStringLiteral("report.md"));
    }
    QJsonObject reportNamed(const QString& name)
    {
        // QTest's own waiting checks do not fail a GoogleTest test: wait, then expect.
        EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(vault.path(name)); }, 30000)) << name.toStdString();
        const QByteArray text = read(name);
        return QJsonDocument::fromJson(text).object();
    }

    TempVault vault;
    std::unique_ptr<AppPreferences> prefs;
    std::unique_ptr<MarkdownDB> db;
    std::unique_ptr<PluginWebView> view;
    QList<QUrl> opened;
};

// Posts its findings as the body of a new note, through the bridge itself.
const char* const webReportScript = R"JS(
function report(findings) {
  window.mirel.create({ filename: "report.md", body: JSON.stringify(findings) });
}
function outcome(promise) {
  return promise.then(function (value) { return { ok: value }; }, function (error) { return { error: error.message }; });
}
)JS";

TEST_F(PluginWebViewTest, APageCallsAllFiveFunctionsAndOnlyTheMainFrameHasTheBridge)
{
    write(QStringLiteral("a.md"), "---\nstatus: open\n---\nalpha body\n");
    write(QStringLiteral("b.md"), "bravo");
    const QString a = fileUrl(vault.path(QStringLiteral("a.md"))).toLocalFile();
    const QString b = fileUrl(vault.path(QStringLiteral("b.md"))).toLocalFile();
    show(QStringLiteral(R"(<script>var firstSight = typeof window.mirel;</script>
<iframe id="inner" srcdoc="<p>inner</p>"></iframe>
<script>%1
var A = %2, B = %3;
window.addEventListener("load", function () {
  var findings = { firstSight: firstSight, inFrame: typeof document.getElementById("inner").contentWindow.mirel };
  var opts = { where: { status: "open" } };
  outcome(window.mirel.query(opts)).then(function (r) { findings.query = r; findings.optsCallId = opts._callId;
    return outcome(window.mirel.readBody(A)); }).then(function (r) { findings.readBody = r;
    return outcome(window.mirel.update(A, "status", "done")); }).then(function (r) { findings.update = r;
    return outcome(window.mirel.update(A)); }).then(function (r) { findings.missing = r;
    return outcome(window.mirel.create({ filename: "made.md", folder: "New", frontMatter: { n: 2 }, body: "hi" })); })
  .then(function (r) { findings.create = r;
    return outcome(window.mirel.create({ filename: "../out.md" })); }).then(function (r) { findings.hostile = r;
    return outcome(window.mirel.delete(B)); }).then(function (r) { findings.del = r; report(findings); });
});
</script>)")
             .arg(QString::fromUtf8(webReportScript),
                  QString::fromUtf8(QJsonDocument(QJsonArray{a}).toJson(QJsonDocument::Compact)).mid(1).chopped(1),
                  QString::fromUtf8(QJsonDocument(QJsonArray{b}).toJson(QJsonDocument::Compact)).mid(1).chopped(1)));
    const QJsonObject found = report();
    EXPECT_EQ(found[QStringLiteral("firstSight")].toString(), QStringLiteral("object"));
    EXPECT_EQ(found[QStringLiteral("inFrame")].toString(), QStringLiteral("undefined"));
    const QJsonArray rows = found[QStringLiteral("query")][QStringLiteral("ok")].toArray();
    ASSERT_EQ(rows.size(), 1) << QJsonDocument(found).toJson().toStdString();
    EXPECT_EQ(rows[0][QStringLiteral("url")].toString(), a);
    EXPECT_EQ(found[QStringLiteral("optsCallId")].toInt(), 1);
    EXPECT_EQ(found[QStringLiteral("readBody")][QStringLiteral("ok")][QStringLiteral("body")].toString(),
              QStringLiteral("alpha body"));
    EXPECT_TRUE(found[QStringLiteral("update")][QStringLiteral("ok")][QStringLiteral("ok")].toBool());
    EXPECT_EQ(found[QStringLiteral("missing")][QStringLiteral("error")].toString(), QStringLiteral("Missing url or field"));
    EXPECT_EQ(found[QStringLiteral("create")][QStringLiteral("ok")][QStringLiteral("url")].toString(),
              fileUrl(vault.path(QStringLiteral("New/made.md"))).toLocalFile());
    EXPECT_EQ(found[QStringLiteral("hostile")][QStringLiteral("error")].toString(),
              QStringLiteral("Failed to create file"));
    EXPECT_TRUE(found[QStringLiteral("del")][QStringLiteral("ok")][QStringLiteral("ok")].toBool());
    EXPECT_TRUE(read(QStringLiteral("a.md")).contains("status: done"));
    EXPECT_TRUE(read(QStringLiteral("New/made.md")).endsWith("hi"));
    EXPECT_FALSE(QFileInfo::exists(vault.path(QStringLiteral("b.md"))));
    EXPECT_FALSE(QFileInfo::exists(vault.path(QStringLiteral("../out.md"))));
    view->grab().save(MirelTest::screenshotPath(QStringLiteral("plugin-web-view-bridge")));
}

TEST_F(PluginWebViewTest, RemoteRequestsWindowsAndNavigationAwayAreBlocked)
{
    QTcpServer remote;
    ASSERT_TRUE(remote.listen(QHostAddress::LocalHost));
    const QString base = QStringLiteral("http://127.0.0.1:%1/").arg(remote.serverPort());
    show(QStringLiteral(R"(<p>page</p><script>%1
window.addEventListener("load", function () {
  var findings = {};
  var img = new Image(); img.src = "%2image.png";
  findings.opened = window.open("%2window") === null;
  fetch("%2fetch").then(function () { findings.fetch = "answered"; }, function () { findings.fetch = "failed"; })
    .then(function () {
      report(findings);
      location.href = "%2away";
      setTimeout(function () { window.mirel.create({ filename: "settled.md" }); }, 500);
    });
});
</script>)")
             .arg(QString::fromUtf8(webReportScript), base));
    QSignalSpy blocked(&PluginWebProfile::shared().interceptor(), &PluginRequestInterceptor::blocked);
    const QUrl start = view->sourceUrl();
    const QJsonObject found = report();
    EXPECT_EQ(found[QStringLiteral("fetch")].toString(), QStringLiteral("failed"));
    EXPECT_TRUE(found[QStringLiteral("opened")].toBool());
    reportNamed(QStringLiteral("settled.md"));
    QStringList blockedUrls;
    for (const QList<QVariant>& args : blocked)
        blockedUrls.append(args.first().toUrl().toString());
    EXPECT_TRUE(blockedUrls.contains(base + QStringLiteral("fetch"))) << blockedUrls.join(u' ').toStdString();
    EXPECT_TRUE(blockedUrls.contains(base + QStringLiteral("image.png"))) << blockedUrls.join(u' ').toStdString();
    EXPECT_EQ(view->page()->url(), start);
    EXPECT_EQ(evaluate(QStringLiteral("location.href")).toString(), start.toString());
    EXPECT_FALSE(remote.hasPendingConnections());
    EXPECT_FALSE(remote.waitForNewConnection(0));
}

TEST_F(PluginWebViewTest, AClickedWebLinkOpensOutsideAndThePageStays)
{
    show(QStringLiteral(R"(<a id="web" href="https://example.org/read">web</a>
<a id="file" href="file:///etc/hostname">file</a>
<script>%1
window.addEventListener("load", function () {
  ["file", "web"].forEach(function (id) { document.getElementById(id).click(); });
  setTimeout(function () { report({ clicked: true }); }, 500);
});
</script>)")
             .arg(QString::fromUtf8(webReportScript)));
    const QUrl start = view->sourceUrl();
    EXPECT_TRUE(report()[QStringLiteral("clicked")].toBool());
    EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("https://example.org/read"))});
    EXPECT_EQ(view->page()->url(), start);
}

TEST_F(PluginWebViewTest, OnlyPlainVaultPathsAreServed)
{
    struct Case {
        const char* path;
        bool served;
    };
    const QString root = vault.root();
    write(QStringLiteral("pages/index.html"), "<p>ok</p>");
    write(QStringLiteral(".hidden/page.html"), "<p>hidden</p>");
    TempVault outside;
    writeWebPageFile(outside.path(QStringLiteral("secret.html")), "<p>secret</p>");
    vault.link(QStringLiteral("out"), outside.root());
    const std::vector<Case> cases{
        {"pages/index.html", true},  {"../secret.html", false},  {"pages/../../secret.html", false},
        {".hidden/page.html", false}, {"pages/.page.html", false}, {"/etc/hostname", false},
        {"out/secret.html", false},   {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PluginPageSchemeHandler::servedFile(root, QString::fromUtf8(c.path)).has_value(), c.served) << c.path;

    // A page that asks for them anyway gets nothing.
    write(QStringLiteral("probe.html"), QByteArray(R"(<script>)") + webReportScript + R"(
var findings = {};
function probe(path) {
  return new Promise(function (resolve) {
    var request = new XMLHttpRequest();
    request.onload = function () { resolve(request.responseText); };
    request.onerror = function () { resolve("refused"); };
    request.open("GET", path);
    request.send();
  });
}
Promise.all([probe("pages/index.html"), probe(".hidden/page.html"), probe("mirel-page://vault/%2e%2e/secret.html"),
             probe("out/secret.html")])
  .then(function (texts) { findings.texts = texts; report(findings); });
</script>)");
    show(QStringLiteral("probe.html"));
    const QJsonArray texts = report()[QStringLiteral("texts")].toArray();
    EXPECT_EQ(QJsonDocument(texts).toJson(QJsonDocument::Compact),
              QByteArray(R"(["<p>ok</p>","refused","refused","refused"])"));

    // A source that climbs out is not loaded at all.
    view.reset();
    show(QStringLiteral("../") + QFileInfo(outside.root()).fileName() + QStringLiteral("/secret.html"));
    EXPECT_TRUE(view->sourceUrl().isEmpty());
}

TEST_F(PluginWebViewTest, ThemeSwitchRecoloursWithoutReloadAndABurstRunsTheCallbacksOnce)
{
    write(QStringLiteral("n.md"), "---\ncount: 0\n---\n");
    show(QStringLiteral(R"(<!DOCTYPE html><p>themed</p><script>
window.loadedAt = Math.random();
window.changes = 0;
window.mirel.onThemeChange(function () { window.changes += 1; });
</script>)"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return evaluate(QStringLiteral("typeof window.loadedAt")).toString() == u"number"; }, 30000));
    const QString accent = QStringLiteral("getComputedStyle(document.documentElement).getPropertyValue('--tw-accent')");
    const QString darkAccent = evaluate(accent).toString();
    const double loadedAt = evaluate(QStringLiteral("window.loadedAt")).toDouble();
    EXPECT_FALSE(darkAccent.trimmed().isEmpty());
    EXPECT_EQ(evaluate(QStringLiteral("document.querySelectorAll('#tw-theme').length")).toInt(), 1);

    prefs->setTheme(Theme::light);
    EXPECT_TRUE(QTest::qWaitFor([&] { return evaluate(accent).toString() != darkAccent; }, 20000));
    EXPECT_EQ(evaluate(QStringLiteral("window.loadedAt")).toDouble(), loadedAt);
    EXPECT_EQ(evaluate(QStringLiteral("window.changes")).toInt(), 0);
    view->grab().save(MirelTest::screenshotPath(QStringLiteral("plugin-web-view-light")));

    const QUrl note = fileUrl(vault.path(QStringLiteral("n.md")));
    for (int count = 1; count <= 3; ++count)
        ASSERT_TRUE(db->updateField(note, QStringLiteral("count"), FrontMatterValue::fromInt(count)).isDone());
    EXPECT_TRUE(QTest::qWaitFor([&] { return evaluate(QStringLiteral("window.changes")).toInt() >= 1; }, 20000));
    // Well past the quiet spell, still once.
    QTest::qWait(3 * PluginWebView::changeDelayMs);
    EXPECT_EQ(evaluate(QStringLiteral("window.changes")).toInt(), 1);
}

} // namespace
