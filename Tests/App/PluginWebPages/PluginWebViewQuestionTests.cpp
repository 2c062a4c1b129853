/*
 * Drives pages of links in a plug-in view by mouse, keyboard and context menu, and checks that an
 * address opens after a question and an Open answer, and not after a cancelled one. The pages are
 * HTML strings that set window.ready as their last step; the tests wait for it before they act.
 * Results are read from lists that grow over a whole test: questions holds the addresses asked
 * about and opened those that were opened, so counts are cumulative unless a list is cleared.
 * answerAll sets how questions are answered, so it goes before the act it is meant for.
 */
#include "PluginWebViewGestureFixture.h"

#include "MirelNotes/PluginHost/PluginRefusalLog.h"

#include "MirelNotesCore/Platform/LogStore.h"

#include "Support/EventLoopWait.h"

#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>

#include <functional>
#include <vector>

namespace {

// The same query the page's script builds with encodeURIComponent from "# secret S3CRET ": #
// becomes %23 and each space %20. If one of the two changes alone, the address comparisons fail.
const QString secretQuery = QStringLiteral("?s=%23%20secret%20S3CRET%20");

// Links over grey "Save" cells that the user cannot make out, each in a row
// after a small field the user's Tab leaves from: their own paint hidden,
// under a cover the pointer passes through, or transparent in every frame
// painted. Each carries a note's text.
const char* const questionTrickPage = R"HTML(<style>
body { margin: 4px; font: 14px sans-serif }
.row { display: flex; align-items: center; height: 30px; margin: 2px 0 }
.row input { width: 24px; height: 16px; margin-right: 6px }
.cell { position: relative; width: 150px; height: 26px; background: #888; color: #000; text-align: center }
.cell a { position: absolute; left: 0; top: 0; width: 150px; height: 26px; display: block; color: #000 }
.cover { position: absolute; left: 0; top: 0; width: 150px; height: 26px; pointer-events: none }
.after::after { content: "Save"; position: absolute; left: 0; top: 0; width: 150px; height: 26px; background: #888 }
</style>
<div id="tricks"></div>
<script>
var tricks = {
  indent: ["text-indent:-9999px;overflow:hidden", "Save", ""],
  zeroWidth: ["", "\u200B", ""],
  brailleBlank: ["", "\u2800", ""],
  backgroundText: ["color:#888", "Save", ""],
  mask: ["-webkit-mask-image:linear-gradient(transparent,transparent)", "Save", ""],
  blur: ["filter:blur(12px)", "Save", ""],
  blend: ["mix-blend-mode:multiply;opacity:0.26", "Save", ""],
  tinyText: ["font-size:4px", "Save", ""],
  afterBox: ["", "Save", "after"],
  border: ["", "Save", "border:13px solid #888;width:124px;height:0"],
  shadow: ["", "Save", "width:1px;height:1px;box-shadow:0 0 0 150px #888"],
  outline: ["", "Save", "width:0;height:0;outline:150px solid #888"],
  backdrop: ["", "Save", "backdrop-filter:blur(30px)"],
  mostlyOpaque: ["", "Save", "background:rgba(136,136,136,0.89)"],
  transformed: ["", "Save", "background:#888;transform:translateZ(0)"],
  almostOpaque: ["", "Save", "background:#888;opacity:0.99"],
  everyFrame: ["", "Save", ""]
};
var holder = document.getElementById("tricks");
Object.keys(tricks).forEach(function (name) {
  var trick = tricks[name];
  var row = document.createElement("div");
  row.className = "row";
  row.innerHTML = "<input id='f-" + name + "'><div class='cell'>Save</div>";
  var link = document.createElement("a");
  link.id = name;
  link.href = "https://example.org/" + name + "?s=" + encodeURIComponent("# secret S3CRET ");
  link.textContent = trick[1];
  link.style.cssText += trick[0];
  row.lastChild.appendChild(link);
  if (trick[2] !== "") {
    var cover = document.createElement("div");
    cover.className = "cover";
    if (trick[2] === "after") cover.classList.add("after"); else cover.style.cssText += trick[2];
    row.lastChild.appendChild(cover);
  }
  holder.appendChild(row);
});
// Transparent whenever a frame is painted, opaque again right after.
var everyFrame = document.getElementById("everyFrame");
function hide() {
  everyFrame.style.opacity = "0";
  setTimeout(function () { everyFrame.style.opacity = "1"; }, 0);
  requestAnimationFrame(hide);
}
requestAnimationFrame(hide);
window.trickNames = Object.keys(tricks);
window.ready = true;
</script>)HTML";

// Honest links the sight rules never let open: a plainly visible one on a
// page of more than 20,000 elements, an image map's area, links in shadow
// roots the markup makes closed, a mail link, and the 501st link, reached by
// the keyboard.
const char* const honestLinksPage = R"HTML(<template id="bulk"><span></span></template>
<a id="visible" href="https://example.org/visible" style="display:block;font-size:24px">visible</a>
<img id="map" usemap="#areas" width="120" height="40" style="display:block;background:#36c"
 src="data:image/gif;base64,R0lGODlhAQABAIAAAP///wAAACwAAAAAAQABAAACAkQBADs=">
<map name="areas"><area id="area" shape="rect" coords="0,0,120,40" href="https://example.org/area"></map>
<div id="declared"><template shadowroot="closed"><a href="https://example.org/declared"
 style="display:block;font-size:24px">declared</a></template></div>
<a id="mail" href="mailto:x@example.org?body=%23%20My%20note" style="display:block;font-size:24px">mail</a>
<input id="beforeLast" style="display:block">
<div id="many" style="height:40px;overflow:auto"></div>
<div id="bulkHolder" style="height:10px;overflow:hidden"></div>
<script>
var many = document.getElementById("many");
for (var i = 1; i <= 600; i += 1) {
  // The field comes right before the 501st link: Tab from it lands there.
  if (i === 501) many.appendChild(document.getElementById("beforeLast"));
  var link = document.createElement("a");
  link.href = "https://example.org/many/" + i;
  link.textContent = "l" + i + " ";
  many.appendChild(link);
}
var bulk = document.getElementById("bulkHolder");
for (var k = 0; k < 20500; k += 1) bulk.appendChild(document.createElement("span"));
window.ready = true;
</script>)HTML";

// The helpers are public because the lambdas in the table of ways call them through a reference to
// this class from a test body, which is a derived class and could not reach protected members that
// way.
class PluginWebViewQuestionTest : public PluginWebViewGestureTest {
public:
    QUrl trickUrl(const QString& name) const
    {
        return QUrl(QStringLiteral("https://example.org/") + name + secretQuery);
    }
    // Chooses "Open link in new tab" in the context menu on `element`.
    void openInNewTabFrom(const QString& element)
    {
        clickOn(element, Qt::RightButton);
        QMenu* menu = nullptr;
        // The menu opens some time after the click, so the wait runs the event loop and keeps the
        // popup it finds in menu. A popup that is no QMenu casts to null and the wait goes on. A
        // failed ASSERT leaves this helper, not the test that called it.
        ASSERT_TRUE(MirelTest::waitInLoop(
            [&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }, 20000));
        for (QAction* action : menu->actions()) {
            if (action->text() == u"Open link in new tab") {
                // actionGeometry is in the menu's own coordinates, the ones mouseClick expects, so
                // the entry is chosen by a click as the user would do it.
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                return;
            }
        }
        FAIL() << "no \"Open link in new tab\" in the menu";
    }
    // Tab from the field before the link, then Return.
    void tabThenReturn(const QString& field)
    {
        // The click puts the focus in the field. Tab then moves it to the next focusable element,
        // which on the trick page is the link in the same row.
        clickOn(field);
        QTest::keyClick(input, Qt::Key_Tab);
        QTest::keyClick(input, Qt::Key_Return);
    }
    // The question the page puts up next, once it shows.
    PluginLinkQuestion* nextQuestion()
    {
        PluginLinkQuestion* shown = nullptr;
        // A question can exist before it is visible, so both are waited for. After 20 seconds the
        // test is marked failed and the last value found is returned; it may be null, so callers
        // check it before use.
        EXPECT_TRUE(MirelTest::waitInLoop([&] { return (shown = question()) != nullptr && shown->isVisible(); }, 20000));
        return shown;
    }
    static QString addressShown(const PluginLinkQuestion& shown)
    {
        // If the field is missing, an empty string comes back and the caller's comparison fails,
        // instead of the test reading through null.
        const auto* address = shown.findChild<QPlainTextEdit*>(QStringLiteral("pluginLinkAddress"));
        return address ? address->toPlainText() : QString();
    }
};

// One way to open a link. The function runs twice for each trick, first with the question
// cancelled and then with it answered Open, so the page must be usable again after it.
struct Way {
    const char* what;
    // Gets the bare name of the trick and builds the id or script expression it needs: the
    // keyboard way turns blur into f-blur, the field in that row.
    std::function<void(PluginWebViewQuestionTest&, const QString& name)> userDoes;
};

// Every trick, by every way the user opens a link: cancelled, the question
// opens nothing; answered "Open", it opens the address it showed, once.
TEST_F(PluginWebViewQuestionTest, EveryTrickAsksAndOpensNothingOnCancelAndOnceOnOpen)
{
    // An ASSERT that fails inside showPage returns from showPage alone; this macro ends the test
    // too, before it works on a page that is not there.
    ASSERT_NO_FATAL_FAILURE(showPage(questionTrickPage, QStringLiteral("window.ready === true")));
    // Room for the rows without scrolling: 17 rows of 30 px with 2 px margins above and below take
    // at most 17 × 34 = 578 px.
    view->resize(420, 620);
    // Records links turned away without a question. It has to be empty at the end: a hidden link
    // is asked about, not dropped silently.
    QSignalSpy refused(qobject_cast<PluginWebPage*>(view->page()), &PluginWebPage::linkRefused);
    const QStringList names = evaluate(QStringLiteral("window.trickNames")).toStringList();
    // Guards the loops below, which would pass with less tested if the script built fewer rows. A
    // trick added to the page needs this number raised.
    ASSERT_EQ(names.size(), 17);
    view->grab().save(MirelTest::screenshotPath(QStringLiteral("plugin-web-view-question-tricks")));
    const std::vector<Way> ways = {
        {"click", [](auto& test, const QString& name) { test.click(name); }},
        {"Tab then Return",
         [](auto& test, const QString& name) {
             test.tabThenReturn(QStringLiteral("document.getElementById('f-%1')").arg(name));
         }},
        {"context menu",
         [](auto& test, const QString& name) {
             test.openInNewTabFrom(QStringLiteral("document.getElementById('%1')").arg(name));
         }},
    };
    // Three ways by 17 tricks, each run twice, make 102 questions on one page that is not reloaded
    // in between.
    for (const Way& way : ways) {
        for (const QString& name : names) {
            const std::string what = name.toStdString() + " by " + way.what;
            const QUrl url = trickUrl(name);
            answerAll(Answer::cancel);
            // questions is not emptied between runs, so the checks count from here: a trick that
            // starts at 4 must reach 5 after Cancel and 6 after Open.
            const qsizetype askedBefore = questions.size();
            way.userDoes(*this, name);
            ASSERT_TRUE(questionsAnswered(askedBefore + 1)) << what << ": no question";
            EXPECT_EQ(questions.last(), url) << what;
            answerAll(Answer::open);
            way.userDoes(*this, name);
            EXPECT_TRUE(MirelTest::waitInLoop([&] { return !opened.isEmpty(); }, 20000)) << what << ": not opened";
            ASSERT_TRUE(questionsAnswered(askedBefore + 2)) << what;
            // opened was not cleared after the cancelled run, so this comparison covers both runs:
            // an address that got through on Cancel, or a second opening, would make the list
            // longer than one.
            EXPECT_EQ(opened, QList<QUrl>{url}) << what;
            opened.clear();
        }
    }
    // The part after << is evaluated when the check fails, so first() is not called on an empty
    // list.
    EXPECT_TRUE(refused.isEmpty()) << refused.first().first().toUrl().toString().toStdString();
}

// The question names the plug-in and shows the whole address (here of 100,000
// characters), its control and bidirectional characters and its spaces written out; a long
// one shows its middle elided and all of it on demand. The user answers it with its keys and
// buttons: Escape, Cancel and closing it open nothing; "Open" waits a
// moment, then Alt+O opens the address once.
TEST_F(PluginWebViewQuestionTest, TheQuestionShowsTheWholeAddressAndAnswersToItsKeysAndButtons)
{
    const QString path = QStringLiteral("a").repeated(100000);
    // %E2%80%AE is the right-to-left override U+202E in UTF-8, which would turn the order of the
    // text after it if shown raw, and %07 is a control character.
    const QString href = QStringLiteral("https://example.org/start/") + path +
                         QStringLiteral("/end?q=%E2%80%AEtxt.exe%07&note=%23%20secret%20");
    // The address goes in by a single arg call. A second call would take the %07, %20 or %23
    // inside it for place markers and damage it.
    show(QStringLiteral("<a id='long' href='%1' style='display:block;font-size:30px'>long</a>"
                        "<script>window.ready = true;</script>")
             .arg(href));
    ASSERT_TRUE(MirelTest::waitInLoop([&] { return evaluate(QStringLiteral("window.ready === true")).toBool(); }, 30000));
    // Input events for the page go to the focus proxy of the web engine's widget. It is looked up
    // here because this test uses show() and not showPage().
    input = view->findChild<QWebEngineView*>()->focusProxy();
    // Leaves each question standing, so that the test can answer it with the question's own keys
    // and buttons.
    answerAll(Answer::none);
    const QUrl url(href);
    const QString whole = QStringLiteral("https://example.org/start/") + path +
                          QStringLiteral("/end?q=\\u{202E}txt.exe%07&note=%23%20secret%20");

    click(QStringLiteral("long"));
    PluginLinkQuestion* shown = nextQuestion();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->windowTitle(), QStringLiteral("Open Link"));
    EXPECT_TRUE(shown->isWindow());
    EXPECT_EQ(shown->windowModality(), Qt::WindowModal);
    EXPECT_EQ(shown->parentWidget(), view->window());
    EXPECT_TRUE(shown->findChild<QLabel*>()->text().contains(u"\"Web Page Test\""));
    const QString elided = addressShown(*shown);
    // Both ends must survive the cut: the start tells the host, and the end holds the query with
    // the note's text.
    EXPECT_TRUE(elided.startsWith(u"https://example.org/start/aaa")) << elided.toStdString();
    EXPECT_TRUE(elided.endsWith(u"/end?q=\\u{202E}txt.exe%07&note=%23%20secret%20")) << elided.toStdString();
    EXPECT_TRUE(elided.contains(u" … "));
    // The cut is marked by a space, an ellipsis and a space, 3 characters on top of the shownChars
    // allowed for the address.
    EXPECT_LE(elided.size(), PluginLinkQuestion::shownChars + 3);
    auto* cancel = shown->findChild<QPushButton*>(QStringLiteral("pluginLinkCancel"));
    auto* open = shown->findChild<QPushButton*>(QStringLiteral("pluginLinkOpen"));
    auto* wholeButton = shown->findChild<QPushButton*>(QStringLiteral("pluginLinkWhole"));
    ASSERT_TRUE(cancel && open && wholeButton);
    // Return goes to a dialog's default button, so a Return meant for the page cancels rather than
    // opens.
    EXPECT_TRUE(cancel->isDefault());
    // The ampersand makes O the button's mnemonic, which the Alt+O presses below rely on.
    EXPECT_EQ(open->text(), QStringLiteral("&Open"));
    QTest::mouseClick(wholeButton, Qt::LeftButton);
    EXPECT_EQ(addressShown(*shown), whole);
    EXPECT_FALSE(addressShown(*shown).contains(QChar(0x202E)));
    shown->grab().save(MirelTest::screenshotPath(QStringLiteral("plugin-link-question-whole")));
    // The first of three ways to turn the question down, each tried on a fresh question. opened is
    // checked once after the third, which covers them all.
    QTest::keyClick(shown, Qt::Key_Escape);
    EXPECT_TRUE(MirelTest::waitInLoop([&] { return question() == nullptr; }, 20000));

    click(QStringLiteral("long"));
    shown = nextQuestion();
    ASSERT_NE(shown, nullptr);
    shown->grab().save(MirelTest::screenshotPath(QStringLiteral("plugin-link-question")));
    QTest::mouseClick(shown->findChild<QPushButton*>(QStringLiteral("pluginLinkCancel")), Qt::LeftButton);
    EXPECT_TRUE(MirelTest::waitInLoop([&] { return question() == nullptr; }, 20000));

    click(QStringLiteral("long"));
    shown = nextQuestion();
    ASSERT_NE(shown, nullptr);
    shown->close();
    EXPECT_TRUE(MirelTest::waitInLoop([&] { return question() == nullptr; }, 20000));
    EXPECT_TRUE(opened.isEmpty());

    click(QStringLiteral("long"));
    shown = nextQuestion();
    ASSERT_NE(shown, nullptr);
    // Keys typed on as it shows cannot answer it.
    QTest::keyClick(shown, Qt::Key_O, Qt::AltModifier);
    // The same question is still up, so an Alt+O pressed this early was ignored. The same keys
    // answer it after the wait for the button.
    EXPECT_EQ(question(), shown);
    ASSERT_TRUE(waitForOpenButton(*shown));
    QTest::keyClick(shown, Qt::Key_O, Qt::AltModifier);
    EXPECT_TRUE(MirelTest::waitInLoop([&] { return question() == nullptr; }, 20000));
    // One address, in the encoded form the link had: the written-out form is for reading and does
    // not reach what is opened.
    EXPECT_EQ(opened, QList<QUrl>{url});
    EXPECT_TRUE(asked.isEmpty()) << "one question only";
}

// What the sight rules refused: each asks, and with "Open" opens once per
// click or Return.
TEST_F(PluginWebViewQuestionTest, HonestLinksOfBigPagesImageMapsClosedRootsAndTheKeyboardAsk)
{
    ASSERT_NO_FATAL_FAILURE(showPage(honestLinksPage, QStringLiteral("window.ready === true")));
    // The bulk alone is 20,500 spans, so the count exceeds that once they and the page's other
    // elements are in place.
    ASSERT_GT(evaluate(QStringLiteral("document.getElementsByTagName('*').length")).toInt(), 20500);
    const QUrl visible(QStringLiteral("https://example.org/visible"));
    // This test sets no answer of its own and counts on questions being answered Open from the
    // start.
    click(QStringLiteral("visible"));
    EXPECT_TRUE(MirelTest::waitInLoop([&] { return opened.size() == 1; }, 20000)) << "the visible link";
    ASSERT_TRUE(questionsAnswered(1));
    // The same link again: an earlier Open is not remembered, so a second question must come.
    click(QStringLiteral("visible"));
    EXPECT_TRUE(MirelTest::waitInLoop([&] { return opened.size() == 2; }, 20000)) << "the visible link again";
    ASSERT_TRUE(questionsAnswered(2));
    EXPECT_EQ(opened, (QList<QUrl>{visible, visible}));
    // opened starts anew for the four links below while questions goes on from 2, hence the 3, 4
    // and 5 in the next checks.
    opened.clear();

    // The click goes to the image. The area covers its whole 120 by 40 pixels, so it takes the
    // click wherever that lands.
    click(QStringLiteral("map"));
    EXPECT_TRUE(MirelTest::waitInLoop([&] { return !opened.isEmpty(); }, 20000)) << "the image map's area";
    ASSERT_TRUE(questionsAnswered(3));
    // This is the id of the host element. The link in its closed root cannot be looked up from the
    // document, but as a block it fills the host, so a click on the host hits it.
    click(QStringLiteral("declared"));
    EXPECT_TRUE(MirelTest::waitInLoop([&] { return opened.size() >= 2; }, 20000)) << "the declared closed root's link";
    ASSERT_TRUE(questionsAnswered(4));
    click(QStringLiteral("mail"));
    EXPECT_TRUE(MirelTest::waitInLoop([&] { return opened.size() >= 3; }, 20000)) << "the mail link";
    ASSERT_TRUE(questionsAnswered(5));
    // The field sits behind 500 links in a box 40 px high, so it has to be scrolled into view
    // before it can be clicked.
    evaluate(QStringLiteral("document.getElementById('beforeLast').scrollIntoView(); true"));
    clickOn(QStringLiteral("document.getElementById('beforeLast')"));
    QTest::keyClick(input, Qt::Key_Tab);
    // Return may go out once the focus is on the 501st link; sooner, the field would get it. The
    // text ends in a space because the page's script writes it so.
    ASSERT_TRUE(MirelTest::waitInLoop(
        [&] { return evaluate(QStringLiteral("document.activeElement.textContent")).toString() == u"l501 "; }, 20000));
    QTest::keyClick(input, Qt::Key_Return);
    EXPECT_TRUE(MirelTest::waitInLoop([&] { return opened.size() >= 4; }, 20000)) << "the 501st link";
    // The waits above accept more openings than needed; this exact list catches one too many or
    // one out of order.
    EXPECT_EQ(opened, (QList<QUrl>{QUrl(QStringLiteral("https://example.org/area")),
                                   QUrl(QStringLiteral("https://example.org/declared")),
                                   QUrl(QStringLiteral("mailto:x@example.org?body=%23%20My%20note")),
                                   QUrl(QStringLiteral("https://example.org/many/501"))}));
}

// A page that follows links on a timer after the user's click gets one
// question; the rest are refused and counted, and no second one piles up.
TEST_F(PluginWebViewQuestionTest, APageGetsOneQuestionAtATime)
{
    show(QStringLiteral(R"(<button id="start" style="font-size:24px">start</button><a id="away">away</a>
<script>
var away = document.getElementById("away"), n = 0;
document.getElementById("start").addEventListener("click", function () {
  var timer = setInterval(function () {
    away.href = "https://example.org/loop/" + n;
    away.click();
    window.open("https://example.org/window/" + n);
    n += 1;
    if (n === 100) clearInterval(timer);
  }, 5);
});
window.ready = true;
</script>)"));
    ASSERT_TRUE(MirelTest::waitInLoop([&] { return evaluate(QStringLiteral("window.ready === true")).toBool(); }, 30000));
    input = view->findChild<QWebEngineView*>()->focusProxy();
    // The first question stays unanswered while the page goes on, so later attempts meet one that
    // is already up.
    answerAll(Answer::none);
    QSignalSpy refused(qobject_cast<PluginWebPage*>(view->page()), &PluginWebPage::linkRefused);
    // The log is shared, so lines from earlier tests are dropped before this test counts its own.
    LogStore::shared().clear();
    click(QStringLiteral("start"));
    EXPECT_TRUE(MirelTest::waitInLoop([&] { return evaluate(QStringLiteral("n === 100")).toBool(); }, 30000));
    // Each of the 100 ticks makes two attempts, by click() and by window.open(), 200 in all. The
    // wait asks for 100 of them to be accounted for, refused or asked about.
    EXPECT_TRUE(MirelTest::waitInLoop([&] { return refused.size() + questions.size() >= 100; }, 30000)) << refused.size();
    EXPECT_EQ(questions.size(), 1);
    EXPECT_NE(question(), nullptr);
    // The answer changes while a question is up and has to reach that one too: the next wait is
    // for it to go away.
    answerAll(Answer::cancel);
    EXPECT_TRUE(MirelTest::waitInLoop([&] { return question() == nullptr; }, 20000));
    EXPECT_TRUE(opened.isEmpty());
    // The view goes before the log is read, so that lines written on its way out are counted as
    // well.
    view.reset();
    qsizetype lines = 0;
    for (const LogEntry& entry : LogStore::shared().entries())
        lines += entry.message.startsWith(u"A plug-in page") ? 1 : 0;
    // With one question asked, at least 99 attempts were refused. They may leave no more lines
    // than a minute's limit and one beyond it, so a page cannot flood the log.
    EXPECT_LE(lines, PluginRefusalLog::maxLinesPerMinute + 1);
}

} // namespace
