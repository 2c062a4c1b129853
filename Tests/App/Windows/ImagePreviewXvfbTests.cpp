// The image preview and the log window as real X11 windows: a real wheel and
// a real drag on the image, "Show Log" picked from the View menu with the
// pointer, and how both windows look.
#include "ImagePreviewFixture.h"

#include "MirelNotes/Windows/ImageViewMath.h"

#include "MirelNotes/Shell/AppDelegate.h"
#include "MirelNotes/Shell/AppMenus.h"
#include "MirelNotes/Windows/LogView.h"
#include "MirelNotes/Windows/LogWindowController.h"
#include "MirelNotes/Windows/ZoomableImageView.h"
#include "MirelNotesCore/Platform/LogStore.h"
#include "Support/TestEnvironment.h"
#include "Support/XvfbApp.h"

#include <QLabel>
#include <QListView>
#include <QMenu>

namespace {

// Input goes through xdotool to the Xvfb server instead of being posted to a widget, so it comes
// back to Qt as ordinary X11 events some time later. That is why the tests wait on a condition
// after a command, and don't read the state straight away.
class ImagePreviewOnX11 : public ImagePreviewFixture {
protected:
    void SetUp() override
    {
        // The null check comes before the base setup and before any use of server(). Both macros
        // return from SetUp, and googletest then leaves out the test body: a missing Xvfb fails on
        // CI but only skips elsewhere.
        if (!XvfbApp::server()) {
            if (MirelTest::isCI())
                FAIL() << "Xvfb is not installed or did not start, and CI runs every X11 test";
            GTEST_SKIP() << "Xvfb is not installed or did not start";
        }
        ImagePreviewFixture::SetUp();
    }

    // Dereferences without a check of its own, so it may be called only after SetUp has found a
    // running server.
    XvfbServer& server() const { return *XvfbApp::server(); }

    bool pointer(const QStringList& arguments) const { return server().xdotool(arguments); }

    bool moveTo(QPoint global) const
    {
        // xdotool takes absolute screen coordinates here, so callers map widget positions to
        // global ones first.
        return pointer({QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y())});
    }

    static void shoot(QWidget& window, const QString& name)
    {
        // grab() has the widget paint itself into a pixmap, so windows lying over it do not appear
        // in the picture.
        EXPECT_TRUE(window.grab().save(MirelTest::screenshotPath(name)));
    }
};

TEST_F(ImagePreviewOnX11, ARealWheelZoomsAboutThePointerAndARealDragPans)
{
    ImagePreviewView& shown = show(urls({"b.png", "a.png", "c.png"}), 0);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    ZoomableImageView& image = *shown.imageView();
    // The fitted magnification is set after the window shows. Measuring before it is settled would
    // give a start value that the later checks could not rely on.
    ASSERT_TRUE(waitUntil([&] { return shown.zoom() > 0 && !image.needsFit(); }));
    shoot(window(), QStringLiteral("image-preview-fitted"));

    const double fitted = image.magnification();
    // A point a third of the way in is deliberately off centre: zooming about the centre of the
    // view would move the image under it and fail the checks below.
    const QPoint at = image.mapToGlobal(QPoint(image.width() / 3, image.height() / 3));
    ASSERT_TRUE(moveTo(at));
    // Mapped back from the whole-pixel global point, so this is the position the pointer really
    // has inside the view.
    const QPointF local = image.mapFromGlobal(QPointF(at));
    // The image's own coordinate under the pointer: the distance from the image's corner, with the
    // magnification divided out. It must stay the same through the zoom.
    const QPointF imagePoint = (local - image.imageRect().topLeft()) / fitted;
    ASSERT_TRUE(pointer({QStringLiteral("click"), QStringLiteral("4")})); // wheel away from the user
    ASSERT_TRUE(waitUntil([&] { return image.magnification() > fitted; }));
    EXPECT_NEAR(image.magnification(), fitted * 1.1, 1e-9);
    // Projects the same image point with the new corner and magnification. It has to land on the
    // pointer again.
    const QPointF under = image.imageRect().topLeft() + imagePoint * image.magnification();
    EXPECT_NEAR(under.x(), local.x(), 1e-6);
    EXPECT_NEAR(under.y(), local.y(), 1e-6);
    // The view's magnification and the preview's zoom are two values, and the second follows the
    // first with a delay, so the label is read only after they agree.
    ASSERT_TRUE(waitUntil([&] { return std::abs(shown.zoom() - image.magnification()) < 1e-12; }))
        << "the wheel's magnification is written back into the zoom";
    EXPECT_EQ(shown.zoomLabel()->text(), ImageViewMath::zoomLabel(fitted * 1.1));

    // Taken after the wheel step, because zooming about an off-centre point has already moved the
    // offset.
    const QPointF offset = image.imageOffset();
    ASSERT_TRUE(pointer({QStringLiteral("mousedown"), QStringLiteral("1")}));
    ASSERT_TRUE(waitUntil([&] { return image.isDragging(); }));
    ASSERT_TRUE(moveTo(at + QPoint(40, 25)));
    // Two moves show that the pan is measured from the press: the result must be (90, -35),
    // whereas adding both distances from the start would give (130, -10).
    ASSERT_TRUE(moveTo(at + QPoint(90, -35)));
    ASSERT_TRUE(pointer({QStringLiteral("mouseup"), QStringLiteral("1")}));
    ASSERT_TRUE(waitUntil([&] { return !image.isDragging(); }));
    EXPECT_EQ(image.imageOffset(), offset + QPointF(90, -35));
    // A cursor set for the drag must be restored by its end, or it would stay over the whole
    // application.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    shoot(window(), QStringLiteral("image-preview-zoomed-and-panned"));
}

TEST_F(ImagePreviewOnX11, ShowLogFromTheViewMenuOpensTheLogWindow)
{
    // The store is shared by the whole process, so entries of earlier tests are cleared before the
    // row count below can mean anything.
    LogStore& store = LogStore::shared();
    store.clear();
    store.append(LogEntry::make(QStringLiteral("Opened the vault at ~/Notes"), QStringLiteral("app"),
                                LogEntry::Level::info));
    store.append(LogEntry::make(QStringLiteral("Saved Plans.md (2.1 KB)"), QStringLiteral("saves"),
                                LogEntry::Level::success));
    store.append(LogEntry::make(QStringLiteral("Plans.md changed on disk while it had unsaved edits"),
                                QStringLiteral("conflicts"), LogEntry::Level::warning));
    store.append(LogEntry::make(QStringLiteral("Could not write Journal/2026-12-14.md: permission denied"),
                                QStringLiteral("fileIO"), LogEntry::Level::error));
    store.append(LogEntry::make(QStringLiteral("Snapshot skipped: the note did not change"),
                                QStringLiteral("history"), LogEntry::Level::cancelled));
    store.append(LogEntry::make(QStringLiteral("A message\nwith a line break and a very long tail ")
                                    + QString(400, u'~'),
                                QStringLiteral("a-long-category-name"), LogEntry::Level::info));

    AppDelegate delegate{MirelTest::settings()};
    const auto menus = AppMenus::buildMainMenus(delegate);
    // The View menu is taken by its position, the fourth, so a change in the menu order has to be
    // made here too.
    QMenu& viewMenu = *menus[3];
    // popup() returns at once, where exec() would block the test in the menu's own event loop.
    viewMenu.popup(QPoint(200, 200));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewMenu));
    QAction* showLog = nullptr;
    for (QAction* action : viewMenu.actions())
        showLog = action->text() == QStringLiteral("Show Log") ? action : showLog;
    ASSERT_NE(showLog, nullptr);
    ASSERT_TRUE(moveTo(viewMenu.mapToGlobal(viewMenu.actionGeometry(showLog).center())));
    // The click is sent only after the menu has marked the entry under the pointer, since the move
    // arrives asynchronously.
    ASSERT_TRUE(waitUntil([&] { return viewMenu.activeAction() == showLog; }));
    ASSERT_TRUE(pointer({QStringLiteral("click"), QStringLiteral("1")}));

    // The pointer is tested first because the delegate may have no log window until the action has
    // run.
    ASSERT_TRUE(waitUntil([&] { return delegate.logWindow() && delegate.logWindow()->window().isVisible(); }));
    QWidget& log = delegate.logWindow()->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&log));
    EXPECT_EQ(log.windowTitle(), QStringLiteral("Log"));
    // One row for each of the six entries, the one with a line break included.
    EXPECT_EQ(delegate.logWindow()->view().list()->model()->rowCount(), 6);
    shoot(log, QStringLiteral("log-window-every-level"));
    log.hide();
}

} // namespace
