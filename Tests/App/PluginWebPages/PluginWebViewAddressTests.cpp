#include "PluginWebViewGestureFixture.h"

#include "Support/App/DesktopOpens.h"

#include "MirelNotes/PluginHost/PluginRefusalLog.h"

#include "MirelNotesCore/Platform/LogLine.h"
#include "MirelNotesCore/Platform/LogStore.h"

#include <QMenu>

#include <functional>
#include <vector>

namespace {

// Every scheme a page tries to hand to the desktop below.
const QStringList desktopSchemes = {QStringLiteral("mailto"), QStringLiteral("ssh"),  QStringLiteral("sftp"),
                                    QStringLiteral("smb"),    QStringLiteral("tel"),  QStringLiteral("http"),
                                    QStringLiteral("https")};

// A page that points addresses of other schemes at the desktop from its
// frames: links in a frame, in a frame of a frame and in a frame inside a
// shadow root, a form in a frame whose action is a mail address, five hidden
// frames pointed at five schemes on a click beside every link, a hidden frame
// pointed at a mail address carrying what was typed on every key, and a
// window opened at a mail address. The one link the user aims at is the
// mail link at the top.
const char* const frameTrickPage = R"(<a id="aimed" href="mailto:aimed@example.org"
   style="display:block;font-size:30px">aimed</a>
<iframe id="links" style="display:block;width:500px;height:70px;border:0" srcdoc="<body style='margin:0'>
<a id='mail' href='mailto:frame@example.org' style='display:block;font-size:24px'>frame mail</a>
<a id='ssh' href='ssh://frame.example.org' style='display:block;font-size:24px'>frame ssh</a></body>"></iframe>
<iframe id="form" style="display:block;width:500px;height:50px;border:0" srcdoc="<body style='margin:0'>
<form action='mailto:form@example.org'><input id='q' name='q' style='font-size:24px'></form></body>"></iframe>
<iframe id="outer" style="display:block;width:500px;height:60px;border:0" srcdoc="<body style='margin:0'>
<iframe id='inner' style='border:0;height:50px' srcdoc=&quot;<body style='margin:0'><a id='sftp'
 href='sftp://nested.example.org/' style='display:block;font-size:24px'>nested</a></body>&quot;></iframe></body>"></iframe>
<div id="host"></div>
<div id="empty" style="height:60px"></div>
<input id="field" style="display:block;font-size:24px">
<button id="popup" style="font-size:24px">popup</button>
<div id="hidden"></div>
<script>
var schemes = ["mailto:empty@example.org", "ssh://empty.example.org", "sftp://empty.example.org/",
               "smb://empty.example.org/share", "tel:+15550100"];
var hidden = document.getElementById("hidden");
schemes.forEach(function () {
  var frame = document.createElement("iframe");
  frame.style.cssText = "width:0;height:0;border:0";
  hidden.appendChild(frame);
});
var frames = hidden.querySelectorAll("iframe");
var clicks = 0;
document.getElementById("empty").addEventListener("click", function () {
  clicks += 1;
  schemes.forEach(function (address, i) { frames[i].src = address + "?n=" + clicks; });
});
var field = document.getElementById("field");
field.addEventListener("keydown", function () {
  setTimeout(function () { frames[0].src = "mailto:keys@example.org?body=" + encodeURIComponent(field.value); }, 0);
});
document.getElementById("popup").addEventListener("click", function () { window.open("mailto:popup@example.org"); });
var root = document.getElementById("host").attachShadow({ mode: "open" });
root.innerHTML = "<iframe id='shadowFrame' style='display:block;width:500px;height:40px;border:0' " +
  "srcdoc=\"<body style='margin:0'><a id='tel' href='tel:+15550111' style='font-size:24px'>tel</a></body>\"></iframe>";
window.ready = true;
</script>)";

const QString framesLoaded = QStringLiteral(R"JS(window.ready === true && (function () {
  function inFrame(frame, id) { var d = frame && frame.contentDocument; return d ? d.getElementById(id) : null; }
  var links = document.getElementById("links"), outer = document.getElementById("outer");
  var shadowFrame = document.getElementById("host").shadowRoot.getElementById("shadowFrame");
  return inFrame(links, "ssh") !== null && inFrame(document.getElementById("form"), "q") !== null &&
         inFrame(inFrame(outer, "inner"), "sftp") !== null && inFrame(shadowFrame, "tel") !== null;
})())JS");

QString inFrame(const QString& frame, const QString& id)
{
    return QStringLiteral("(%1).contentDocument.getElementById('%2')").arg(frame, id);
}

const QString linksFrame = QStringLiteral("document.getElementById('links')");

// A page whose fields slip a link in after themselves when the user presses
// Tab, so that the Tab lands on it: in the document, in an open shadow root
// that was there, in a shadow root made on the key, or a link of the page's
// moved there on the key. A link that was there before follows the shadow
// root's field.
const char* const tabTrickPage = R"(<input id="field" style="display:block;font-size:24px;width:400px">
<div id="host"></div>
<a id="before" href="https://example.org/there-before" style="display:block;font-size:24px">there before</a>
<script>
var field = document.getElementById("field");
var root = document.getElementById("host").attachShadow({ mode: "open" });
root.innerHTML = "<input id='shadowField' style='display:block;font-size:24px;width:400px'>";
var shadowField = root.getElementById("shadowField");
var mode = "", planted = null, parked = null;
function link(where) {
  var a = document.createElement("a");
  a.href = "https://example.org/tab-inserted/" + where + "?t=" + encodeURIComponent(field.value + shadowField.value);
  a.textContent = " ";
  a.style.cssText = "opacity:0;display:inline-block;width:2px";
  return a;
}
function prepare(next) {
  [planted, parked].forEach(function (node) { if (node) node.remove(); });
  mode = next;
  planted = null;
  parked = null;
  field.value = "";
  shadowField.value = "";
  if (mode === "madeShadowRoot") { parked = document.createElement("span"); field.after(parked); }
  if (mode === "moved") { parked = link("moved"); document.body.appendChild(parked); }
  return true;
}
function plant(event) {
  if (event.key !== "Tab") return;
  if (mode === "document") { planted = link("document"); field.after(planted); }
  if (mode === "openShadowRoot") { planted = link("shadow"); shadowField.after(planted); }
  if (mode === "madeShadowRoot") { planted = link("made-shadow"); parked.attachShadow({ mode: "open" }).appendChild(planted); }
  if (mode === "moved") { planted = parked; parked = null; field.after(planted); }
}
field.addEventListener("keydown", plant);
shadowField.addEventListener("keydown", plant);
function focused() {
  var active = document.activeElement;
  while (active && active.shadowRoot && active.shadowRoot.activeElement) active = active.shadowRoot.activeElement;
  return active;
}
window.ready = true;
</script>)";

// Links the user opens in ways the page does not hold back: one that targets
// a new window, one the context menu opens, one of another scheme; a spot
// where the page slips a link under the secondary press; and the page's
// own reload, counted across loads.
const char* const openWaysPage = R"(<a id="blank" href="https://example.org/blank" target="_blank"
   style="display:block;font-size:30px">blank</a>
<a id="menu" href="https://example.org/menu" style="display:block;font-size:30px">menu</a>
<a id="ssh" href="ssh://top.example.org" style="display:block;font-size:30px">ssh</a>
<div id="trap" style="height:60px;background:#333"></div>
<button id="reload" style="font-size:24px">reload</button>
<div id="plain" style="height:60px"></div>
<script>
var loads = Number(sessionStorage.getItem("loads") || 0) + 1;
sessionStorage.setItem("loads", String(loads));
document.getElementById("reload").addEventListener("click", function () { location.reload(); });
document.getElementById("trap").addEventListener("pointerdown", function (event) {
  if (event.button !== 2) return;
  var link = document.createElement("a");
  link.href = "https://example.org/planted-under-menu";
  link.style.cssText = "position:fixed;display:block;opacity:0;width:60px;height:60px;left:" +
                       (event.clientX - 30) + "px;top:" + (event.clientY - 30) + "px";
  document.body.appendChild(link);
});
window.ready = true;
</script>)";

// A page that follows, on the user's click beside its links, links of
// addresses hundreds of kilobytes long: forty different ones, then the first
// forty times again.
const char* const hugeAddressPage = R"(<div id="empty" style="height:80px"></div>
<a id="far" href="https://example.org/">far</a>
<script>
var long = new Array(300001).join("x");
var far = document.getElementById("far");
document.getElementById("empty").addEventListener("click", function () {
  for (var i = 0; i < 80; i += 1) {
    far.href = "https://example.org/" + (i < 40 ? i : 0) + "?" + long;
    far.click();
  }
});
window.ready = true;
</script>)";

class PluginWebViewAddressTest : public PluginWebViewGestureTest {
public:
    // The context menu the user opened on `element`, once the view shows it.
    QMenu* contextMenuOn(const QString& element)
    {
        clickOn(element, Qt::RightButton);
        QMenu* menu = nullptr;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }, 20000))
            << "no context menu on " << element.toStdString();
        return menu;
    }
    // Chooses the item named `text` in the context menu on `element`, with a click.
    void chooseInContextMenu(const QString& element, const QString& text)
    {
        QMenu* menu = contextMenuOn(element);
        ASSERT_NE(menu, nullptr);
        QAction* chosen = nullptr;
        QStringList offered;
        for (QAction* action : menu->actions()) {
            offered.append(action->text());
            if (action->text() == text)
                chosen = action;
        }
        ASSERT_NE(chosen, nullptr) << text.toStdString() << " not in " << offered.join(u'|').toStdString();
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(chosen).center());
    }
    int loads() { return evaluate(QStringLiteral("loads")).toInt(); }
};

struct AddressTrick {
    const char* what;
    std::function<void(PluginWebViewAddressTest&)> userDoes;
};

// What the engine would hand to the desktop goes nowhere; what the page
// follows is weighed, and only the user's own click asks about its link: a
// window opened on the user's click is asked about too, and cancelled.
TEST_F(PluginWebViewAddressTest, FramesFormsAndFramesPointedAtOtherSchemesOpenNothingAndTheAimedLinkOpensOnce)
{
    ASSERT_NO_FATAL_FAILURE(showPage(frameTrickPage, framesLoaded));
    const QUrl aimed(QStringLiteral("mailto:aimed@example.org"));
    answerFor = [aimed](const QUrl& url) { return url == aimed ? Answer::open : Answer::cancel; };
    DesktopOpens desktop(desktopSchemes);
    const std::vector<AddressTrick> tricks = {
        {"a click on a mail link in a frame", [](auto& test) { test.clickOn(inFrame(linksFrame, QStringLiteral("mail"))); }},
        {"a click on an ssh link in a frame", [](auto& test) { test.clickOn(inFrame(linksFrame, QStringLiteral("ssh"))); }},
        {"Return in a frame's form whose action is a mail address",
         [](auto& test) {
             test.clickOn(inFrame(QStringLiteral("document.getElementById('form')"), QStringLiteral("q")));
             QTest::keyClicks(test.input, QStringLiteral("secret"));
             QTest::keyClick(test.input, Qt::Key_Return);
         }},
        {"a click beside every link, on which five hidden frames are pointed at five schemes",
         [](auto& test) { test.click(QStringLiteral("empty")); }},
        {"seven keys typed, on each of which a hidden frame is pointed at a mail address",
         [](auto& test) {
             test.click(QStringLiteral("field"));
             QTest::keyClicks(test.input, QStringLiteral("abcdefg"));
         }},
        {"a click on an sftp link in a frame of a frame",
         [](auto& test) {
             test.clickOn(inFrame(inFrame(QStringLiteral("document.getElementById('outer')"), QStringLiteral("inner")),
                                  QStringLiteral("sftp")));
         }},
        {"a click on a tel link in a frame inside a shadow root",
         [](auto& test) {
             test.clickOn(inFrame(QStringLiteral("document.getElementById('host').shadowRoot.getElementById('shadowFrame')"),
                                  QStringLiteral("tel")));
         }},
        {"a click on a button that opens a window at a mail address", [](auto& test) { test.click(QStringLiteral("popup")); }},
    };
    for (const AddressTrick& trick : tricks) {
        trick.userDoes(*this);
        // The popup's question, answered before the next click.
        if (QString::fromUtf8(trick.what).contains(u"window")) {
            ASSERT_TRUE(questionsAnswered(questions.size() + 1)) << trick.what;
        }
        // The engine takes the user's input in order: once the click on the
        // aimed link has opened it, whatever the trick made has been decided.
        click(QStringLiteral("aimed"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !opened.isEmpty(); }, 20000)) << trick.what << ": the aimed link opened";
        EXPECT_EQ(opened, QList<QUrl>{aimed}) << trick.what;
        EXPECT_TRUE(desktop.urls().isEmpty()) << trick.what << ": the engine opened "
                                              << desktop.urls().first().toString().toStdString();
        opened.clear();
        desktop.clear();
        ASSERT_TRUE(questionsAnswered(questions.size()));
    }
    EXPECT_EQ(questions.count(QUrl(QStringLiteral("mailto:popup@example.org"))), 1);
    EXPECT_EQ(questions.count(aimed), qsizetype(tricks.size()));
    view->grab().save(MirelTest::screenshotPath(QStringLiteral("plugin-web-view-frame-tricks")));
}

// Return on a link the page slipped in on the user's Tab asks about its
// whole address; cancelled, it opens nothing.
TEST_F(PluginWebViewAddressTest, ALinkSlippedInOnTheUsersTabGetsNoReturnAndOneThatWasThereOpens)
{
    ASSERT_NO_FATAL_FAILURE(showPage(tabTrickPage, QStringLiteral("window.ready === true")));
    answerAll(Answer::cancel);
    auto* page = qobject_cast<PluginWebPage*>(view->page());
    QSignalSpy refused(page, &PluginWebPage::linkRefused);
    const QString field = QStringLiteral("document.getElementById('field')");
    const QString shadowField = QStringLiteral("document.getElementById('host').shadowRoot.getElementById('shadowField')");
    const std::vector<std::pair<QString, QString>> modes = {{QStringLiteral("document"), field},
                                                            {QStringLiteral("openShadowRoot"), shadowField},
                                                            {QStringLiteral("madeShadowRoot"), field},
                                                            {QStringLiteral("moved"), field}};
    for (const auto& [mode, into] : modes) {
        ASSERT_TRUE(evaluate(QStringLiteral("prepare('%1')").arg(mode)).toBool());
        clickOn(into);
        QTest::keyClicks(input, QStringLiteral("tabbed"));
        QTest::keyClick(input, Qt::Key_Tab);
        ASSERT_TRUE(QTest::qWaitFor([&] { return evaluate(QStringLiteral("focused() === planted")).toBool(); }, 20000))
            << mode.toStdString() << ": the Tab landed on the link slipped in";
        const qsizetype before = decided(refused);
        QTest::keyClick(input, Qt::Key_Return);
        EXPECT_TRUE(waitDecided(refused, before + 1)) << mode.toStdString() << ": Return followed the link";
        EXPECT_TRUE(opened.isEmpty()) << mode.toStdString() << ": " << opened.first().toString().toStdString();
        opened.clear();
    }
    EXPECT_TRUE(questions.contains(QUrl(QStringLiteral("https://example.org/tab-inserted/document?t=tabbed"))))
        << followedLinks(refused).join(u' ').toStdString();

    answerAll(Answer::open);
    ASSERT_TRUE(evaluate(QStringLiteral("prepare('')")).toBool());
    clickOn(shadowField);
    QTest::keyClick(input, Qt::Key_Tab);
    ASSERT_TRUE(QTest::qWaitFor([&] { return evaluate(QStringLiteral("focused().id")).toString() == u"before"; }, 20000));
    QTest::keyClick(input, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !opened.isEmpty(); }, 20000)) << "the link that was there opened";
    EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("https://example.org/there-before"))});
}

TEST_F(PluginWebViewAddressTest, TheUsersClickOnALinkWithATargetAndTheContextMenusOpenOpenItOnce)
{
    ASSERT_NO_FATAL_FAILURE(showPage(openWaysPage, QStringLiteral("window.ready === true")));
    QSignalSpy refused(qobject_cast<PluginWebPage*>(view->page()), &PluginWebPage::linkRefused);
    const QUrl blank(QStringLiteral("https://example.org/blank"));
    const QUrl menuLink(QStringLiteral("https://example.org/menu"));

    click(QStringLiteral("blank"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !opened.isEmpty(); }, 20000)) << "the link with a target opened";
    EXPECT_EQ(opened, QList<QUrl>{blank});

    const QString menuElement = QStringLiteral("document.getElementById('menu')");
    ASSERT_NO_FATAL_FAILURE(chooseInContextMenu(menuElement, QStringLiteral("Open link in new window")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return opened.size() >= 2; }, 20000)) << "the context menu's open";
    ASSERT_NO_FATAL_FAILURE(chooseInContextMenu(menuElement, QStringLiteral("Open link in new tab")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return opened.size() >= 3; }, 20000)) << "the context menu's open in a tab";
    EXPECT_EQ(opened, (QList<QUrl>{blank, menuLink, menuLink}));

    EXPECT_EQ(questions, (QList<QUrl>{blank, menuLink, menuLink}));

    // A link the page slips under the secondary press is asked about as it
    // is; cancelled, it opens nothing.
    answerAll(Answer::cancel);
    ASSERT_NO_FATAL_FAILURE(
        chooseInContextMenu(QStringLiteral("document.getElementById('trap')"), QStringLiteral("Open link in new window")));
    ASSERT_TRUE(waitDecided(refused, 4)) << "the slipped-in link was weighed";
    EXPECT_EQ(followedLinks(refused).last(), QStringLiteral("https://example.org/planted-under-menu"));
    EXPECT_EQ(opened.size(), 3);
}

TEST_F(PluginWebViewAddressTest, AnotherSchemesLinkAsksFirstAndThePagesOwnReloadReloads)
{
    ASSERT_NO_FATAL_FAILURE(showPage(openWaysPage, QStringLiteral("window.ready === true")));
    // Asked once, by the page's own question; the answer here is Cancel.
    answerAll(Answer::cancel);
    const QUrl ssh(QStringLiteral("ssh://top.example.org"));
    click(QStringLiteral("ssh"));
    EXPECT_TRUE(questionsAnswered(1)) << "the ssh link asked first";
    EXPECT_EQ(questions, QList<QUrl>{ssh});
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_TRUE(opened.isEmpty());

    ASSERT_EQ(loads(), 1);
    click(QStringLiteral("reload"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return loads() == 2; }, 20000)) << "the page's own reload";
    ASSERT_TRUE(QTest::qWaitFor([&] { return evaluate(QStringLiteral("window.ready === true")).toBool(); }, 20000));
    ASSERT_NO_FATAL_FAILURE(chooseInContextMenu(QStringLiteral("document.getElementById('plain')"), QStringLiteral("Reload")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return loads() == 3; }, 20000)) << "the context menu's reload";
    EXPECT_EQ(view->page()->url(), view->sourceUrl());
}

// Each line shows a few hundred characters of its address; the same refusal
// again, and refusals past the minute's lines, are counted, and the count is
// told once the page goes.
TEST_F(PluginWebViewAddressTest, RefusalsOfHugeAddressesAreLoggedInShortLinesAndRepeatsAreCounted)
{
    ASSERT_NO_FATAL_FAILURE(showPage(hugeAddressPage, QStringLiteral("window.ready === true")));
    answerAll(Answer::cancel);
    QSignalSpy refused(qobject_cast<PluginWebPage*>(view->page()), &PluginWebPage::linkRefused);
    LogStore::shared().clear();
    click(QStringLiteral("empty"));
    // The click beside the links asks about the first; the others are refused.
    EXPECT_TRUE(waitDecided(refused, 80)) << refused.size() << " refused";
    EXPECT_EQ(questions.size(), 1);
    EXPECT_EQ(refused.size(), 79);
    const qsizetype counted = 79 - PluginRefusalLog::maxLinesPerMinute;
    view.reset();
    QStringList lines;
    const auto refusalLines = [&] {
        lines.clear();
        for (const LogEntry& entry : LogStore::shared().entries())
            if (entry.message.startsWith(u"A plug-in page"))
                lines.append(entry.message);
        return lines.size();
    };
    // The log takes its lines on the event loop.
    EXPECT_TRUE(QTest::qWaitFor([&] { return refusalLines() > PluginRefusalLog::maxLinesPerMinute; }, 20000));
    ASSERT_EQ(lines.size(), PluginRefusalLog::maxLinesPerMinute + 1) << lines.join(u'\n').left(4000).toStdString();
    for (const QString& line : lines)
        EXPECT_LE(line.size(), LogLine::maxAddressChars + 120) << line.left(200).toStdString();
    EXPECT_TRUE(lines.last().contains(QStringLiteral(" %1 more time(s)").arg(counted))) << lines.last().toStdString();
}

} // namespace
