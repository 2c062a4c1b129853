/*
 * Checks how the preferences window is made, sized, filled, coloured and closed. The fixture owns
 * one controller and the settings, stores and services it works on, and context() bundles those
 * for each opening. Tests open the window through showAndWait(), which goes on once the window is
 * exposed. The window itself lives on through closing, while its content is replaced at the next
 * opening and goes when the preferences object is destroyed.
 */
#include "MirelNotes/Preferences/PreferencesWindowController.h"

#include "PreferencesStores.h"

#include "MirelNotes/Platform/AppearancePalette.h"
#include "MirelNotes/Preferences/PreferencesView.h"
#include "MirelNotes/Ui/AppState.h"
#include "MirelNotes/Renderer/ImageLoader.h"
#include "MirelNotesCore/History/NoteHistoryStore.h"
#include "MirelNotesCore/Platform/UserDefaults.h"
#include "MirelNotesCore/Settings/AppPreferences.h"
#include "Support/App/RecordingRevealer.h"
#include "Support/EmptiedSuite.h"
#include "Support/TestEnvironment.h"

#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QTabWidget>
#include <QTest>

#include <memory>

#include <gtest/gtest.h>

namespace {

class PreferencesWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The suite name is the same for each test, so it is emptied before AppPreferences is
        // built on it; otherwise values left by one test would show up in the next.
        MirelTest::emptiedSuite(suite);
        prefs = std::make_unique<AppPreferences>(MirelTest::settings(), suite);
    }
    PreferencesWindowController& controller() { return preferences; }
    PreferencesContext context()
    {
        // Dereferences prefs, so it must not be called once a test has reset it.
        return {*prefs, appState, imageLoader, history, revealer.revealer, *standardDefaults, stores.revisions, stores.plugins};
    }
    void showAndWait()
    {
        controller().show(context());
        // A failed ASSERT here returns from this helper alone; the calling test carries on with
        // its next line.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&controller().window()));
    }

    const QString suite = QStringLiteral("preferences.window.test");
    std::unique_ptr<AppPreferences> prefs;
    AppState appState;
    ImageLoader imageLoader;
    NoteHistoryStore history{UserDefaults::suite(MirelTest::settings(),
                                                 QStringLiteral("preferences.window.history")).defaults};
    const std::shared_ptr<UserDefaults> standardDefaults = UserDefaults::standard(MirelTest::settings());
    RecordingRevealer revealer;
    PreferencesStores stores;
    // Declared last and so destroyed first, while the objects handed over in context() still
    // exist.
    PreferencesWindowController preferences;
};

// One test for the frame: the window is centred only when it is first made.
TEST_F(PreferencesWindowTest, OneWindowCentredWhenMadeWhichKeepsItsFrameAndOnlyHidesWhenClosed)
{
    QWidget& window = controller().window();
    EXPECT_EQ(window.size(), QSize(1200, 660));
    EXPECT_EQ(window.minimumSize(), QSize(960, 560));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Preferences"));
    EXPECT_TRUE(window.windowFlags() & Qt::WindowStaysOnTopHint);
    const QPoint screenCentre = QGuiApplication::primaryScreen()->availableGeometry().center();
    // Allows a pixel or so of rounding on each axis: a QRect 1200 wide starting at 0 has its
    // centre at 599, not 600.
    EXPECT_LE((window.geometry().center() - screenCentre).manhattanLength(), 2);

    showAndWait();
    window.resize(1000, 600);
    // Size and place now both differ from the first ones. A window put back at its first position
    // would be 30 pixels off, well over the 4 allowed at the end.
    window.move(window.pos() + QPoint(20, 10));
    const QRect frame = window.geometry();
    window.resize(100, 100);
    EXPECT_EQ(window.size(), QSize(960, 560)) << "no smaller than its minimum";
    window.resize(frame.size());
    window.close();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(&controller().window(), &window) << "closing only hides";
    showAndWait();
    // The offscreen screen (800 × 600) is smaller than the window, and the
    // platform nudges such a window by a pixel or two when it is mapped again.
    EXPECT_EQ(window.size(), frame.size()) << "the frame it had";
    EXPECT_LE((window.pos() - frame.topLeft()).manhattanLength(), 4);
    window.grab().save(MirelTest::screenshotPath(QStringLiteral("preferences-window-offscreen")));
}

TEST_F(PreferencesWindowTest, EveryOpeningBuildsFreshContentOnTheFirstTab)
{
    showAndWait();
    QPointer<PreferencesView> first = controller().view();
    ASSERT_NE(first, nullptr);
    // Leaves tab 0, so that finding tab 0 after the second opening means the choice was really
    // dropped.
    first->selectTab(7);
    showAndWait();
    EXPECT_TRUE(first.isNull()) << "the previous content and its tab state are gone";
    ASSERT_NE(controller().view(), nullptr);
    EXPECT_EQ(controller().view()->selectedTag(), 0);
    EXPECT_EQ(&controller().view()->context().prefs, prefs.get());
    EXPECT_EQ(&controller().view()->context().historyStore, &history);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&controller().window()));
}

TEST_F(PreferencesWindowTest, AlwaysDarkWhateverTheApplicationsPalette)
{
    // The palette belongs to the whole process and has to be put back for later tests. The checks
    // below are EXPECTs, so a failed one still reaches the last line.
    const QPalette before = QApplication::palette();
    QApplication::setPalette(appearancePalette(false));
    showAndWait();
    const QColor dark = appearancePalette(true).color(QPalette::Window);
    EXPECT_EQ(controller().window().palette().color(QPalette::Window), dark);
    EXPECT_EQ(controller().view()->tabs().currentWidget()->palette().color(QPalette::Window), dark);
    // Without a difference between the two palettes, the comparisons above would prove nothing.
    EXPECT_NE(appearancePalette(false).color(QPalette::Window), dark);
    QApplication::setPalette(before);
}

TEST_F(PreferencesWindowTest, TheContentGoesWithThePreferencesItShows)
{
    showAndWait();
    QPointer<PreferencesView> view = controller().view();
    prefs.reset();
    EXPECT_TRUE(view.isNull());
    EXPECT_EQ(controller().view(), nullptr);
}

// Ctrl+W and Escape close the window from whatever inside it has the keys.
TEST_F(PreferencesWindowTest, CtrlWAndEscapeCloseTheWindow)
{
    for (const QKeyCombination chord : {QKeyCombination(Qt::ControlModifier, Qt::Key_W), QKeyCombination(Qt::Key_Escape)}) {
        SCOPED_TRACE(QKeySequence(chord).toString().toStdString());
        // The first chord has closed the window, so each round opens it again.
        showAndWait();
        QWidget& window = controller().window();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        QWidget* keys = QApplication::focusWidget() ? QApplication::focusWidget() : &window;
        QTest::keyClick(keys, chord.key(), chord.keyboardModifiers());
        EXPECT_FALSE(window.isVisible()) << keys->metaObject()->className();
    }
}

} // namespace
