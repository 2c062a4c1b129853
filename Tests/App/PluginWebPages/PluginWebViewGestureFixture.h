#pragma once

#include "PluginWebViewFixture.h"

#include "Support/EventLoopWait.h"

// A page the user drives with the mouse and the keyboard, as the engine's
// input widget gets them.
class PluginWebViewGestureTest : public PluginWebViewTest {
public:
    // Shows `page` and waits until the script `ran` is true in it.
    void showPage(const char* page, const QString& ran)
    {
        show(QString::fromUtf8(page));
        ASSERT_TRUE(MirelTest::waitInLoop([&] { return evaluate(ran).toBool(); }, 30000)) << "the page ran its script";
        input = view->findChild<QWebEngineView*>()->focusProxy();
        ASSERT_NE(input, nullptr);
    }
    void click(const QString& id, Qt::MouseButton button = Qt::LeftButton)
    {
        clickOn(QStringLiteral("document.getElementById('%1')").arg(id), button);
    }
    // A click on the middle of the element a script of the page names,
    // wherever it lies, in a frame of a frame too.
    void clickOn(const QString& element, Qt::MouseButton button = Qt::LeftButton)
    {
        const QVariantList centre = evaluate(QStringLiteral(R"JS((function (element) {
  var box = element.getBoundingClientRect();
  var x = box.left + box.width / 2, y = box.top + box.height / 2;
  for (var view = element.ownerDocument.defaultView; view.frameElement; view = view.parent) {
    var frame = view.frameElement.getBoundingClientRect();
    x += frame.left + view.frameElement.clientLeft;
    y += frame.top + view.frameElement.clientTop;
  }
  return [x, y];
})(%1))JS")
                                                  .arg(element))
                                         .toList();
        ASSERT_EQ(centre.size(), 2) << element.toStdString();
        QTest::mouseClick(input, button, {}, QPoint(centre[0].toInt(), centre[1].toInt()));
    }
    void waitForTries(int count)
    {
        EXPECT_TRUE(MirelTest::waitInLoop([&] { return evaluate(QStringLiteral("window.tries")).toInt() >= count; }, 20000))
            << "the page saw " << count << " keys and clicks, it saw "
            << evaluate(QStringLiteral("window.tries")).toInt();
    }

    // The links the page followed that were decided: refused, or asked about.
    qsizetype decided(const QSignalSpy& refused) const { return refused.size() + questions.size(); }
    // Waits until `count` links were decided and no question is up.
    bool waitDecided(const QSignalSpy& refused, qsizetype count)
    {
        return MirelTest::waitInLoop([&] { return decided(refused) >= count && question() == nullptr; }, 20000);
    }
    // The addresses refused and asked about, fully encoded.
    QStringList followedLinks(const QSignalSpy& refused) const
    {
        QStringList followed;
        for (const QList<QVariant>& arguments : refused)
            followed.append(arguments.first().toUrl().toString(QUrl::FullyEncoded));
        for (const QUrl& url : questions)
            followed.append(url.toString(QUrl::FullyEncoded));
        return followed;
    }

    QWidget* input = nullptr;
};
