// Inline images as a user sees them on a real X server: the pointer moved by
// xdotool sets the hovered image, and the window is grabbed as drawn.
#include "../TestImages.h"

#include "MirelNotes/Editor/Images/EditorImagePass.h"
#include "MirelNotes/Editor/EditorTextView.h"
#include "MirelNotes/Editor/MarkdownEditorView.h"
#include "MirelNotes/Renderer/ImageLoader.h"
#include "MirelNotes/Renderer/TextViewServices.h"
#include "MirelNotes/Renderer/WYSIWYGRenderer.h"
#include "MirelNotes/Ui/AppState.h"
#include "MirelNotesCore/Settings/AppPreferences.h"
#include "Support/TestEnvironment.h"
#include "Support/XvfbApp.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

// Each test calls show() first, which builds the window and fills the two pointers. Later steps
// poll with waitUntil, because pointer moves come back from the X server as events and not within
// the call.
class EditorImagesOnX11 : public XvfbAppTest {
protected:
    void SetUp() override
    {
        XvfbAppTest::SetUp();
        // Returning here only ends SetUp, and the test body still runs. Each test therefore
        // repeats the check before show(), which would otherwise dereference a null prefs.
        if (!serverReady())
            return;
        // The fresh UUID gives each test its own name within the settings, so the font and theme
        // set below don't mix with another test's values.
        prefs = std::make_unique<AppPreferences>(MirelTest::settings(),
                                                 QStringLiteral("images.x11.") + QUuid::createUuid().toString(QUuid::Id128));
        prefs->setBodyFontName(QStringLiteral("DejaVu Sans"));
        prefs->setTheme(Theme::light);
        QDir().mkpath(folder.filePath(QStringLiteral("_img")));
        write(QStringLiteral("_img/photo.png"), TestImages::png({480, 300}, QColor(70, 130, 180)));
        write(QStringLiteral("_img/anim.gif"), TestImages::animatedGif({200, 120}));
    }

    void TearDown() override
    {
        // The window owns the editor as its central widget, so both go here, while the
        // preferences, loader and app state handed to the editor still exist. The editor pointer
        // must not be used afterwards.
        window.reset();
    }

    void write(const QString& name, const QByteArray& bytes) const
    {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // The returned view belongs to the window, so it is valid until TearDown or another show()
    // replaces that window.
    EditorTextView& show(const QString& text)
    {
        window = std::make_unique<QMainWindow>();
        editor = new MarkdownEditorView(appState, {*prefs, loader}, text, EditorOptions{});
        editor->setDocumentURL(QUrl::fromLocalFile(folder.filePath(QStringLiteral("Note.md"))));
        // Embeds name their files relative to the temporary folder: "_img/photo.png" is the file
        // that SetUp wrote below it.
        editor->textView()->renderer().setImageRoots({folder.path()});
        window->setCentralWidget(editor);
        window->setGeometry(100, 100, 640, 560);
        window->show();
        EXPECT_TRUE(waitUntil([this] { return window->isVisible() && editor->textView()->isVisible(); }));
        EditorTextView& view = *editor->textView();
        // The caret starts at the end of the text, off the image's line. The dimming test then
        // moves it into the embed itself.
        view.setSelection(TextSelection::caret(view.text().size()));
        view.fullRender();
        // Each poll forces a repaint and then looks for image rectangles, so tests can take the
        // front one once this has passed. EXPECT is used because ASSERT can't return from a
        // function with a non-void result.
        EXPECT_TRUE(waitUntil([&view] {
            view.viewport()->repaint();
            return !view.imagePass().imageRects().empty();
        }));
        return view;
    }

    // The real pointer onto a point of the text's content.
    bool pointAt(EditorTextView& view, QPointF content) const
    {
        // xdotool works in screen coordinates. The point is taken as a viewport position with no
        // scroll offset added, which suits the short notes used here.
        const QPoint global = view.viewport()->mapToGlobal(content.toPoint());
        return server().xdotool({QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y())});
    }

    bool saveShot(const QString& name) const
    {
        // Pending events are handled first, so the shot shows the state the test has just reached.
        // The mouse pointer isn't part of a widget grab.
        QApplication::processEvents();
        return window->grab().save(MirelTest::screenshotPath(name));
    }

    // This and the next three members are declared before the window, so they are also destroyed
    // after it.
    ImageLoader loader{ImageLoader::Mode::synchronous};
    QTemporaryDir folder;
    std::unique_ptr<AppPreferences> prefs;
    AppState appState;
    std::unique_ptr<QMainWindow> window;
    MarkdownEditorView* editor = nullptr;
};

TEST_F(EditorImagesOnX11, ADimmedImageOnTheCaretsLineShowsItsEmbed)
{
    if (!serverReady())
        return;
    EditorTextView& view = show(QStringLiteral("Holiday\n\n![[_img/photo.png|400]]\n\nThe end."));
    // In the source text "photo" begins at offset 17: nine characters for "Holiday" and two line
    // breaks, three for "![[" and five for "_img/". The caret thus lies inside the embed.
    view.setSelection(TextSelection::caret(view.text().indexOf(QStringLiteral("photo"))));
    view.fullRender();
    ASSERT_TRUE(waitUntil([&view] {
        view.viewport()->repaint();
        const ImagePassPlan plan = view.imagePass().planned();
        return plan.pictures.size() == 1 && plan.pictures.front().opacity == EditorImagePass::dimmedOpacity;
    }));
    EXPECT_TRUE(saveShot(QStringLiteral("editor-image-dimmed-on-caret-line")));
}

TEST_F(EditorImagesOnX11, TheHoveredImageShowsItsEyeBadgeAndHandle)
{
    if (!serverReady())
        return;
    EditorTextView& view = show(QStringLiteral("Holiday\n\n![[_img/photo.png|400]]\n\nThe end."));
    // The rectangle is copied, since it is needed again for the second pointer move, after further
    // repaints.
    const QRectF rect = view.imagePass().imageRects().front().rect;
    ASSERT_TRUE(pointAt(view, rect.center()));
    ASSERT_TRUE(waitUntil([&view] { return view.imagePass().hoveredImage().has_value(); }));
    // Qt reports this shape for a cursor made from a pixmap, so the check tells a custom cursor
    // from the standard ones.
    EXPECT_EQ(view.viewport()->cursor().shape(), Qt::BitmapCursor);
    const ImagePassPlan plan = view.imagePass().planned();
    ASSERT_EQ(plan.pictures.size(), 1u);
    EXPECT_TRUE(plan.pictures.front().eyeBadge);
    EXPECT_TRUE(plan.pictures.front().handle);
    EXPECT_TRUE(saveShot(QStringLiteral("editor-image-eye-badge-and-handle")));

    // QRectF's bottomRight() is the exact corner, so the offset puts the pointer inside the
    // picture. With a 400 by 250 rectangle it lands at 396, 246 from the top left.
    ASSERT_TRUE(pointAt(view, rect.bottomRight() - QPointF(4, 4)));
    EXPECT_TRUE(waitUntil([&view] { return view.viewport()->cursor().shape() == Qt::SizeFDiagCursor; }));
}

TEST_F(EditorImagesOnX11, AHoveredGifShowsItsPlayBadgeAndAMissingImageItsMark)
{
    if (!serverReady())
        return;
    EditorTextView& view = show(QStringLiteral("![[_img/anim.gif|400]]\n\nMissing: ![[_img/gone.png|400]]\n\nThe end."));
    // The GIF comes first in the text, and its rectangle is taken as the front one. The wait for
    // hoveredGif() confirms that the pointer reached it.
    const QRectF rect = view.imagePass().imageRects().front().rect;
    ASSERT_TRUE(pointAt(view, rect.center()));
    ASSERT_TRUE(waitUntil([&view] { return view.imagePass().hoveredGif().has_value(); }));
    const ImagePassPlan plan = view.imagePass().planned();
    // The two embeds are split in the plan: the GIF counts as the one picture, while the absent
    // gone.png appears only among the broken marks.
    ASSERT_EQ(plan.pictures.size(), 1u);
    EXPECT_TRUE(plan.pictures.front().playBadge);
    EXPECT_EQ(plan.brokenMarks.size(), 1u);
    EXPECT_TRUE(saveShot(QStringLiteral("editor-image-gif-play-badge-and-missing-mark")));
}

} // namespace
