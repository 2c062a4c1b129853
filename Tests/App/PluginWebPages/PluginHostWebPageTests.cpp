#include "WebPagesProcess.h"

#include "../PluginHost/PluginHostTestWorld.h"

#include "MirelNotes/PluginHost/PluginHostView.h"
#include "MirelNotes/PluginHost/PluginWebProfile.h"
#include "MirelNotes/PluginHost/PluginWebView.h"

#include "MirelNotesCore/Plugins/PluginHostModel.h"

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
    PluginHostWebPageTest() { EXPECT_TRUE(WebPagesProcess::prepared); }

    // The value of a script in the page, once the page has given it.
    static QVariant evaluate(PluginWebView& view, const QString& script)
    {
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
    PluginHostView host(plugin, pageContext());
    host.resize(640, 480);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    const QPointer<PluginWebView> shown = host.findChild<PluginWebView*>();
    ASSERT_FALSE(shown.isNull());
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
    PluginHostView words(plain, pageContext());
    words.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&words));
    const QList<QLabel*> labels = words.findChildren<QLabel*>();
    ASSERT_TRUE(std::any_of(labels.begin(), labels.end(),
                            [](const QLabel* label) { return label->text() == u"no web here"; }));
    EXPECT_FALSE(webProfile.isMade());

    PluginDefinition web = plain;
    web.id = QStringLiteral("acme.web");
    web.layout = Component::Webview{QStringLiteral("<p>one</p>")};
    PluginHostView first(web, pageContext());
    PluginHostView second(web, pageContext());
    first.show();
    second.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&first));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&second));
    const auto* firstView = first.findChild<PluginWebView*>();
    const auto* secondView = second.findChild<PluginWebView*>();
    ASSERT_NE(firstView, nullptr);
    ASSERT_NE(secondView, nullptr);
    ASSERT_TRUE(webProfile.isMade());
    EXPECT_EQ(firstView->page()->profile(), webProfile.get().profile());
    EXPECT_EQ(secondView->page()->profile(), webProfile.get().profile());
}

} // namespace
