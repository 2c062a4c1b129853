// A note's image shows in every preview back end when the props are built the
// way the application builds them, over a real note store on a temporary vault.
#include "MirelNotes/Renderer/TextViewServices.h"
#include "MirelNotes/Renderer/ImageLoader.h"
#include "MirelNotes/Preview/MarkdownPreviewRouter.h"
#include "MirelNotes/Preview/PreviewImageSources.h"
#include "MirelNotes/Preview/PreviewTextView.h"
#include "MirelNotes/Preview/VisiblePartTextView.h"
#include "MirelNotes/Preview/WholeNotePreviewView.h"
#include "MirelNotes/Preview/VisiblePartPreviewView.h"
#include "MirelNotes/Preview/VirtualTextPreviewView.h"
#include "MirelNotes/Renderer/WYSIWYGRenderer.h"
#include "MirelNotes/Ui/AppState.h"
#include "Support/Settle.h"
#include "Support/StoreTestFixture.h"
#include "Support/TestEnvironment.h"

#include <QImage>
#include <QTest>
#include <QUuid>

namespace {

// The embed starts at character 7, after "Intro" and two line breaks, so the position embed + 3
// used below is 10, the first letter of the file name.
const QString note = QStringLiteral("Intro\n\n![[red.png]]\n\nEnd.\n");

// Puts a note and its image into the vault, opens a store over it and shows the note through the
// router in a chosen back end.
class PreviewImageSourcesTest : public StoreTestFixture {
protected:
    PreviewImageSourcesTest()
        : StoreTestFixture(QStringLiteral("PreviewImageSourcesTests"))
    {
    }

    void SetUp() override
    {
        prefs->setBodyFontName(QStringLiteral("DejaVu Sans"));
        prefs->setMonoFontName(QStringLiteral("DejaVu Sans Mono"));
        prefs->setTableFontName(QStringLiteral("DejaVu Sans Mono"));
        QImage image(120, 80, QImage::Format_RGB32);
        image.fill(Qt::red);
        ASSERT_TRUE(image.save(vault.path(QStringLiteral("red.png")), "PNG"));
        QFile file(vault.path(QStringLiteral("note.md")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(note.toUtf8());
        // Closing flushes the note to disk before the store is made over the vault.
        file.close();
        FileTreeConfig tree; // the vault is the first file tree's root
        tree.id = QUuid::createUuid();
        tree.rootPath = vault.root();
        // The file trees are set before makeStore(), and the assertion below confirms that the
        // store took its vault from them.
        prefs->setFileTrees({tree});
        makeStore();
        ASSERT_EQ(store->vaultURL().toLocalFile(), vault.root());
    }

    void TearDown() override
    {
        // The router and its views go first, then the work still pending is run down while the
        // members they used are alive.
        router.reset();
        settle();
    }

    static void settle() { MirelTest::settle({.waitForWorkers = true}); }

    // The props an owner builds for the vault's note.
    PreviewProps propsFor(PreviewBackend backend, bool withSources) const
    {
        PreviewProps props;
        props.backend = backend;
        props.text = note;
        props.themeID = QStringLiteral("light");
        props.documentURL = vault.url(QStringLiteral("note.md"));
        props.editorMargin = 10;
        props.editorVerticalInset = 24;
        // This is the one difference between the two kinds of props, so a change in the outcome
        // can be put down to the sources.
        if (withSources)
            PreviewImageSources::apply(props, *store, *prefs);
        return props;
    }

    // The store of the back end's text view, after the props went through the router.
    const StyleStore& shown(const PreviewProps& props)
    {
        // Replacing the router destroys the previous one with its text view. A style store
        // returned by an earlier call must not be read after this.
        router = std::make_unique<MarkdownPreviewRouter>(appState, TextViewServices{*prefs, imageLoader});
        router->resize(600, 500);
        router->setProps(props);
        router->show();
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and this
        // function has to return one.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(router.get()));
        settle();
        PreviewBackendView* backend = router->backendView();
        // A cast to the wrong class gives null and moves on to the next case. The last return
        // dereferences its cast unchecked, so a further back end needs a case of its own above it.
        if (auto* kit2 = qobject_cast<VisiblePartPreviewView*>(backend))
            return kit2->textView().styles();
        if (auto* kit1 = qobject_cast<WholeNotePreviewView*>(backend))
            return kit1->textView().styles();
        return qobject_cast<VirtualTextPreviewView*>(backend)->textView().styles();
    }

    AppState appState;
    // Pictures load at once: the paint after the first one draws them.
    ImageLoader imageLoader{ImageLoader::Mode::synchronous};
    // Declared after the state and the loader it is built with, so it would be destroyed before
    // them even without the reset in TearDown().
    std::unique_ptr<MarkdownPreviewRouter> router;
};

TEST_F(PreviewImageSourcesTest, TheVaultsImageResolvesInEveryBackEndOnlyWithTheSources)
{
    const qsizetype embed = note.indexOf(QStringLiteral("![["));
    const QUrl image = vault.url(QStringLiteral("red.png"));
    for (const PreviewBackend backend : {PreviewBackend::visiblePart, PreviewBackend::wholeNote, PreviewBackend::virtualText}) {
        const PreviewProps props = propsFor(backend, true);
        EXPECT_FALSE(props.imageRoots.isEmpty());
        const StyleStore& styles = shown(props);
        // The attribute holds the resolved file's URL, so a null pointer means that the embed was
        // not resolved.
        const QUrl* resolved = styles.value<QUrl>(embed + 3, AttributeKey::wikiImage);
        ASSERT_NE(resolved, nullptr) << int(backend);
        EXPECT_EQ(resolved->toLocalFile(), image.toLocalFile()) << int(backend);

        // This call destroys the first router, so the style store and URL obtained above are not
        // used from here on.
        const StyleStore& refused = shown(propsFor(backend, false));
        EXPECT_EQ(refused.value<QUrl>(embed + 3, AttributeKey::wikiImage), nullptr)
            << int(backend) << ": without the roots the image is refused";
    }
}

TEST_F(PreviewImageSourcesTest, TheNewerPreviewDrawsTheVaultsImage)
{
    // The returned styles are not needed, as the call is made for the router it builds and shows.
    shown(propsFor(PreviewBackend::visiblePart, true));
    auto* kit2 = qobject_cast<VisiblePartPreviewView*>(router->backendView());
    ASSERT_NE(kit2, nullptr);
    VisiblePartTextView& view = kit2->textView();
    view.viewport()->repaint();
    QCoreApplication::processEvents(); // the re-render request for the new size
    view.viewport()->repaint();
    const QImage frame = view.viewport()->grab().toImage();
    EXPECT_TRUE(frame.save(MirelTest::screenshotPath(QStringLiteral("newer-preview-vault-image"))));
    ASSERT_EQ(view.imageRects().size(), 1u);
    const QRectF drawn = view.imageRects().front().rect;
    EXPECT_EQ(drawn.size(), QSizeF(120, 80));
    // The rectangle is in document coordinates and the frame shows the viewport, so the scroll
    // offset comes off before the pixel is read.
    const QColor centre = frame.pixelColor((drawn.center() - QPointF(0, view.scrollOffset())).toPoint());
    // Comparing rgb() values compares the channels as 8-bit numbers, whatever form each colour is
    // stored in.
    EXPECT_EQ(centre.rgb(), QColor(Qt::red).rgb());
}

} // namespace
