#include "PluginWebViewFixture.h"

#include "Support/App/OpenboxSession.h"
#include "Support/App/X11TestClient.h"
#include "Support/EventLoopWait.h"
#include "Support/XvfbApp.h"

#include <memory>

namespace {

// The page's one link, big enough that its middle lies clear of the question.
const char* const linkPage = R"HTML(<body style="margin:0">
<a id="away" href="https://example.org/away?page=1" style="display:block;height:60px;font-size:30px">Away</a>
<script>window.ready = true;</script></body>)HTML";

// The question over a page on a desktop whose window manager focuses what the
// user clicks: real clicks and keys through the X server.
class PluginLinkQuestionOnX11 : public XvfbAppTest, public PluginWebViewRig {
protected:
    void SetUp() override
    {
        XvfbAppTest::SetUp();
        if (!serverReady())
            return;
        ASSERT_TRUE(startManagedDesktop(server().displayName(), client, openbox));
        answerAll(Answer::none);
        show(QString::fromUtf8(linkPage));
        ASSERT_TRUE(MirelTest::waitInLoop([&] { return evaluate(QStringLiteral("window.ready === true")).toBool(); },
                                          30000));
        ASSERT_TRUE(MirelTest::waitInLoop([&] { return client->isMapped(xcb_window_t(view->winId())); }, 10000));
    }

    // Moves the pointer to `at` on the screen and clicks there `count` times,
    // 80 ms apart, as the user does.
    bool clickAt(QPoint at, int count = 1) const
    {
        return server().xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                                 QStringLiteral("sleep"), QStringLiteral("0.2"), QStringLiteral("click"),
                                 QStringLiteral("--repeat"), QString::number(count), QStringLiteral("--delay"),
                                 QStringLiteral("80"), QStringLiteral("1")});
    }
    bool pressKeys(const QString& keys) const
    {
        return server().xdotool({QStringLiteral("key"), keys, QStringLiteral("sleep"), QStringLiteral("0.3")});
    }
    // Clicks the link `count` times and waits for its question to be made.
    PluginLinkQuestion* askByClicks(int count)
    {
        const QRect link = elementBox(QStringLiteral("away"));
        if (!clickAt(view->mapToGlobal(link.center()), count))
            return nullptr;
        return MirelTest::waitInLoop([&] { return question() != nullptr; }, 20000) ? question() : nullptr;
    }
    // A point of the page the question does not cover.
    QPoint pageBesideTheQuestion(const PluginLinkQuestion& shown) const
    {
        const QRect covered = shown.frameGeometry();
        const QRect page(view->mapToGlobal(QPoint(0, 0)), view->size());
        for (const QPoint corner : {page.topLeft() + QPoint(8, 70), page.bottomLeft() + QPoint(8, -8),
                                    page.bottomRight() + QPoint(-8, -8), page.topRight() + QPoint(-8, 70)})
            if (!covered.contains(corner))
                return corner;
        return {};
    }

    std::unique_ptr<X11TestClient> client;
    std::unique_ptr<OpenboxSession> openbox;
};

// Clicks that reach the page as the question comes up (a double click on
// the link, a click behind it a moment later) leave the question answering its
// keys: Escape cancels it, Alt+O opens the address once.
TEST_F(PluginLinkQuestionOnX11, ClicksOnThePageAsTheQuestionComesUpLeaveItItsKeys)
{
    if (!serverReady())
        return;
    const QUrl away(QStringLiteral("https://example.org/away?page=1"));
    struct Case {
        const char* clicks;
        int onTheLink;
        bool behindAfter;
        const char* keys;
        qsizetype opens;
    };
    for (const Case& given : {Case{"a double click", 2, false, "Escape", 0},
                              Case{"a click, then one behind", 1, true, "Escape", 0},
                              Case{"a double click", 2, false, "alt+o", 1},
                              Case{"a click, then one behind", 1, true, "alt+o", 1}}) {
        SCOPED_TRACE(std::string(given.clicks) + ", then " + given.keys);
        const qsizetype openedBefore = opened.size();
        PluginLinkQuestion* shown = askByClicks(given.onTheLink);
        ASSERT_NE(shown, nullptr);
        if (given.behindAfter) {
            MirelTest::pauseInLoop(300);
            const QPoint behind = pageBesideTheQuestion(*shown);
            ASSERT_FALSE(behind.isNull()) << "the question covers the whole page";
            ASSERT_TRUE(clickAt(behind));
        }
        ASSERT_TRUE(waitForOpenButton(*shown));
        MirelTest::pauseInLoop(500);
        client->grabScreen().save(MirelTest::screenshotPath(QStringLiteral("plugin-link-question-after-clicks")));
        EXPECT_EQ(question(), shown) << "a click on the page answered the question";
        ASSERT_TRUE(pressKeys(QString::fromLatin1(given.keys)));
        EXPECT_TRUE(MirelTest::waitInLoop([&] { return question() == nullptr; }, 5000))
            << "the question did not take " << given.keys;
        EXPECT_EQ(opened.size() - openedBefore, given.opens);
        if (question())
            question()->reject();
        ASSERT_TRUE(MirelTest::waitInLoop([&] { return question() == nullptr; }, 5000));
    }
    EXPECT_EQ(opened, (QList<QUrl>{away, away}));
}

} // namespace
