#pragma once

#include "MirelNotes/PluginHost/PluginBridgeChannel.h"
#include "MirelNotes/PluginHost/PluginLinkQuestion.h"
#include "MirelNotes/PluginHost/PluginPageSchemeHandler.h"
#include "MirelNotes/PluginHost/PluginRequestInterceptor.h"
#include "MirelNotes/PluginHost/PluginWebPage.h"
#include "MirelNotes/PluginHost/PluginWebProfile.h"
#include "MirelNotes/PluginHost/PluginWebView.h"

#include "MirelNotesCore/Database/MarkdownDB.h"
#include "MirelNotesCore/Notes/DocumentRegistry.h"
#include "MirelNotesCore/Notes/FileNode.h"
#include "MirelNotesCore/Settings/AppPreferences.h"

#include "WebPagesProcess.h"

#include "Support/EmptiedSuite.h"
#include "Support/EventLoopWait.h"
#include "Support/TempVault.h"
#include "Support/TestEnvironment.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <memory>

// A web-view page shown as a tab shows it, in a window of its own, with the
// outside addresses it opens and the questions it asks counted, and helpers
// to read what it reports. Each "Open Link" question the page puts up is
// answered as `answerFor` its address says, as the user would: a click on
// "Open", or Escape; "Open" unless a test says otherwise.

inline QByteArray webPageFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void writeWebPageFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Shared by the offscreen tests and the ones on a real X server.
class PluginWebViewRig {
public:
    PluginWebViewRig()
    {
        EXPECT_TRUE(WebPagesProcess::prepared);
        MirelTest::emptiedSuite(QStringLiteral("plugin-web-view"));
        prefs = std::make_unique<AppPreferences>(MirelTest::settings(), QStringLiteral("plugin-web-view"));
        prefs->setTheme(Theme::dark);
        answering.setInterval(10);
        QObject::connect(&answering, &QTimer::timeout, [this] { answerQuestion(); });
        answering.start();
    }

    enum class Answer { open, cancel, none };

    // The question up now, if any.
    PluginLinkQuestion* question() const
    {
        auto* page = view ? qobject_cast<PluginWebPage*>(view->page()) : nullptr;
        return page ? page->question() : nullptr;
    }

    void answerAll(Answer given)
    {
        answerFor = [given](const QUrl&) { return given; };
    }
    // Waits until `count` questions were put up and the last is answered.
    bool questionsAnswered(qsizetype count)
    {
        return MirelTest::waitInLoop([&] { return questions.size() >= count && question() == nullptr; }, 20000);
    }

    // Waits for the question's "Open" to take a click, as the user sees it do.
    static bool waitForOpenButton(PluginLinkQuestion& shown)
    {
        auto* open = shown.findChild<QPushButton*>(QStringLiteral("pluginLinkOpen"));
        return open && MirelTest::waitInLoop([open] { return open->isEnabled(); }, 10000);
    }

    void write(const QString& relative, const QByteArray& bytes) const { writeWebPageFile(vault.path(relative), bytes); }
    QByteArray read(const QString& relative) const { return webPageFile(vault.path(relative)); }

    // The page shown in a window of its own, as a tab shows it.
    void show(const QString& source, PluginWebView::SealScript seal = PluginWebView::SealScript::on,
              qint64 memoryCapBytes = PluginPageMemoryWatch::defaultCapBytes)
    {
        db = std::make_unique<MarkdownDB>(QList<QUrl>{vault.url(QString())}, documents);
        const LinkOpener opener(
            [this](const QUrl& url) {
                opened.append(url);
                return true;
            },
            [this](const QString& question) {
                asked.append(question);
                return false;
            });
        view = PluginWebView::make(source, *db, vault.path(QStringLiteral("plugins")), *prefs,
                                   {opener, QStringLiteral("Web Page Test")}, profile, writeBudget, seal,
                                   memoryCapBytes);
        ASSERT_NE(view, nullptr);
        view->resize(640, 400);
        view->show();
    }

    // The value of a script in the page, once the page has given it.
    QVariant evaluate(const QString& script)
    {
        std::shared_ptr<std::optional<QVariant>> result = std::make_shared<std::optional<QVariant>>();
        view->page()->runJavaScript(script, [result](const QVariant& value) { *result = value; });
        EXPECT_TRUE(MirelTest::waitInLoop([&] { return result->has_value(); }, 20000)) << script.toStdString();
        return result->value_or(QVariant());
    }

    // Where an element of the page lies, in the view's pixels.
    QRect elementBox(const QString& id)
    {
        const QVariantList box = evaluate(QStringLiteral("(function () { var r = document.getElementById('%1')"
                                                         ".getBoundingClientRect(); return [r.left, r.top, r.width,"
                                                         " r.height]; })()")
                                              .arg(id))
                                     .toList();
        return box.size() == 4 ? QRect(box[0].toInt(), box[1].toInt(), box[2].toInt(), box[3].toInt()) : QRect();
    }

    // What the page reported: it creates "report.md" through the bridge itself.
    QJsonObject report()
    {
        return reportNamed(QStringLiteral("report.md"));
    }
    QJsonObject reportNamed(const QString& name, int timeoutMs = 30000)
    {
        // QTest's own waiting checks do not fail a GoogleTest test: wait, then expect.
        EXPECT_TRUE(MirelTest::waitInLoop([&] { return QFileInfo::exists(vault.path(name)); }, timeoutMs))
            << name.toStdString();
        const QByteArray text = read(name);
        return QJsonDocument::fromJson(text).object();
    }

    TempVault vault;
    std::unique_ptr<AppPreferences> prefs;
    DocumentRegistry documents;
    std::unique_ptr<MarkdownDB> db;
    PluginWebProfile profile; // outlives the view
    std::shared_ptr<PluginWriteBudget> writeBudget = std::make_shared<PluginWriteBudget>();
    std::unique_ptr<PluginWebView> view;
    QList<QUrl> opened;
    QStringList asked; // the link opener's own questions, each answered "Cancel"
    std::function<Answer(const QUrl&)> answerFor = [](const QUrl&) { return Answer::open; };
    QList<QUrl> questions; // the addresses the page's "Open Link" questions showed
    QTimer answering;

private:
    void answerQuestion()
    {
        PluginLinkQuestion* shown = question();
        if (!shown)
            return;
        if (shown != lastQuestion) {
            lastQuestion = shown;
            questions.append(shown->url());
        }
        const Answer given = answerFor(shown->url());
        if (given == Answer::none)
            return;
        if (given == Answer::cancel) {
            QTest::keyClick(shown, Qt::Key_Escape);
            return;
        }
        auto* open = shown->findChild<QPushButton*>(QStringLiteral("pluginLinkOpen"));
        if (open && open->isEnabled())
            QTest::mouseClick(open, Qt::LeftButton);
    }

    QPointer<PluginLinkQuestion> lastQuestion;
};

class PluginWebViewTest : public ::testing::Test, public PluginWebViewRig {};

// Posts its findings as the body of a new note, through the bridge itself.
inline const char* const webReportScript = R"JS(
function report(findings) {
  window.mirel.create({ filename: "report.md", body: JSON.stringify(findings) });
}
function outcome(promise) {
  return promise.then(function (value) { return { ok: value }; }, function (error) { return { error: error.message }; });
}
)JS";

