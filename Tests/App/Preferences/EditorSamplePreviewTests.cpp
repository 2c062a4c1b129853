/*
 * Shows the editor sample in a real preview and counts finished renders to tell which settings
 * cause a new pass. `open()` places the preview and waits until it is idle, so a counter made
 * afterwards starts from rest. A test then changes a setting, settles again and compares the count
 * or looks at the back-end view. Settling after each change matters because renders may finish on
 * worker threads.
 */
#include "MirelNotes/Preferences/EditorSamplePreview.h"

#include "PreferencesControlsFixture.h"

#include "MirelNotes/Preferences/EditorSampleNote.h"
#include "MirelNotes/Preferences/PreviewRenderID.h"
#include "MirelNotes/Preview/MarkdownPreviewRouter.h"
#include "MirelNotes/Preview/PreviewBackendView.h"
#include "MirelNotes/Preview/PreviewRenderReport.h"
#include "MirelNotes/Preview/WholeNotePreviewView.h"
#include "MirelNotes/Preview/PreviewTextView.h"
#include "MirelNotes/Renderer/WYSIWYGRenderer.h"
#include "MirelNotes/Ui/AppState.h"
#include "MirelNotes/Ui/NotificationCenter.h"
#include "MirelNotes/Ui/Notifications.h"
#include "MirelNotes/Renderer/ImageLoader.h"
#include "Support/App/PinnedRendererPrefs.h"
#include "Support/Settle.h"

#include <QLabel>
#include <QPointer>

#include <functional>
#include <limits>

#include <gtest/gtest.h>

namespace {

// The rendererDidRender posts of whichever back end the preview shows.
class SampleRenderCount : public QObject {
public:
    // Asks the router for its current view at each post, so the count carries on when the back end
    // is switched. Posts from other views are left out.
    explicit SampleRenderCount(const EditorSamplePreview& preview)
    {
        NotificationCenter::defaultCenter().addObserver(
            Notifications::rendererDidRender, this, [this, &preview](const QVariantMap&, QObject* sender) {
                if (PreviewRenderReport::isFrom(preview.router().backendView(), sender))
                    ++count;
            });
    }
    int count = 0;
};

struct SampleBackendCase {
    PreviewBackend backend;
    int postsPerPass; // the virtual back end's load posts once more after its pass
};

const SampleBackendCase sampleBackendCases[] = {
    {PreviewBackend::wholeNote, 1},
    {PreviewBackend::visiblePart, 1},
    {PreviewBackend::virtualText, 2},
};

class EditorSamplePreviewTest : public PreferencesControlsTest {
protected:
    void SetUp() override
    {
        PreferencesControlsTest::SetUp();
        MirelTest::pinRendererPrefs(*prefs, Theme::dark);
    }
    // Lets running workers finish before the base class takes down what their results may refer
    // to.
    void TearDown() override
    {
        settleSample();
        PreferencesControlsTest::TearDown();
    }
    EditorSamplePreview& open()
    {
        auto* preview = new EditorSamplePreview(*prefs, appState, imageLoader);
        // The size is set before the preview is placed, so the first layout already has the room
        // it will keep.
        preview->setMinimumSize(560, 600);
        place(preview);
        settleSample();
        return *preview;
    }
    static void settleSample() { MirelTest::settle({.waitForWorkers = true}); }

    AppState appState;
    ImageLoader imageLoader;
};

TEST_F(EditorSamplePreviewTest, ShowsTheSampleUnderTheRenderKey)
{
    EditorSamplePreview& preview = open();
    EXPECT_EQ(preview.renderID(), previewRenderID(*prefs));
    ASSERT_NE(preview.router().backendView(), nullptr);
    // No test code has chosen a back end at this point, so this is the one a new preview starts
    // with.
    EXPECT_EQ(preview.router().backend(), PreviewBackend::visiblePart);
    QLabel* header = nullptr;
    for (QLabel* label : preview.findChildren<QLabel*>()) {
        if (label->text() == QStringLiteral("Preview"))
            header = label;
    }
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->font().pixelSize(), 11);
}

TEST_F(EditorSamplePreviewTest, OnePassForASettingInTheKeyNoneForOneOutside)
{
    // Each edit starts from the current value, so it is a real change in all three rounds of the
    // loop below. A fixed value would change nothing the second time, as the preferences are
    // shared between rounds.
    const std::function<void(AppPreferences&)> inside[] = {
        [](AppPreferences& p) { p.setTableStripedRows(!p.tableStripedRows()); },
        [](AppPreferences& p) { p.setEditorMargin(p.editorMargin() + 4); },
        [](AppPreferences& p) {
            p.setCheckboxStyle(p.checkboxStyle() == CheckboxStyle::roundedCross ? CheckboxStyle::circleDot
                                                                                : CheckboxStyle::roundedCross);
        },
        [](AppPreferences& p) { p.setTheme(p.theme() == Theme::light ? Theme::dark : Theme::light); },
    };
    const std::function<void(AppPreferences&)> outside[] = {
        [](AppPreferences& p) { p.setCodeBlockLineHeight(1.5); },
        [](AppPreferences& p) { p.setLineNumbersInEdit(!p.lineNumbersInEdit()); },
        [](AppPreferences& p) { p.setEscToClose(!p.escToClose()); },
        [](AppPreferences& p) { p.setAttachmentFolder(QStringLiteral("elsewhere")); },
    };
    for (const SampleBackendCase& c : sampleBackendCases) {
        SCOPED_TRACE(rawValue(c.backend).toStdString());
        prefs->setPreviewBackend(c.backend);
        EditorSamplePreview& preview = open();
        ASSERT_EQ(preview.router().backend(), c.backend);
        // Made after `open()`, so the first render of the sample isn't counted.
        SampleRenderCount renders(preview);
        for (size_t i = 0; i < std::size(inside); ++i) {
            SCOPED_TRACE(i);
            const int before = renders.count;
            inside[i](*prefs);
            settleSample();
            // The exact number matters: more posts would mean a setting triggered a second pass,
            // fewer that it was missed.
            EXPECT_EQ(renders.count - before, c.postsPerPass);
        }
        const int before = renders.count;
        for (const auto& edit : outside) {
            edit(*prefs);
            settleSample();
        }
        EXPECT_EQ(renders.count, before) << "no pass for settings outside the key";
        // Goes before the next round stores its back end, or the old preview would switch along
        // with it.
        delete &preview;
    }
}

TEST_F(EditorSamplePreviewTest, ABackendSwitchBuildsANewViewThatRendersTheSample)
{
    EditorSamplePreview& preview = open();
    // A guarded pointer turns null when the view is destroyed, which is how the test sees that the
    // switch replaced it.
    const QPointer<PreviewBackendView> first = preview.router().backendView();
    SampleRenderCount renders(preview);
    prefs->setPreviewBackend(PreviewBackend::wholeNote);
    settleSample();
    EXPECT_TRUE(first.isNull()) << "the former view is gone";
    auto* wholeText = qobject_cast<WholeNotePreviewView*>(preview.router().backendView());
    ASSERT_NE(wholeText, nullptr);
    EXPECT_EQ(wholeText->shownText(), EditorSampleNote::text());
    // A lower bound, since the test asks that the new view rendered at all and not how often.
    EXPECT_GE(renders.count, 1);
    const QPointer<PreviewBackendView> second = preview.router().backendView();
    prefs->setPreviewBackend(PreviewBackend::virtualText);
    settleSample();
    EXPECT_TRUE(second.isNull());
    EXPECT_EQ(preview.router().backend(), PreviewBackend::virtualText);
}

// The key names no theme, so the look comes from the theme itself.
TEST_F(EditorSamplePreviewTest, TheWholeTextBackendTakesTheThemesLook)
{
    prefs->setPreviewBackend(PreviewBackend::wholeNote);
    // Stored before the preview is built, so the view has to start out light instead of being
    // changed to it.
    prefs->setTheme(Theme::light);
    EditorSamplePreview& preview = open();
    auto* view = qobject_cast<WholeNotePreviewView*>(preview.router().backendView());
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->usesDarkAppearance());
    prefs->setTheme(Theme::dark);
    settleSample();
    // Read through the same pointer as before: a theme change restyles the existing view and
    // doesn't build another.
    EXPECT_TRUE(view->usesDarkAppearance());
}

TEST_F(EditorSamplePreviewTest, AStoredMarginFarOutOfRangeIsDrawnWithoutACrash)
{
    prefs->setEditorMargin(std::numeric_limits<qint64>::max());
    // Made after the stray margin is stored, so it would catch a preview that writes a corrected
    // value back. Drawing has to cope with the largest 64-bit number while the setting stays as it
    // is.
    const QSignalSpy writes(prefs.get(), &AppPreferences::changed);
    EditorSamplePreview& preview = open();
    preview.grab();
    EXPECT_EQ(writes.count(), 0);
}

} // namespace
