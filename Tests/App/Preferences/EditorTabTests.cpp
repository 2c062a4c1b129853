/*
 * Checks the Editor tab offscreen, once inside the whole preferences view and once placed alone on
 * the host widget. Both tests size the host and let background work finish before they look at
 * geometry or the sample. The first is about layout and about opening without writing; the second
 * follows one click from a stepper through the stored margin to the identifier of the sample's
 * rendering.
 */
#include "MirelNotes/Preferences/EditorTab.h"

#include "PreferencesControlsFixture.h"
#include "PreferencesStores.h"

#include "MirelNotes/Preferences/EditorSamplePreview.h"
#include "MirelNotes/Preferences/EditorSettingsForm.h"
#include "MirelNotes/Preferences/PreferencesView.h"
#include "MirelNotes/Preferences/SettingStepper.h"
#include "MirelNotes/Preview/MarkdownPreviewRouter.h"
#include "MirelNotes/Renderer/WYSIWYGRenderer.h"
#include "MirelNotes/Ui/AppState.h"
#include "MirelNotes/Renderer/ImageLoader.h"
#include "MirelNotesCore/History/NoteHistoryStore.h"
#include "MirelNotesCore/Platform/UserDefaults.h"
#include "Support/App/RecordingRevealer.h"
#include "Support/App/PinnedRendererPrefs.h"
#include "Support/Settle.h"
#include "Support/TestEnvironment.h"

#include <QLabel>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

class EditorTabTest : public PreferencesControlsTest {
protected:
    void SetUp() override
    {
        PreferencesControlsTest::SetUp();
        // Pinned after the base has made prefs and before a test builds a widget, so the sample
        // starts from known renderer settings.
        MirelTest::pinRendererPrefs(*prefs, Theme::dark);
    }
    void TearDown() override
    {
        // Workers finish while the fixture's members and the base's objects still exist; the base
        // teardown comes after.
        MirelTest::settle({.waitForWorkers = true});
        PreferencesControlsTest::TearDown();
    }

    AppState appState;
    ImageLoader imageLoader;
    NoteHistoryStore history{UserDefaults::suite(MirelTest::settings(),
                                                 QStringLiteral("preferences.editor.history")).defaults};
    // Held as a shared pointer because the view is given the dereferenced object, which must stay
    // alive as long as the view may use it.
    const std::shared_ptr<UserDefaults> standardDefaults = UserDefaults::standard(MirelTest::settings());
    RecordingRevealer revealer;
    PreferencesStores stores;
};

TEST_F(EditorTabTest, TheWindowsEditorTabHoldsTheFormAndTheSample)
{
    // Watches from before the view is built, so a write made by a constructor, by selecting the
    // tab or by loading the sample would be counted.
    const QSignalSpy writes(prefs.get(), &AppPreferences::changed);
    PreferencesView& view =
        place(new PreferencesView(
            {*prefs, appState, imageLoader, history, revealer.revealer, *standardDefaults, stores.revisions, stores.plugins}));
    host->resize(1200, 660);
    view.selectTab(1);
    MirelTest::settle({.waitForWorkers = true});
    EXPECT_EQ(view.selectedTag(), 1);
    EXPECT_EQ(view.tabs().tabText(view.tabs().currentIndex()), QStringLiteral("Editor"));
    auto* tab = qobject_cast<EditorTab*>(view.tabContent(1));
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(writes.count(), 0) << "opening writes nothing";

    EXPECT_EQ(tab->form().width(), 368) << "360 and the leading padding";
    const QRect preview = tab->preview().geometry();
    EXPECT_GT(preview.left(), tab->formScroller().geometry().right());
    EXPECT_GT(preview.width(), tab->form().width()) << "the sample takes the rest of the width";
    EXPECT_GE(preview.height(), tab->formScroller().height()) << "and the whole height";
    // A scroller shorter than the form inside it means part of the form is reached by scrolling,
    // while the sample beside it keeps its place.
    EXPECT_LT(tab->formScroller().height(), tab->form().height()) << "the form scrolls in its own column";
    EXPECT_NE(tab->preview().router().backendView(), nullptr);
    host->grab().save(MirelTest::screenshotPath(QStringLiteral("preferences-editor-offscreen")));
}

TEST_F(EditorTabTest, AMarginStepRestylesTheSample)
{
    auto& tab = place(new EditorTab(*prefs, appState, imageLoader));
    host->resize(1100, 640);
    MirelTest::settle({.waitForWorkers = true});
    const QString before = tab.preview().renderID();
    auto* margin = tab.form().findChild<SettingStepper*>(QStringLiteral("editorMargin"));
    ASSERT_NE(margin, nullptr);
    // The form can be taller than its column, so the stepper is scrolled into view before it is
    // clicked.
    tab.formScroller().ensureWidgetVisible(margin);
    QTest::mouseClick(&margin->increment(), Qt::LeftButton);
    EXPECT_EQ(prefs->editorMargin(), 24);
    EXPECT_EQ(margin->title().text(), QStringLiteral("Margin: 24 pt"));
    EXPECT_NE(tab.preview().renderID(), before);
    // A changed identifier alone could have another cause; the 24 between bars shows that the new
    // margin is part of it. Nothing is awaited after the click, so the identifier must change at
    // once.
    EXPECT_TRUE(tab.preview().renderID().contains(QStringLiteral("|24|")));
}

} // namespace
