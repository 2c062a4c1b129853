#include "MirelNotes/PluginHost/PluginHostView.h"
#include "MirelNotes/PluginHost/PluginWebProfile.h"
#include "MirelNotes/PluginHost/PluginWebView.h"
#include "MirelNotes/ShadeController/ShadeWindowController.h"

#include "MirelNotesCore/Database/MarkdownDB.h"
#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Notes/TabAddress.h"
#include "MirelNotesCore/Plugins/PluginHostModel.h"
#include "MirelNotesCore/Plugins/PluginStore.h"

#include "Support/App/ShadeRig.h"
#include "Support/Settle.h"
#include "Support/TempVault.h"
#include "Support/TestEnvironment.h"

#include <QMetaEnum>
#include <QOpenGLContext>
#include <QQuickWidget>
#include <QSGRendererInterface>
#include <QTest>

#include <unistd.h>

namespace {

// Before the shared main makes the application object, as the application's
// own main does: the page scheme, and a web engine that runs as root.
const bool webViewOnX11Prepared = [] {
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    PluginWebProfile::prepareProcess();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    return true;
}();

void writeWebViewFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray readWebViewFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A vault page that reads a note through the bridge and writes what it read
// into a new note, through the bridge as well.
const QByteArray webViewVaultPage = R"(<!DOCTYPE html>
<h2>Reading list</h2><p id="out">waiting</p>
<script>
window.mirel.query({ where: { kind: "book" } }).then(function (rows) {
  document.getElementById("out").textContent = rows.length + " book: " + rows[0].title;
  return window.mirel.readBody(rows[0].url);
}).then(function (read) {
  return window.mirel.create({ filename: "from-page.md", body: read.body });
});
</script>
)";

class PluginWebViewOnX11 : public ::testing::Test, protected ShadeRig<TempVault> {};

TEST_F(PluginWebViewOnX11, AWebViewPluginInAShadeTabTalksToTheVaultAndFreezesWhileHidden)
{
    ASSERT_TRUE(webViewOnX11Prepared);
    // As the application's main does once its application object exists: the
    // programs this one starts (a link's browser, a terminal) get the
    // environment the user gave it.
    PluginWebProfile::applicationMade();
    EXPECT_FALSE(qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"));
    makePrefs(QStringLiteral("plugin.webview.x11."));
    ShadeWindowController& shade = makeShade(quietOptions());
    ASSERT_NO_FATAL_FAILURE(waitForFirstIndex());
    MarkdownDB& db = services->markdownDB();
    const QString root = db.primaryRoot().toLocalFile();
    ASSERT_EQ(root, vaultRoot());
    writeWebViewFile(root + QStringLiteral("/dune.md"), "---\nkind: book\n---\n# Dune\nSand, spice.\n");
    writeWebViewFile(root + QStringLiteral("/pages/reading.html"), webViewVaultPage);
    db.indexAll();
    writeWebViewFile(services->noteStore().vaultURL().toLocalFile() + QStringLiteral("/plugins/reading.md"),
                     "---\nplugin: acme.reading\nname: Reading\nicon: book\nlayout:\n  component: webview\n"
                     "  src: pages/reading.html\n---\n");
    services->pluginStore().scan();
    shade.expandShade(false);
    MirelTest::settle();

    services->noteStore().tabs().openTab(
        TabAddress::pluginURL(QStringLiteral("acme.reading"), QStringLiteral("Reading")));
    MirelTest::settle();
    PluginWebView* page = nullptr;
    for (PluginHostView* host : shade.window().findChildren<PluginHostView*>())
        if (host->model().plugin().id == QStringLiteral("acme.reading"))
            page = host->findChild<PluginWebView*>();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->isVisible());
    EXPECT_GE(page->height(), 200);
    EXPECT_EQ(page->sourceUrl(), QUrl(QStringLiteral("mirel-page://vault/pages/reading.html")));

    const QString written = root + QStringLiteral("/from-page.md");
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(written); }, 30000));
    EXPECT_EQ(readWebViewFile(written), "# Dune\nSand, spice.");
    shade.window().grab().save(MirelTest::screenshotPath(QStringLiteral("plugin-web-view-x11-tab")));

    // Drawn by the scene graph's software renderer, not through OpenGL, which
    // without a GPU rasterises every frame of an idle page (a caret's blink)
    // on every core.
    auto* surface = page->findChild<QQuickWidget*>();
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->quickWindow()->rendererInterface()->graphicsApi(), QSGRendererInterface::Software);
    // Nor did the start make an OpenGL context for the engine, whose driver
    // took longer to load than a bare window takes to show.
    const QOpenGLContext* shared = QOpenGLContext::globalShareContext();
    EXPECT_FALSE(shared && shared->isValid()) << "an OpenGL context was made at the start";
    // The engine took its guard at its start (the network tests hold it to
    // that); a browser on the same engine started from here does not inherit it.
    EXPECT_EQ(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"), "--disable-gpu");

    // Out of sight with the shade, the page is frozen until the shade shows
    // again (read through its properties: this program leaves the engine to
    // the application library).
    QObject* web = nullptr;
    for (QObject* child : page->findChildren<QObject*>())
        if (child->inherits("QWebEnginePage"))
            web = child;
    ASSERT_NE(web, nullptr);
    const auto state = [web] {
        const QMetaObject* meta = web->metaObject();
        const QMetaEnum states = meta->enumerator(meta->indexOfEnumerator("LifecycleState"));
        return QString::fromLatin1(states.valueToKey(web->property("lifecycleState").toInt()));
    };
    shade.close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return state() == u"Frozen"; }, 20000))
        << "the page of the hidden shade is " << state().toStdString();
    shade.expandShade(false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return state() == u"Active"; }, 20000))
        << "the page of the shown shade is " << state().toStdString();
}

} // namespace
