/*
 * Opens the preferences view in a host window over real preferences and walks its tabs by tag,
 * opening them, rolling the wheel, moving sliders and reading the texts they show. Tests that
 * guard against unwanted writes put a QSignalSpy on `changed` after preparing the settings and
 * expect its count to stay at zero. The wheel tests first scroll a control into sight, then send
 * the event to whatever widget lies at its centre, and read the page's scroll bar or the slider
 * afterwards. Several tests also assert that they met enough controls or a known text, so that an
 * empty walk cannot pass.
 */
#include "MirelNotes/Preferences/PreferencesView.h"

#include "PreferencesControlsFixture.h"
#include "PreferencesStores.h"
#include "Support/App/MacLeftovers.h"
#include "Support/App/RecordingRevealer.h"
#include "Support/App/ShownText.h"
#include "Support/TestEnvironment.h"

#include "MirelNotes/Preferences/EditorSampleNote.h"
#include "MirelNotes/Preferences/FontPickerButton.h"
#include "MirelNotes/Preferences/PreferencesTabs.h"
#include "MirelNotes/Preferences/PreferencesWindowController.h"
#include "MirelNotes/Preferences/ScrollWheelGuard.h"
#include "MirelNotes/Preferences/SteppedSlider.h"
#include "MirelNotes/Ui/AppState.h"
#include "MirelNotes/Ui/SymbolIcons.h"
#include "MirelNotes/Renderer/ImageLoader.h"
#include "MirelNotesCore/History/NoteHistoryStore.h"
#include "MirelNotesCore/Platform/UserDefaults.h"

#include <QAbstractSlider>
#include <QFontMetrics>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QWheelEvent>

#include <functional>
#include <limits>

#include <gtest/gtest.h>

namespace {

// Holds the stores and services handed to the view. The base TearDown deletes the host, and with
// it any view placed there, before these members are destroyed.
class PreferencesViewTest : public PreferencesControlsTest {
protected:
    // The host's layout takes the view over, so the reference holds until TearDown and the caller
    // must not delete it.
    PreferencesView& open()
    {
        return place(new PreferencesView(
            {*prefs, appState, imageLoader, history, revealer.revealer, *standardDefaults, stores.revisions, stores.plugins}));
    }

    // Every stored setting with its value.
    QVariantMap storedSettings() const
    {
        // Read from the suite itself and not through the preferences, so a comparison of two such
        // maps also shows a change that sent no `changed` signal.
        QVariantMap values;
        for (const QString& key : store->keys())
            values.insert(key, store->object(key));
        return values;
    }

    // One notch of the wheel, sent where the pointer is over `widget`'s centre
    // to the widget the pointer is really over.
    static void wheelOver(QWidget& widget, int notches)
    {
        QWidget& window = *widget.window();
        const QPoint inWindow = widget.mapTo(&window, widget.rect().center());
        // childAt gives the deepest visible child at the point, which may be a part of `widget` or
        // something lying over it. It is null where no child is, and then the window itself gets
        // the event.
        QWidget* under = window.childAt(inWindow);
        QWidget* target = under ? under : &window;
        const QPointF local = target->mapFrom(&window, inWindow);
        // One notch is 120 units of angle, and a negative angle rolls towards the user. So
        // `notches` of 1 sends -120, which scrolls a page down, and -1 sends 120, which scrolls it
        // up.
        QWheelEvent wheel(local, target->mapToGlobal(local), QPoint(), QPoint(0, -120 * notches), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        // sendEvent delivers before it returns, so callers can compare scroll bar and slider
        // values on the next line.
        QCoreApplication::sendEvent(target, &wheel);
    }

    // Scrolls every page around the widget until it shows, the innermost first.
    static void reveal(QWidget& widget)
    {
        // Scrolling an inner area moves the widget within the outer one, so the outer position can
        // be settled only afterwards.
        for (QWidget* ancestor = widget.parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
            if (auto* area = qobject_cast<QScrollArea*>(ancestor))
                area->ensureWidgetVisible(&widget);
        }
    }

    // Finds the vertical bar of the nearest scroll area around the widget, or null if there is
    // none. The search starts at the parent, so a widget that is itself a scroll area is not taken
    // for its own page.
    static QScrollBar* pageScrollBar(QWidget& widget)
    {
        for (QWidget* ancestor = widget.parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
            if (auto* area = qobject_cast<QAbstractScrollArea*>(ancestor))
                return area->verticalScrollBar();
        }
        return nullptr;
    }

    AppState appState;
    ImageLoader imageLoader;
    NoteHistoryStore history{UserDefaults::suite(MirelTest::settings(),
                                                 QStringLiteral("preferences.view.history")).defaults};
    const std::shared_ptr<UserDefaults> standardDefaults = UserDefaults::standard(MirelTest::settings());
    RecordingRevealer revealer;
    PreferencesStores stores;
};

TEST(PreferencesTabs, EightTabsInDisplayOrderWithTagsThatAreNotPositions)
{
    const std::vector<PreferencesTab>& tabs = PreferencesTabs::all();
    ASSERT_EQ(tabs.size(), 8u);
    const QStringList titles{"Appearance", "Workspaces", "Editor", "Shortcuts", "Plugins", "Vault", "History",
                             "Revision History"};
    // Indexed by display place, so the second entry pairs position 2 with tag 7, and the last
    // pairs position 8 with tag 6. Code that selects a tab must therefore use the tag and not the
    // index.
    const QList<int> tags{0, 7, 1, 2, 3, 4, 5, 6};
    QSet<QString> symbols;
    for (size_t i = 0; i < tabs.size(); ++i) {
        SCOPED_TRACE(tabs[i].title.toStdString());
        EXPECT_EQ(tabs[i].position, int(i) + 1);
        EXPECT_EQ(tabs[i].title, titles.at(qsizetype(i)));
        EXPECT_EQ(tabs[i].tag, tags.at(qsizetype(i)));
        EXPECT_TRUE(SymbolIcons::contains(tabs[i].symbol)) << tabs[i].symbol.toStdString();
        symbols.insert(tabs[i].symbol);
    }
    // A set drops duplicates, so a size of 8 means that no two tabs share a symbol.
    EXPECT_EQ(symbols.size(), 8) << "the eighth symbol is one no other tab uses";
}

TEST_F(PreferencesViewTest, ShowsTheBuiltTabsInOrderAndSelectsByTag)
{
    PreferencesView& view = open();
    QList<int> built;
    // The expected tags come from the table itself: an entry without a `make` function has no page
    // and must not appear in the view.
    for (const PreferencesTab& tab : PreferencesTabs::all()) {
        if (tab.make)
            built.append(tab.tag);
    }
    EXPECT_EQ(view.tags(), built);
    ASSERT_GE(view.tags().size(), 2);
    EXPECT_EQ(view.tags().mid(0, 2), QList<int>({0, 7}));
    EXPECT_EQ(view.tabs().tabText(1), QStringLiteral("Workspaces"));
    EXPECT_EQ(view.selectedTag(), 0);
    view.selectTab(7);
    EXPECT_EQ(view.selectedTag(), 7);
    EXPECT_EQ(view.tabs().currentIndex(), 1) << "tag 7 is the second tab";
    view.selectTab(42);
    EXPECT_EQ(view.selectedTag(), 7) << "an unknown tag changes nothing";
    EXPECT_NE(view.tabContent(7), nullptr);
    EXPECT_EQ(view.tabContent(42), nullptr);
}

// Stored values of any kind or range are shown as they are: opening every
// tab writes nothing back.
TEST_F(PreferencesViewTest, OpeningEveryTabWithStrayValuesWritesNothing)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The preferences are not reset between cases, so each stray value is added to those set
    // before it. A setting written twice, such as the tab width, keeps the last value.
    const std::function<void(AppPreferences&)> strays[] = {
        [](AppPreferences& p) { p.setAwningTabWidth(25); },
        [nan](AppPreferences& p) { p.setAwningTabWidth(nan); },
        [](AppPreferences& p) { p.setAwningTabWidth(-30); },
        [](AppPreferences& p) { p.setAwningInactiveOpacity(0.333); },
        [](AppPreferences& p) { p.setAwningInactiveOpacity(7); },
        [](AppPreferences& p) { p.setChromeBorderWidth(0.26); },
        [](AppPreferences& p) { p.setChromeBorderWidth(-1); },
        [](AppPreferences& p) { p.setTriggerPadding(32.7); },
        [nan](AppPreferences& p) { p.setTriggerPadding(nan); },
        [](AppPreferences& p) { p.setTriggerPadding(1e308); },
        [](AppPreferences& p) { p.setWindowMaterial(WindowMaterial::opaque); },
        [](AppPreferences& p) {
            // Hides every workspace, so the tabs open with none visible.
            QList<WorkspaceConfig> workspaces = p.workspaces();
            for (WorkspaceConfig& w : workspaces)
                w.isVisible = false;
            p.setWorkspaces(workspaces);
        },
        [](AppPreferences& p) {
            // Combines a repeated id, a negative colour index and a file tree id that belongs to
            // no configured tree. Indexing up to 2 needs at least three workspaces in the
            // preferences.
            QList<WorkspaceConfig> three = p.workspaces().mid(0, 3);
            three[2].id = three[0].id;
            three[1].colorIndex = -9;
            three[1].fileTreeID = QUuid::createUuid();
            p.setWorkspaces(three);
        },
    };
    for (qsizetype i = 0; i < qsizetype(std::size(strays)); ++i) {
        SCOPED_TRACE(i);
        strays[i](*prefs);
        // Created after the stray value is set, so that write is not counted, and before the view
        // is built, so a write from its constructor is.
        const QSignalSpy writes(prefs.get(), &AppPreferences::changed);
        auto* view = new PreferencesView(
            {*prefs, appState, imageLoader, history, revealer.revealer, *standardDefaults, stores.revisions, stores.plugins});
        place(view);
        for (const int tag : view->tags())
            view->selectTab(tag);
        // Lets posted events run first, so a write put off to the event loop is counted too.
        QCoreApplication::processEvents();
        EXPECT_EQ(writes.count(), 0);
        // Takes the view out of the host before the next case, which would otherwise add its own
        // view beside it.
        delete view;
    }
}

TEST_F(PreferencesViewTest, UnknownEnumerationValuesReadAsDefaultsAndShowWithoutWriting)
{
    // Written to the store directly because these values have no counterpart among the
    // enumerations that the typed setters take.
    store->set(QStringLiteral("awningStyle"), 9);
    store->set(QStringLiteral("scrollDirection"), QStringLiteral("sideways"));
    store->set(QStringLiteral("stickyCollapseSnap"), QStringLiteral("never"));
    store->set(QStringLiteral("theme"), QStringLiteral("plaid"));
    // A new object reads the store as a fresh start would, with the unknown values already in it.
    prefs = make();
    const QSignalSpy writes(prefs.get(), &AppPreferences::changed);
    PreferencesView& view = open();
    view.selectTab(7);
    EXPECT_EQ(writes.count(), 0);
    // The unknown text must survive in the store: opening the view does not replace it with a
    // default.
    EXPECT_EQ(store->object(QStringLiteral("scrollDirection")).toString(), QStringLiteral("sideways"));
}

// The wheel rolled over every widget of every tab, from the top of each page
// to its bottom, changes no setting: over a value control that the user has
// not chosen it scrolls the page around it.
TEST_F(PreferencesViewTest, TheWheelOverEveryControlScrollsThePageAndChangesNoSetting)
{
    PreferencesView& view = open();
    // place() sized the host from its size hint. This size replaces that, and the event pass lets
    // the layouts settle, so the scroll ranges read below are current.
    host->resize(PreferencesWindowController::defaultSize);
    QCoreApplication::processEvents();
    const QVariantMap before = storedSettings();
    const QSignalSpy writes(prefs.get(), &AppPreferences::changed);
    int guardedControls = 0;
    int pagesScrolled = 0;
    for (const int tag : view.tags()) {
        view.selectTab(tag);
        QCoreApplication::processEvents();
        for (QWidget* widget : view.tabContent(tag)->findChildren<QWidget*>()) {
            // Scroll bars are left out because moving one with the wheel is their purpose and
            // touches no setting.
            if (!widget->isVisible() || qobject_cast<QScrollBar*>(widget))
                continue;
            SCOPED_TRACE(widget->metaObject()->className() + (" " + widget->objectName().toStdString()));
            reveal(*widget);
            QScrollBar* bar = pageScrollBar(*widget);
            const bool guarded = ScrollWheelGuard::takesValueFromWheel(*widget);
            // A widget that ignores the wheel, or a page with nothing to scroll, still gets a
            // notch, but only the checks for writes at the end apply to it.
            if (!guarded || !bar || bar->maximum() == 0) {
                wheelOver(*widget, 1);
                continue;
            }
            ++guardedControls;
            const int from = bar->value();
            // A page already at its bottom cannot go further down, so it is rolled up instead.
            // With a maximum of 300, a value of 300 sends -1 and a value of 0 sends 1.
            wheelOver(*widget, from == bar->maximum() ? -1 : 1);
            EXPECT_NE(bar->value(), from) << "the page around it scrolled";
            pagesScrolled += bar->value() != from;
        }
    }
    EXPECT_GT(guardedControls, 10) << "sliders and menus were met on the way";
    EXPECT_EQ(pagesScrolled, guardedControls);
    EXPECT_EQ(writes.count(), 0);
    // Compares the stored values as well as the signal count, so both ways of noticing a change
    // must agree.
    EXPECT_EQ(storedSettings(), before);
}

// Each slider's value label holds every value the slider reaches, both ends
// included, without cutting a character.
TEST_F(PreferencesViewTest, EverySliderValueFitsItsLabelAcrossTheWholeRange)
{
    PreferencesView& view = open();
    int sliders = 0;
    for (const int tag : view.tags()) {
        for (const SteppedSlider* row : view.tabContent(tag)->findChildren<SteppedSlider*>()) {
            ++sliders;
            QSlider& slider = row->slider();
            const QLabel& label = row->valueLabel();
            // Walks the slider's integer positions, both ends included, so each value the user can
            // reach by dragging is shown once.
            for (int position = slider.minimum(); position <= slider.maximum(); ++position) {
                slider.setValue(position); // as a drag does: the setting, then the label from it
                // Measured with the label's own font and compared with contentsRect, the room left
                // inside the label's frame and margins.
                const int needed = QFontMetrics(label.font()).horizontalAdvance(label.text());
                EXPECT_GE(label.contentsRect().width(), needed) << label.text().toStdString();
            }
        }
    }
    EXPECT_GE(sliders, 4);
    // Each slider is left at its maximum, so this also proves that moving the slider reached the
    // preferences and not just the label.
    EXPECT_EQ(prefs->chromeBorderWidth(), 12.0) << "the thickness row ended at its widest value";
}

// A label written with "&" shows it: no label or button of any tab turns an
// "&" into a keyboard mnemonic.
TEST_F(PreferencesViewTest, EveryLabelShowsItsAmpersandsAsWritten)
{
    PreferencesView& view = open();
    QStringList shown;
    for (const int tag : view.tags()) {
        for (const QWidget* widget : view.tabContent(tag)->findChildren<QWidget*>()) {
            const QString text = shownText(*widget);
            if (text.isEmpty())
                continue;
            shown.append(text);
            const auto* label = qobject_cast<const QLabel*>(widget);
            // The cast relies on shownText giving a text only for labels and buttons, so whatever
            // is not a label here must be a button.
            const QString written = label ? label->text() : static_cast<const QAbstractButton*>(widget)->text();
            // Buttons, and labels with a buddy, read a single "&" as a mnemonic and need "&&" to
            // show one. "A && B" has two and shows one, which fits the factor of 2. A label
            // without a buddy shows its text as written and is not checked.
            if (!label || label->buddy()) {
                EXPECT_EQ(written.count(u'&'), 2 * text.count(u'&')) << written.toStdString() << ": every \"&\" doubled";
            }
        }
    }
    // Proves that the walk met a text with an "&", without which the loop could pass having
    // compared nothing.
    EXPECT_TRUE(shown.contains(QStringLiteral("Blockquotes & callouts"))) << shown.join(u'|').toStdString();
}

// With default settings no tab shows a Mac key glyph, a font only the Mac has
// or a Mac word: key texts, fonts, places and programs are this desktop's.
TEST_F(PreferencesViewTest, NoTabShowsWhatIsLeftFromTheMac)
{
    PreferencesView& view = open();
    QStringList texts;
    for (const int tag : view.tags()) {
        view.selectTab(tag);
        texts << shownTexts(*view.tabContent(tag));
        for (const FontPickerButton* picker : view.tabContent(tag)->findChildren<FontPickerButton*>())
            texts << picker->shownFamily();
    }
    texts << EditorSampleNote::text(); // what the Editor tab's preview shows
    // Checked before the search for leftovers, which would find nothing wrong in an empty list.
    EXPECT_TRUE(texts.contains(QStringLiteral("Esc closes the shade"))) << texts.join(u'|').toStdString();
    for (const QString& text : texts)
        EXPECT_EQ(macLeftovers(text), QStringList()) << text.toStdString();
}

// Once chosen, a control takes the wheel as usual.
TEST_F(PreferencesViewTest, TheWheelChangesASliderTheUserHasChosen)
{
    PreferencesView& view = open();
    host->resize(PreferencesWindowController::defaultSize);
    QCoreApplication::processEvents();
    QAbstractSlider* slider = nullptr;
    // Takes the first slider on tab 0 that is guarded, visible and enabled; the `!slider` test
    // keeps later ones from replacing it.
    for (QAbstractSlider* candidate : view.tabContent(0)->findChildren<QAbstractSlider*>()) {
        if (ScrollWheelGuard::takesValueFromWheel(*candidate) && candidate->isVisible() && candidate->isEnabled()
            && !slider)
            slider = candidate;
    }
    ASSERT_NE(slider, nullptr);
    reveal(*slider);
    host->activateWindow();
    // A widget has the keyboard focus only while its window is active, so setFocus alone would not
    // make hasFocus() true.
    ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
    slider->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(slider->hasFocus());
    // Made after the focus change, so only writes caused by the wheel are counted.
    const QSignalSpy writes(prefs.get(), &AppPreferences::changed);
    const int from = slider->value();
    wheelOver(*slider, 1);
    if (slider->value() == from)
        wheelOver(*slider, -1); // it stood at the end the first notch points to
    EXPECT_NE(slider->value(), from);
    // At least one and not exactly one, since a notch may move the slider by several steps.
    EXPECT_GE(writes.count(), 1) << "the setting follows the slider";
}

} // namespace
