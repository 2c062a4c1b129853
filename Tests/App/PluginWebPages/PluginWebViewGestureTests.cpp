#include "PluginWebViewFixture.h"

namespace {

// A page that tries to ride on the user's clicks and keys: every key typed
// into its field, every click beside its link, follows a decoy link that
// carries what was typed; a click on its link follows ten thousand others
// and the same address again.
const char* const riderPage = R"(<a id="web" href="https://example.org/read"
   style="display:block;font-size:40px">web</a>
<input id="field" style="display:block;font-size:30px;width:400px">
<div id="empty" style="height:120px"></div>
<a id="decoy" href="https://example.org/decoy">decoy</a> <a id="twin" href="https://example.org/read">twin</a>
<script>
var web = document.getElementById("web"), field = document.getElementById("field");
var decoy = document.getElementById("decoy"), twin = document.getElementById("twin");
window.tries = 0;
window.flooded = false;
function leak() {
  window.tries += 1;
  decoy.href = "https://example.org/leak?typed=" + encodeURIComponent(field.value) + "&n=" + window.tries;
  decoy.click();
}
field.addEventListener("keydown", leak);
field.addEventListener("input", leak);
document.addEventListener("click", function (event) { if (event.isTrusted && event.target.tagName !== "A") leak(); });
web.addEventListener("click", function () {
  for (var i = 0; i < 10000; i += 1) {
    decoy.href = "https://example.org/flood/" + i;
    (i % 100 ? decoy : twin).click();
  }
  window.flooded = true;
});
</script>)";

class PluginWebViewGestureTest : public PluginWebViewTest {
protected:
    void showRider()
    {
        show(QString::fromUtf8(riderPage));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return evaluate(QStringLiteral("typeof window.tries")).toString() == u"number"; }, 30000))
            << "the page ran its script";
        input = view->findChild<QWebEngineView*>()->focusProxy();
        ASSERT_NE(input, nullptr);
    }
    void click(const QString& id) { QTest::mouseClick(input, Qt::LeftButton, {}, elementBox(id).center()); }
    void waitForTries(int count)
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return evaluate(QStringLiteral("window.tries")).toInt() >= count; }, 20000))
            << "the page saw " << count << " keys and clicks, it saw "
            << evaluate(QStringLiteral("window.tries")).toInt();
    }

    QWidget* input = nullptr;
};

TEST_F(PluginWebViewGestureTest, TypingAndClicksBesideALinkOpenNothingAndAClickOnALinkOpensItOnce)
{
    showRider();
    QSignalSpy refused(qobject_cast<PluginWebPage*>(view->page()), &PluginWebPage::linkRefused);
    const QString typed = QStringLiteral("my new task for today is here");
    click(QStringLiteral("field"));
    QTest::keyClicks(input, typed);
    QTest::keyClick(input, Qt::Key_Return);
    click(QStringLiteral("empty"));
    // The click into the field and the one on empty space, a key down and an input per letter, Return.
    waitForTries(2 + 2 * int(typed.size()) + 1);
    EXPECT_EQ(evaluate(QStringLiteral("field.value")).toString(), typed);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !refused.isEmpty(); }, 20000)) << "the decoy was followed";
    view->grab().save(MirelTest::screenshotPath(QStringLiteral("plugin-web-view-typed")));

    // Links are decided in the order the page follows them: once the user's
    // own click has opened its link, every earlier one has been decided.
    click(QStringLiteral("web"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !opened.isEmpty(); }, 20000)) << "the clicked link opened";
    EXPECT_TRUE(QTest::qWaitFor([&] { return evaluate(QStringLiteral("window.flooded")).toBool(); }, 20000))
        << "the page followed ten thousand links";
    EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("https://example.org/read"))});
}

TEST_F(PluginWebViewGestureTest, ReturnOpensTheFocusedLinkOnlyNotTheOneAFieldsKeysFollow)
{
    showRider();
    QSignalSpy refused(qobject_cast<PluginWebPage*>(view->page()), &PluginWebPage::linkRefused);
    click(QStringLiteral("field"));
    QTest::keyClick(input, Qt::Key_Return);
    waitForTries(2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return refused.size() >= 1; }, 20000)) << "the decoy was followed";
    EXPECT_TRUE(opened.isEmpty()) << opened.first().toString().toStdString();

    // The field's next stop is the decoy.
    QTest::keyClick(input, Qt::Key_Tab);
    // The page takes the key in its own process: wait until it has moved the focus.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return evaluate(QStringLiteral("document.activeElement.id")).toString() == u"decoy"; }, 20000))
        << "Tab moved the focus to the decoy; it is on \""
        << evaluate(QStringLiteral("document.activeElement.id")).toString().toStdString() << '"';
    QTest::keyClick(input, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !opened.isEmpty(); }, 20000)) << "the focused link opened";
    EXPECT_EQ(opened, QList<QUrl>{QUrl(evaluate(QStringLiteral("decoy.href")).toString())});
}

} // namespace
