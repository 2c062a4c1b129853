#include "App/Navigator/PaneTestSources.h"
#include "App/Preview/PreviewFixture.h"
#include "MirelNotes/HistoryPanels/FloatingPill.h"
#include "MirelNotes/HistoryPanels/DiffContentView.h"
#include "MirelNotes/HistoryPanels/DiffGutterView.h"
#include "MirelNotes/HistoryPanels/GutterAttachment.h"
#include "MirelNotes/Navigator/PaneHeader.h"
#include "MirelNotes/Navigator/NavigatorViewSettings.h"
#include "MirelNotes/Navigator/SinglePreviewPane.h"
#include "MirelNotes/Preview/MarkdownPreviewRouter.h"
#include "MirelNotes/Preview/PreviewLineGeometry.h"
#include "MirelNotes/Preview/PreviewRenderReport.h"
#include "MirelNotes/Preview/PreviewTextView.h"
#include "MirelNotes/Preview/VirtualTextPreviewView.h"
#include "MirelNotes/Preview/VisiblePartTextView.h"
#include "MirelNotes/Preview/WholeNotePreviewView.h"
#include "MirelNotes/Ui/NotificationUserInfo.h"
#include "MirelNotes/Navigator/PaneControlsModel.h"
#include "MirelNotesCore/Navigator/DiffNavigation.h"
#include "MirelNotesCore/Navigator/PreviewPaneNode.h"
#include "MirelNotesCore/Notes/DocumentRegistry.h"
#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Platform/UserDefaults.h"
#include "Support/EmptiedSuite.h"
#include "Support/TestEnvironment.h"

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace {

using namespace std::chrono_literals;

// The inked rows of `image` (what differs from its corner's colour) within
// the columns [left, right): their middle, or none.
std::optional<double> inkMiddle(const QImage& image, int left, int right)
{
    const QColor paper = image.pixelColor(image.width() - 1, image.height() - 1);
    const auto inked = [&](int x, int y) {
        const QColor c = image.pixelColor(x, y);
        return std::abs(c.red() - paper.red()) + std::abs(c.green() - paper.green()) + std::abs(c.blue() - paper.blue())
               > 90;
    };
    int top = -1;
    int bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = std::max(left, 0); x < std::min(right, image.width()); ++x) {
            if (inked(x, y)) {
                top = top < 0 ? y : top;
                bottom = y;
                break;
            }
        }
    }
    if (top < 0)
        return std::nullopt;
    return (top + bottom + 1) / 2.0;
}

// The runs of columns of `image` holding ink, left to right.
std::vector<std::pair<int, int>> inkedColumns(const QImage& image)
{
    const QColor paper = image.pixelColor(image.width() - 1, image.height() - 1);
    std::vector<std::pair<int, int>> runs;
    for (int x = 0; x < image.width(); ++x) {
        bool inked = false;
        for (int y = 0; y < image.height() && !inked; ++y) {
            const QColor c = image.pixelColor(x, y);
            inked = std::abs(c.red() - paper.red()) + std::abs(c.green() - paper.green())
                        + std::abs(c.blue() - paper.blue())
                    > 90;
        }
        if (!inked)
            continue;
        if (!runs.empty() && runs.back().second == x)
            runs.back().second = x + 1;
        else
            runs.emplace_back(x, x + 1);
    }
    return runs;
}

class PreviewPaneOnScreen : public PreviewFixture {
protected:
    void SetUp() override
    {
        PreviewFixture::SetUp();
        defaults = MirelTest::emptiedSuite(QStringLiteral("PaneTests.%1").arg(counter()));
        store = std::make_unique<NoteStore>(MirelTest::settings(), *defaults, 0, prefs.get(), documents);
        prefs->setPreviewBackend(PreviewBackend::wholeNote);
        settings = std::make_unique<NavigatorViewSettings>(*defaults);
    }
    void TearDown() override
    {
        pane.reset();
        node.reset();
        PreviewFixture::TearDown();
    }

    SinglePreviewPane& show(bool isOnly = true)
    {
        pane = std::make_unique<SinglePreviewPane>(*node, *store, *prefs, appState, imageLoader, *settings, isOnly,
                                                   SinglePreviewPane::Actions{});
        pane->resize(700, 500);
        pane->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(pane.get()));
        return *pane;
    }

    QUrl write(const QString& text, const QString& name = QStringLiteral("note.md"))
    {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
        return QUrl::fromLocalFile(file.fileName());
    }

    // Loads and waits for the publish and the count that follows it.
    void load(const QUrl& url, bool keyRepeat = false)
    {
        const int before = tracker->counts;
        node->load(url, keyRepeat, {history, tracker}, {});
        ASSERT_TRUE(QTest::qWaitFor([&] { return tracker->counts > before; }, 5000));
        settle();
    }

    QAbstractScrollArea* scrollArea() const { return pane->preview()->backendView()->scrollArea(); }
    int scrollValue() const { return scrollArea()->verticalScrollBar()->value(); }

    // Whether the back end has a restyle or a reload waiting on its timer.
    bool restylePending() const
    {
        const PreviewBackendView* backend = pane->preview()->backendView();
        if (const auto* text = qobject_cast<const PreviewTextView*>(textView()); text && text->isResizeRestylePending())
            return true;
        if (const auto* text = qobject_cast<const VisiblePartTextView*>(textView()); text && text->isResizeRestylePending())
            return true;
        if (const auto* whole = qobject_cast<const WholeNotePreviewView*>(backend))
            return whole->isScrollRestylePending();
        if (const auto* windowed = qobject_cast<const VirtualTextPreviewView*>(backend))
            return windowed->isReloadPending();
        return false;
    }

    // Lets the restyle a resize or a scroll schedules run and its work land.
    void settleRestyles()
    {
        settle();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !restylePending(); }, 5000));
        settle();
    }

    QToolButton* button(const QString& name) const { return pane->findChild<QToolButton*>(name); }
    QObject* textView() const { return PreviewRenderReport::textViewOf(pane->preview()->backendView()); }
    void post(QObject* sender, const QVariantMap& info)
    {
        NotificationCenter::defaultCenter().post(Notifications::rendererDidRender, info, sender);
    }

    // A note of `count` lines whose newest revision lacks line `changed`.
    QString numbered(int count, int changed = -1) const
    {
        QStringList lines;
        for (int i = 1; i <= count; ++i) {
            if (i != changed)
                lines << QStringLiteral("line %1").arg(i);
        }
        return lines.join(QLatin1Char('\n'));
    }

    QTemporaryDir folder;
    std::shared_ptr<UserDefaults> defaults;
    std::unique_ptr<NavigatorViewSettings> settings;
    DocumentRegistry documents;
    std::unique_ptr<NoteStore> store;
    std::shared_ptr<PaneTestHistory> history = std::make_shared<PaneTestHistory>();
    std::shared_ptr<PaneTestTracker> tracker = std::make_shared<PaneTestTracker>();
    std::unique_ptr<PreviewPaneNode> node = std::make_unique<PreviewPaneNode>(PreviewPaneNode::Delays{20ms, 3000ms}, nullptr);
    std::unique_ptr<SinglePreviewPane> pane;
};

// The same pane over each preview back end, the default first.
class PreviewPaneOnEachBackEnd : public PreviewPaneOnScreen, public testing::WithParamInterface<PreviewBackend> {
protected:
    void SetUp() override
    {
        PreviewPaneOnScreen::SetUp();
        prefs->setPreviewBackend(GetParam());
    }

    std::unique_ptr<PreviewLineGeometry> geometry() const
    {
        return PreviewLineGeometry::of(pane->preview()->backendView());
    }
    // How far the line of `line` sits from the viewport's middle.
    double offCentre(qint64 line) const
    {
        const std::unique_ptr<PreviewLineGeometry> lines = geometry();
        const std::optional<double> middle =
            lines->lineMiddle(DiffNavigation::lineStartOffset(*node->content(), line));
        EXPECT_TRUE(middle.has_value());
        return middle.value_or(0) - lines->scrollOffset() - lines->viewportHeight() / 2;
    }
};

INSTANTIATE_TEST_SUITE_P(EachBackEnd, PreviewPaneOnEachBackEnd, testing::ValuesIn(everyPreviewBackend),
                         previewBackendTestName);

TEST_F(PreviewPaneOnScreen, WithoutANoteOnlyTheEmptyStateShows)
{
    show();
    EXPECT_FALSE(pane->header().isVisible());
    auto* empty = pane->findChild<QWidget*>(QStringLiteral("paneEmptyState"));
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->isVisible());
    screenshot(*pane, QStringLiteral("preview-pane-empty"));
    load(write(QStringLiteral("# Plan\n")));
    EXPECT_FALSE(empty->isVisible());
    EXPECT_TRUE(pane->header().isVisible());
    EXPECT_EQ(pane->header().title(), QStringLiteral("note"));
}

TEST_F(PreviewPaneOnScreen, OnlyTheMountedTextViewsReportsCount)
{
    show();
    load(write(QStringLiteral("# Plan\n\nSome text.\n")));
    ASSERT_NE(pane->preview(), nullptr);
    ASSERT_TRUE(node->lastRenderMs().has_value());
    ASSERT_TRUE(node->lastWallMs().has_value());
    EXPECT_FALSE(pane->header().timing().isEmpty());

    // Another pane's text view (or any other sender) changes nothing.
    QObject stranger;
    post(&stranger, {{NotificationUserInfo::ms, 99.0}});
    post(nullptr, {});
    EXPECT_NE(node->lastRenderMs(), 99.0);
    EXPECT_TRUE(node->lastRenderMs().has_value());

    post(textView(), {{NotificationUserInfo::ms, 12.7}});
    EXPECT_EQ(node->lastRenderMs(), 12.7);
    // A time of another type, or none, clears the shown render time.
    post(textView(), {{NotificationUserInfo::ms, QStringLiteral("12")}});
    EXPECT_EQ(node->lastRenderMs(), std::nullopt);
    EXPECT_TRUE(pane->header().timing().isEmpty());
    post(textView(), {{NotificationUserInfo::ms, 3.0}});
    post(textView(), {});
    EXPECT_EQ(node->lastRenderMs(), std::nullopt);
}

// A slow key-repeat load shows the spinner over the old text; the render of
// the new text by whichever back end is mounted hides it.
TEST_F(PreviewPaneOnScreen, ItsOwnRenderHidesTheSpinnerForEachBackEnd)
{
    for (PreviewBackend backend : {PreviewBackend::wholeNote, PreviewBackend::visiblePart, PreviewBackend::virtualText}) {
        prefs->setPreviewBackend(backend);
        node = std::make_unique<PreviewPaneNode>(PreviewPaneNode::Delays{20ms, 3000ms}, nullptr);
        show();
        const QUrl url = write(QStringLiteral("# First\n\ntext\n"));
        load(url);
        history->holdNext = true;
        history->release = false;
        write(QStringLiteral("# Second\n\nnew text\n"));
        node->load(url, true, {history, tracker}, {});
        ASSERT_TRUE(QTest::qWaitFor([&] { return node->showSpinner(); }, 5000)) << int(backend);
        EXPECT_TRUE(pane->spinner().isVisible());
        history->release = true;
        ASSERT_TRUE(QTest::qWaitFor([&] { return !node->showSpinner(); }, 5000)) << int(backend);
        EXPECT_EQ(node->content(), QStringLiteral("# Second\n\nnew text\n"));
        EXPECT_FALSE(pane->spinner().isVisible());
        EXPECT_TRUE(node->lastRenderMs().has_value()) << int(backend);
        pane.reset();
    }
}

// New marks jump to the first change only with the marks shown and the
// setting on; turning the marks on does not jump by itself. A jump waits as
// long as the one scheduled after it, so once a later jump to an earlier line
// has landed, a jump the steps before would have made has landed too: the
// view would have passed the later line on its way.
TEST_P(PreviewPaneOnEachBackEnd, TheFirstChangeIsCentredOnlyForNewMarksWithMarkersOn)
{
    show();
    const QUrl url = write(numbered(200));
    QList<int> scrolls;
    const QObject recording; // ends before `scrolls`, and its connection with it
    // New marks at line 100 with the jump on: the view goes straight there.
    const auto jumpsOnlyToLine100 = [&] {
        history->newest = numbered(200, 100);
        load(url);
        ASSERT_TRUE(QTest::qWaitFor([&] { return scrollValue() > 0 && std::abs(offCentre(100)) < 2; }, 2000));
        const int landed = scrollValue();
        EXPECT_TRUE(std::all_of(scrolls.begin(), scrolls.end(), [landed](int value) { return value <= landed; }))
            << "the view went past the change, to " << *std::max_element(scrolls.begin(), scrolls.end());
    };

    history->newest = numbered(200, 150);
    load(url);
    ASSERT_EQ(node->lineMarks().keys(), QList<qint64>{150});
    // The preview is there once a note has loaded; a jump comes later.
    QObject::connect(scrollArea()->verticalScrollBar(), &QScrollBar::valueChanged, &recording,
                     [&scrolls](int value) { scrolls.append(value); });
    node->setShowDiffMarkers(true);
    ASSERT_NO_FATAL_FAILURE(jumpsOnlyToLine100());

    // With the setting off new marks leave the view where it is.
    settings->setDiffAutoScroll(false);
    scrollArea()->verticalScrollBar()->setValue(0);
    scrolls.clear();
    history->newest = numbered(200, 150);
    load(url);
    settings->setDiffAutoScroll(true);
    ASSERT_NO_FATAL_FAILURE(jumpsOnlyToLine100());
}

// Centring a line near the top never scrolls above it; a line past the end
// lands on the last line.
TEST_P(PreviewPaneOnEachBackEnd, CentringStopsAtTheTop)
{
    show();
    load(write(numbered(300)));
    pane->centreOnOffset(DiffNavigation::lineStartOffset(*node->content(), 2));
    EXPECT_EQ(scrollValue(), 0);
    pane->centreOnOffset(DiffNavigation::lineStartOffset(*node->content(), 10000));
    EXPECT_EQ(scrollValue(), scrollArea()->verticalScrollBar()->maximum());
}

TEST_P(PreviewPaneOnEachBackEnd, NoPillsOrSpinnerInDiffMode)
{
    show();
    const QUrl url = write(numbered(200));
    QStringList older = numbered(200).split(QLatin1Char('\n'));
    older.removeAt(189);
    older.removeAt(9);
    history->newest = older.join(QLatin1Char('\n'));
    load(url);
    ASSERT_EQ(node->lineMarks().keys(), (QList<qint64>{10, 190}));
    node->setVisibleLines({50, 60});
    EXPECT_TRUE(pane->topPill().isPresent());
    EXPECT_TRUE(pane->bottomPill().isPresent());
    EXPECT_EQ(pane->topPill().pill().text(), QStringLiteral("1 above"));
    // One kind: one bar, and the pill takes its colour.
    EXPECT_EQ(pane->topPill().pill().bars().size(), 1);
    EXPECT_EQ(pane->topPill().pill().tint(), PaneControlsModel::kindColor(DiffMarkKind::added));

    // The lower pill centres the nearest marked line below.
    QTest::mouseClick(&pane->bottomPill().pill(), Qt::LeftButton);
    EXPECT_GT(scrollValue(), 0);

    node->setPreviewMode(PreviewMode::diff);
    EXPECT_FALSE(pane->topPill().isPresent());
    EXPECT_FALSE(pane->bottomPill().isPresent());
    EXPECT_FALSE(pane->spinner().isVisible());
    ASSERT_NE(pane->diffList(), nullptr);
    EXPECT_TRUE(pane->diffList()->isVisible());
    EXPECT_EQ(pane->diffList()->entries().size(), node->diffEntries().size());
}

TEST_F(PreviewPaneOnScreen, AnUntrackedNoteShowsNoChangeGroup)
{
    show();
    const QUrl url = write(numbered(20));
    history->newest = numbered(20, 5);
    load(url);
    ASSERT_FALSE(node->lineMarks().isEmpty());
    EXPECT_FALSE(button(QStringLiteral("diffMarksButton"))->isVisible());
    EXPECT_FALSE(button(QStringLiteral("nextChangeButton"))->isVisible());
    store->navigatorTracking().notePreviewedURL(url);
    EXPECT_TRUE(button(QStringLiteral("diffMarksButton"))->isVisible());
    EXPECT_EQ(button(QStringLiteral("diffMarksButton"))->text(), QStringLiteral("1"));
    EXPECT_TRUE(button(QStringLiteral("previousChangeButton"))->isVisible());
    EXPECT_TRUE(button(QStringLiteral("nextChangeButton"))->isVisible());
    EXPECT_EQ(button(QStringLiteral("nextChangeButton"))->toolTip(), QStringLiteral("Next change"));
}

TEST_F(PreviewPaneOnScreen, OneTabHidesTheCloseButton)
{
    show(true);
    load(write(QStringLiteral("text\n")));
    EXPECT_FALSE(button(QStringLiteral("closeTabButton"))->isVisible());
    pane->setIsOnly(false);
    EXPECT_TRUE(button(QStringLiteral("closeTabButton"))->isVisible());
    EXPECT_EQ(button(QStringLiteral("closeTabButton"))->toolTip(), PaneControlsModel::closeHelp());
}

TEST_F(PreviewPaneOnScreen, TheModePickerAndTheRawKeySwitchModes)
{
    prefs->setBinding({124, 0, true}, EditorAction::toggleRawMode); // the Right arrow
    show();
    load(write(QStringLiteral("# Title\n\n**bold**\n")));
    auto* wholeText = qobject_cast<WholeNotePreviewView*>(pane->preview()->backendView());
    ASSERT_NE(wholeText, nullptr);

    QTest::mouseClick(button(QStringLiteral("modeButton.raw")), Qt::LeftButton);
    EXPECT_EQ(node->previewMode(), PreviewMode::raw);
    EXPECT_TRUE(wholeText->textView().renderer().rawMode());

    QTest::mouseClick(button(QStringLiteral("modeButton.diff")), Qt::LeftButton);
    EXPECT_EQ(node->previewMode(), PreviewMode::diff);
    ASSERT_NE(pane->diffList(), nullptr);
    EXPECT_TRUE(pane->diffList()->isVisible());
    EXPECT_TRUE(pane->diffList()->emptyText().isVisible());

    QTest::mouseClick(button(QStringLiteral("modeButton.preview")), Qt::LeftButton);
    EXPECT_EQ(node->previewMode(), PreviewMode::preview);
    settle();
    EXPECT_EQ(pane->diffList(), nullptr);
    EXPECT_FALSE(wholeText->textView().renderer().rawMode());

    QTest::keyClick(&wholeText->textView(), Qt::Key_Right);
    EXPECT_EQ(node->previewMode(), PreviewMode::raw);
    QTest::keyClick(&wholeText->textView(), Qt::Key_Right);
    EXPECT_EQ(node->previewMode(), PreviewMode::preview);
}

// The gutter reports the lines it drew to the pane's node after painting,
// and that report repaints nothing.
TEST_P(PreviewPaneOnEachBackEnd, TheGutterReportsVisibleLinesWithoutAPaintLoop)
{
    show();
    load(write(numbered(300)));
    QTest::mouseClick(button(QStringLiteral("lineNumbersButton")), Qt::LeftButton);
    EXPECT_TRUE(node->showLineNumbers());
    EXPECT_EQ(button(QStringLiteral("lineNumbersButton"))->toolTip(), QStringLiteral("Hide line numbers"));
    DiffGutterView* gutter = pane->gutters().gutter();
    ASSERT_NE(gutter, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return node->visibleLines().first == 1; }, 2000));
    EXPECT_GT(node->visibleLines().last, 5);

    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            paints += event->type() == QEvent::Paint;
            return false;
        }
    } counter;
    // A paint that asks for another paint comes back on every turn.
    const MirelTest::Settling manyTurns{.turns = 10, .waitForWorkers = true};
    // Past the restyle that follows the narrower text column.
    ASSERT_NO_FATAL_FAILURE(settleRestyles());
    gutter->installEventFilter(&counter);
    MirelTest::settle(manyTurns);
    EXPECT_EQ(counter.paints, 0);

    scrollArea()->verticalScrollBar()->setValue(2000);
    ASSERT_TRUE(QTest::qWaitFor([&] { return node->visibleLines().first > 50; }, 2000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return counter.paints >= 1; }, 2000)) << "the scrolled gutter is drawn";
    ASSERT_NO_FATAL_FAILURE(settleRestyles()); // past the restyle the scroll may bring
    const int afterScroll = counter.paints;
    MirelTest::settle(manyTurns);
    EXPECT_EQ(counter.paints, afterScroll);
    gutter->removeEventFilter(&counter);
}

// With the marks shown, next and previous change centre each changed line in
// turn and the gutter draws its number and mark; the pills count the rest.
TEST_P(PreviewPaneOnEachBackEnd, NextAndPreviousChangeCentreEachChangeWithItsMarkDrawn)
{
    show();
    const QUrl url = write(numbered(400));
    QStringList older = numbered(400).split(QLatin1Char('\n'));
    older.removeAt(299);
    older.removeAt(99);
    history->newest = older.join(QLatin1Char('\n'));
    store->navigatorTracking().notePreviewedURL(url);
    node->setShowLineNumbers(true);
    node->setShowDiffMarkers(true);
    load(url);
    ASSERT_EQ(node->lineMarks().keys(), (QList<qint64>{100, 300}));
    DiffGutterView* gutter = pane->gutters().gutter();
    ASSERT_NE(gutter, nullptr) << "every back end has a gutter";
    const auto drawn = [&](qint64 line) {
        return QTest::qWaitFor(
            [&] {
                const auto& rows = gutter->paintedRows();
                return std::any_of(rows.begin(), rows.end(), [line](const DiffGutterView::PaintedRow& row) {
                    return row.line == line && row.marked;
                });
            },
            3000);
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::abs(offCentre(100)) < 2; }, 3000)) << "the first change, at once";
    EXPECT_TRUE(drawn(100));

    QTest::mouseClick(button(QStringLiteral("nextChangeButton")), Qt::LeftButton);
    QTest::mouseClick(button(QStringLiteral("nextChangeButton")), Qt::LeftButton);
    EXPECT_NEAR(offCentre(300), 0, 2) << "the second change";
    EXPECT_TRUE(drawn(300));
    ASSERT_TRUE(QTest::qWaitFor([&] { return pane->topPill().isPresent(); }, 3000));
    EXPECT_EQ(pane->topPill().pill().text(), QStringLiteral("1 above"));
    screenshot(*pane, QStringLiteral("preview-pane-second-change-")
                          + QString::fromStdString(previewBackendTestName({GetParam(), 0})));

    QTest::mouseClick(button(QStringLiteral("previousChangeButton")), Qt::LeftButton);
    EXPECT_NEAR(offCentre(100), 0, 2) << "back to the first";
    EXPECT_TRUE(drawn(100));
}

// A task's box stands beside its text's line, not lower: its middle is the
// middle of the capitals beside it within a few pixels, on every back end.
TEST_P(PreviewPaneOnEachBackEnd, ATaskBoxSitsOnItsTextLine)
{
    show();
    load(write(QStringLiteral("- [ ] HHHH\n")));
    QWidget* viewport = scrollArea()->viewport();
    ASSERT_TRUE(QTest::qWaitFor([&] { return inkedColumns(viewport->grab().toImage()).size() >= 3; }, 3000));
    const QImage image = viewport->grab().toImage();
    screenshot(*pane, QStringLiteral("preview-pane-task-box-") + QString::fromStdString(previewBackendTestName({GetParam(), 0})));
    // The bullet and a caret are narrow; the box is the first wide run, the
    // capitals follow it.
    const std::vector<std::pair<int, int>> columns = inkedColumns(image);
    const auto wide = std::find_if(columns.begin(), columns.end(),
                                   [](const std::pair<int, int>& run) { return run.second - run.first >= 8; });
    ASSERT_TRUE(wide != columns.end() && std::next(wide) != columns.end());
    const std::optional<double> box = inkMiddle(image, wide->first, wide->second);
    const std::optional<double> text = inkMiddle(image, std::next(wide)->first, image.width());
    ASSERT_TRUE(box && text);
    EXPECT_NEAR(*box, *text, 3) << "box rows' middle " << *box << ", text's " << *text;
}

} // namespace
