/*
 * Runs plug-in pages with real web views and checks what must hold around them: a web page
 * survives a rebuild of its host, the engine's profile is made late and then shared, and the tabs
 * of one plug-in draw on one write budget. The tests show a host or tab, wait in the event loop
 * until its page has run, and then read the page's script variables through evaluate(). Pages
 * answer asynchronously, so a check on script state has to follow a wait for that state.
 */
#include "WebPagesProcess.h"

#include "../PluginHost/PluginHostTestWorld.h"

#include "MirelNotes/PluginHost/InstalledPluginPages.h"
#include "MirelNotes/PluginHost/PluginHostView.h"
#include "MirelNotes/PluginHost/PluginWebProfile.h"
#include "MirelNotes/PluginHost/PluginWebView.h"

#include "MirelNotesCore/Plugins/PluginHostModel.h"
#include "MirelNotesCore/Plugins/PluginWriteBudget.h"

#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>

#include <algorithm>
#include <memory>

namespace {

// A page that counts the times it was loaded (in its session's storage, which
// a reload keeps) and the change callbacks it got since.
const char* const countingPage = R"(<p>counting</p><script>
var loads = Number(sessionStorage.getItem("loads") || 0) + 1;
sessionStorage.setItem("loads", String(loads));
window.changeCallbacks = 0;
window.mirel.onThemeChange(function () { window.changeCallbacks += 1; });
</script>)";

class PluginHostWebPageTest : public PluginHostTestWorld {
protected:
    // EXPECT, because the ASSERT macros return from the function and so cannot be used in a
    // constructor.
    PluginHostWebPageTest() { EXPECT_TRUE(WebPagesProcess::prepared); }

    // The value of a script in the page, once the page has given it.
    static QVariant evaluate(PluginWebView& view, const QString& script)
    {
        // The callback shares ownership of the result, since it may still run after the wait has
        // timed out and this function has returned. The optional tells "no answer yet" from a
        // script whose value is undefined. After a timeout the caller gets an empty QVariant,
        // which reads as 0, false or an empty string, and the failure is already recorded.
        auto result = std::make_shared<std::optional<QVariant>>();
        view.page()->runJavaScript(script, [result](const QVariant& value) { *result = value; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return result->has_value(); }, 20000)) << script.toStdString();
        return result->value_or(QVariant());
    }
};

TEST_F(PluginHostWebPageTest, APageKeepsItsDocumentAndScriptStateWhenItsPluginsResultChanges)
{
    writeNote(QStringLiteral("work/a.md"), "---\ntype: task\n---\n\n# Alpha\n");
    PluginDefinition plugin;
    plugin.id = QStringLiteral("acme.counter");
    plugin.name = QStringLiteral("Counter");
    plugin.schema.type = QStringLiteral("task");
    plugin.layout = Component::Webview{QString::fromUtf8(countingPage)};
    PluginHostView host(plugin, pageContext(), std::make_shared<PluginWriteBudget>());
    host.resize(640, 480);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    // A QPointer turns null if the host deletes the web page during its rebuild, so the test fails
    // cleanly instead of following a dangling pointer.
    const QPointer<PluginWebView> shown = host.findChild<PluginWebView*>();
    ASSERT_FALSE(shown.isNull());
    // Before the document has loaded, the type is "undefined". Once it is "number" the page's
    // script has run to its end, so its change callback is registered too.
    ASSERT_TRUE(QTest::qWaitFor([&] { return evaluate(*shown, QStringLiteral("typeof loads")).toString() == u"number"; }, 30000));

    // A task made through the database (as a page's own call makes one)
    // changes the plug-in's result, and the page is built anew around the web page.
    QSignalSpy results(&host.model(), &PluginHostModel::queryResultChanged);
    FrontMatter task;
    task.insert(QStringLiteral("type"), FrontMatterValue::fromString(QStringLiteral("task")));
    ASSERT_TRUE(db->create(std::nullopt, QStringLiteral("b.md"), task, QStringLiteral("# Beta\n")).isDone());
    ASSERT_TRUE(QTest::qWaitFor([&] { return results.count() > 0; }, 10000));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !shown.isNull() && evaluate(*shown, QStringLiteral("window.changeCallbacks")).toInt() > 0; }, 20000))
        << "the web page was replaced or its callbacks never ran";
    EXPECT_EQ(host.findChild<PluginWebView*>(), shown.data());
    EXPECT_TRUE(shown->isVisibleTo(&host));
    // A reload would find 1 in the session storage and make this 2, and would also set the
    // callback count back to 0. A replaced page is caught by the pointer comparison above.
    EXPECT_EQ(evaluate(*shown, QStringLiteral("loads")).toInt(), 1);
    EXPECT_EQ(evaluate(*shown, QStringLiteral("window.changeCallbacks")).toInt(), 1);
}

// Starting the web engine is costly: pages without a web view never start it,
// and every web page of the application shares the one profile.
TEST_F(PluginHostWebPageTest, TheFirstWebPageMakesTheProfileTheOthersShare)
{
    PluginDefinition plain;
    plain.id = QStringLiteral("acme.words");
    plain.name = QStringLiteral("Words");
    plain.layout = ComponentNode(Component::Text{QStringLiteral("no web here"), std::nullopt});
    PluginHostView words(plain, pageContext(), std::make_shared<PluginWriteBudget>());
    words.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&words));
    const QList<QLabel*> labels = words.findChildren<QLabel*>();
    // The label proves that the page was really built; otherwise an unmade profile would say
    // nothing about pages without a web view.
    ASSERT_TRUE(std::any_of(labels.begin(), labels.end(),
                            [](const QLabel* label) { return label->text() == u"no web here"; }));
    EXPECT_FALSE(webProfile.isMade());

    PluginDefinition web = plain;
    web.id = QStringLiteral("acme.web");
    web.layout = Component::Webview{QStringLiteral("<p>one</p>")};
    PluginHostView first(web, pageContext(), std::make_shared<PluginWriteBudget>());
    PluginHostView second(web, pageContext(), std::make_shared<PluginWriteBudget>());
    first.show();
    second.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&first));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&second));
    const auto* firstView = first.findChild<PluginWebView*>();
    const auto* secondView = second.findChild<PluginWebView*>();
    ASSERT_NE(firstView, nullptr);
    ASSERT_NE(secondView, nullptr);
    // Checked before get() is called, so that the profile is known to exist because of the pages
    // and not because the test asked for it.
    ASSERT_TRUE(webProfile.isMade());
    EXPECT_EQ(firstView->page()->profile(), webProfile.get().profile());
    EXPECT_EQ(secondView->page()->profile(), webProfile.get().profile());
}

// The tabs of one plug-in write within its one budget together.
TEST_F(PluginHostWebPageTest, AllTabsOfOnePluginShareItsWriteBudget)
{
    QDir().mkpath(vault.path(QStringLiteral("plugins")));
    QFile definition(vault.path(QStringLiteral("plugins/writer.md")));
    ASSERT_TRUE(definition.open(QIODevice::WriteOnly));
    definition.write("---\nplugin: acme.writer\nname: Writer\nlayout:\n  component: webview\n  src: writer.html\n---\n");
    definition.close();
    QFile page(vault.path(QStringLiteral("writer.html")));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    // The euro sign takes three bytes in UTF-8, so each body is 300,000 bytes and 27 of them
    // (8,100,000) fit into 8 MiB (8,388,608) while a 28th does not. Counting characters instead
    // would let through 83. The random tag keeps the two tabs from choosing the same file names,
    // and each write starts only when the one before has succeeded, so the first refusal ends the
    // loop.
    page.write(R"(<p>writing</p><script>
var body = "\u20ac".repeat(100000), tag = Math.random().toString(36).slice(2), made = 0;
function next() {
  window.mirel.create({ filename: "w-" + tag + "-" + made + ".md", body: body }).then(
    function () { made += 1; next(); },
    function (error) { window.refusal = error.message; window.finished = true; });
}
next();
</script>)");
    page.close();
    // The scan has to come after the definition is written, or there is no acme.writer to make a
    // page of.
    pluginStore->scan();
    // Declared before the tabs, so it is destroyed after the pages it made.
    InstalledPluginPages pages(pageContext());
    std::vector<std::unique_ptr<QWidget>> tabs;
    std::vector<PluginWebView*> views;
    // The first tab is already writing while the second is being made, so the two may get very
    // uneven shares; only their sum matters below.
    for (int tab = 0; tab < 2; ++tab) {
        tabs.push_back(pages.makePage(QStringLiteral("acme.writer"), QUrl()));
        ASSERT_NE(tabs.back(), nullptr);
        tabs.back()->resize(480, 320);
        tabs.back()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(tabs.back().get()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return tabs.back()->findChild<PluginWebView*>() != nullptr; }, 20000));
        views.push_back(tabs.back()->findChild<PluginWebView*>());
    }
    // Both tabs must have met their refusal before the files are measured, so that no write is
    // still under way.
    for (PluginWebView* view : views) {
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return evaluate(*view, QStringLiteral("window.finished === true")).toBool(); }, 120000));
        EXPECT_EQ(evaluate(*view, QStringLiteral("window.refusal")).toString(),
                  QStringLiteral("Write budget exceeded: the plug-in wrote its 8.0 MiB of the last minute"));
    }
    // Adds up the files of both tabs. With a budget for each tab the sum could reach about twice
    // the limit, although each page would still report the same refusal.
    qint64 written = 0;
    for (const QFileInfo& file : QDir(vault.root()).entryInfoList({QStringLiteral("w-*.md")}, QDir::Files))
        written += file.size();
    EXPECT_GT(written, 0);
    EXPECT_LE(written, PluginWriteBudget::defaultBytesPerMinute);
}

} // namespace
