// Drags on a real X server: the pointer pressed on a row and moved by the
// server, through Qt's own drag loop and the X drag-and-drop protocol, onto
// the sidebar's rows; from the sidebar itself and from another window.
#include "MirelNotes/Sidebar/SidebarDrops.h"

#include "MirelNotes/Sidebar/MoveConfirmation.h"
#include "SidebarListsFixture.h"
#include "Support/TestEnvironment.h"
#include "Support/XvfbApp.h"

#include <QAbstractButton>
#include <QDrag>
#include <QFileInfo>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using Kind = FileDropTarget::Kind;

// A small window of another "program": a press and a move on it drag out the
// URL list it was given, offering a move or a copy, as a file manager does.
class UriListSource : public QWidget {
public:
    explicit UriListSource(QList<QUrl> urls)
        : m_urls(std::move(urls))
    {
        setAutoFillBackground(true);
        setPalette(QPalette(QColor(0x40, 0x70, 0xa0)));
    }

    Qt::DropAction result = Qt::IgnoreAction;
    bool dragged = false;

protected:
    void mousePressEvent(QMouseEvent* event) override { m_press = event->position().toPoint(); }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (!m_press || (event->position().toPoint() - *m_press).manhattanLength() < QApplication::startDragDistance())
            return;
        m_press.reset();
        auto* drag = new QDrag(this);
        auto* payload = new QMimeData;
        payload->setUrls(m_urls);
        drag->setMimeData(payload);
        dragged = true;
        result = drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
    }

private:
    QList<QUrl> m_urls;
    std::optional<QPoint> m_press;
};

class SidebarDropsOnX11 : public SidebarListsTest {
protected:
    SidebarDropsOnX11()
        : SidebarListsTest(QStringLiteral("sidebar.drops.x11"))
    {
    }

    void SetUp() override
    {
        if (!XvfbApp::server()) {
            if (MirelTest::isCI())
                FAIL() << "Xvfb is not installed or did not start, and CI runs every X11 test";
            GTEST_SKIP() << "Xvfb is not installed or did not start";
        }
        NotesTest::writeFile(vault.path(QStringLiteral("Other/e.md")), "# Other\n");
        SidebarListsTest::SetUp();
        if (HasFatalFailure())
            return;
        prefs->setFileTrees({});
        ASSERT_TRUE(QTest::qWaitFor([this] { return store->treeSections().isEmpty(); }));
        view->move(100, 60);
        ASSERT_TRUE(QTest::qWaitFor([this] { return view->geometry().topLeft() == QPoint(100, 60); }));
        settle();
        list = view->homeTab()->vaultList();
        ASSERT_TRUE(list->rowFor(url("Folder")));
        ASSERT_TRUE(list->rowFor(url("b.md")));
    }

    QPoint global(const char* row, int y) const
    {
        const QRect rect = list->rowRect(url(row));
        return list->viewport()->mapToGlobal(QPoint(rect.left() + 60, rect.top() + y));
    }

    static QStringList moveTo(QPoint at, const char* pause = "0.3")
    {
        return {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                QStringLiteral("sleep"), QString::fromLatin1(pause)};
    }

    // A press at `from`, a move past the drag distance, the moves, a release.
    static QStringList dragThrough(QPoint from, const QList<QPoint>& path)
    {
        QStringList steps = moveTo(from);
        steps += {QStringLiteral("mousedown"), QStringLiteral("1"), QStringLiteral("sleep"), QStringLiteral("0.2")};
        steps += {QStringLiteral("mousemove_relative"), QStringLiteral("--"), QStringLiteral("0"),
                  QStringLiteral("12"), QStringLiteral("sleep"), QStringLiteral("0.3")};
        for (const QPoint& point : path)
            steps += moveTo(point, "0.5");
        steps += {QStringLiteral("mouseup"), QStringLiteral("1"), QStringLiteral("sleep"), QStringLiteral("0.2")};
        return steps;
    }

    // xdotool runs beside the event loop: the drag loop has to see each step.
    bool xdotool(const QStringList& steps)
    {
        return XvfbApp::server()->xdotoolAlongside(steps);
    }

    // Moves the pointer there and waits until the window under it says so: a
    // window just moved may not be where the server sends the pointer's events yet.
    bool pointTo(QPoint at, const std::function<bool()>& arrived)
    {
        return xdotool(moveTo(at, "0")) && waitUntil(arrived);
    }

    QMessageBox* dialog() const { return view->moveConfirmation()->dialog(); }
    SidebarState& state() const { return view->state(); }

    void clickMove()
    {
        ASSERT_TRUE(dialog());
        for (QAbstractButton* button : dialog()->buttons()) {
            if (button->text() == QStringLiteral("Move")) {
                button->click();
                return;
            }
        }
        FAIL() << "no Move button";
    }

    void screenshot(const QString& name) const
    {
        view->window()->repaint();
        const QImage shot = view->screen()->grabWindow(view->winId()).toImage();
        EXPECT_FALSE(shot.isNull());
        EXPECT_TRUE(shot.save(MirelTest::screenshotPath(name)));
    }

    FileList* list = nullptr;
};

TEST_F(SidebarDropsOnX11, ANoteDraggedOntoAFolderAsksToMoveItAfterTheRelease)
{
    ASSERT_TRUE(pointTo(global("b.md", 10), [this] { return list->hoveredURL() == url("b.md"); }));
    // Outside manual order the drag comes in over a note row that refuses it.
    ASSERT_NE(prefs->fileSortMode(), FileSortMode::manual);
    ASSERT_TRUE(xdotool(dragThrough(global("b.md", 10), {global("a.md", 10), global("Folder", 10)})));
    ASSERT_TRUE(waitUntil([this] { return dialog() && dialog()->isVisible(); }));
    ASSERT_TRUE(state().pendingDrop());
    EXPECT_EQ(state().pendingDrop()->sources, QList<QUrl>{url("b.md")});
    EXPECT_EQ(state().pendingDrop()->destination, url("Folder"));
    EXPECT_EQ(dialog()->text(), QStringLiteral("Move \"b.md\" into \"Folder\"?"));
    EXPECT_FALSE(state().dropTarget()) << "the highlight goes with the drop";
    EXPECT_TRUE(QFileInfo::exists(vault.path(QStringLiteral("b.md"))));
    clickMove();
    EXPECT_TRUE(waitUntil([this] { return QFileInfo::exists(vault.path(QStringLiteral("Folder/b.md"))); }));
    EXPECT_FALSE(QFileInfo::exists(vault.path(QStringLiteral("b.md"))));
    EXPECT_FALSE(state().pendingDrop());
}

TEST_F(SidebarDropsOnX11, AFileDraggedFromAnotherWindowIsMovedOnlyOnceConfirmed)
{
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    const QString outsideFile = outside.filePath(QStringLiteral("Report.md"));
    NotesTest::writeFile(outsideFile, "# Report\n");
    UriListSource source({QUrl::fromLocalFile(outsideFile), QUrl(QStringLiteral("https://example.com/page"))});
    source.setGeometry(600, 100, 120, 80);
    source.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&source));
    ASSERT_TRUE(QTest::qWaitFor([&] { return source.geometry().topLeft() == QPoint(600, 100); }));
    ASSERT_TRUE(pointTo(source.mapToGlobal(QPoint(30, 30)), [&] { return source.underMouse(); }));
    ASSERT_TRUE(xdotool(dragThrough(source.mapToGlobal(QPoint(30, 30)), {global("Other", 8), global("Other", 12)})));
    ASSERT_TRUE(source.dragged);
    ASSERT_TRUE(waitUntil([this] { return dialog() && dialog()->isVisible(); }));
    EXPECT_EQ(dialog()->text(), QStringLiteral("Move \"Report.md\" into \"Other\"?"));
    EXPECT_EQ(state().pendingDrop()->sources, QList<QUrl>{fileUrl(outsideFile)}) << "only the file URL counts";
    EXPECT_TRUE(QFileInfo::exists(outsideFile)) << "nothing moves before the answer";
    clickMove();
    EXPECT_TRUE(waitUntil([this] { return QFileInfo::exists(vault.path(QStringLiteral("Other/Report.md"))); }));
    EXPECT_FALSE(QFileInfo::exists(outsideFile));
}

TEST_F(SidebarDropsOnX11, ScreenshotsOfAFolderHighlightAndAnInsertionLineDuringADrag)
{
    prefs->setFileSortMode(FileSortMode::manual);
    view->drops()->setExpandDelay(60'000); // the folder stays closed for the picture
    settle();
    const FileDropTarget overFolder{Kind::folder, url("Folder")};
    const FileDropTarget belowB{Kind::insertAfter, url("b.md")};
    QStringList taken;
    std::optional<FileDropTarget> previous;
    QTimer watch;
    watch.setInterval(40);
    // Taken inside the drag loop, one tick after the target showed up, so the
    // rows have been refreshed and painted.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const std::optional<FileDropTarget> target = std::exchange(previous, state().dropTarget());
        if (target != state().dropTarget())
            return;
        if (target == overFolder && !taken.contains(QStringLiteral("folder"))) {
            screenshot(QStringLiteral("SidebarDrops-folder-highlight-xvfb"));
            taken.append(QStringLiteral("folder"));
        } else if (target == belowB && !taken.contains(QStringLiteral("line"))) {
            screenshot(QStringLiteral("SidebarDrops-insertion-line-xvfb"));
            taken.append(QStringLiteral("line"));
        }
    });
    watch.start();
    // The drag ends off the window, where no one takes it.
    ASSERT_TRUE(pointTo(global("a.md", 10), [this] { return list->hoveredURL() == url("a.md"); }));
    const QPoint away(view->geometry().right() + 200, view->geometry().bottom() + 100);
    ASSERT_TRUE(xdotool(dragThrough(global("a.md", 10), {global("Folder", 10), global("b.md", DropTracker::insertAfterBelow + 4), away})));
    watch.stop();
    EXPECT_EQ(taken, (QStringList{"folder", "line"}));
    EXPECT_TRUE(waitUntil([this] { return !state().dropTarget(); }));
    settle();
    EXPECT_FALSE(dialog());
    EXPECT_TRUE(prefs->manualOrders().isEmpty()) << "a drag called off changes no order";
}

} // namespace
