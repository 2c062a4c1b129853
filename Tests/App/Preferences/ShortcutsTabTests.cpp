/*
 * Exercises the Shortcuts tab inside the complete preferences view, from a user's click to the
 * stored setting and back to what the row shows. Clicks go through the host window and chords
 * through the recorder's pop-up; results are read from the widgets, from the store and from a
 * second preferences object. One log collects hot-key writes, announcements and state reads, so
 * tests can compare their order. Opening the view again replaces its widgets, so row references
 * taken earlier must not be used after that.
 */
#include "MirelNotes/Preferences/ShortcutsTab.h"

#include "PreferencesControlsFixture.h"
#include "PreferencesStores.h"

#include "MirelNotes/Platform/KeyNames.h"
#include "MirelNotes/Preferences/EditorShortcutRecorder.h"
#include "MirelNotes/Preferences/EditorShortcutRow.h"
#include "MirelNotes/Preferences/GlobalShortcutRow.h"
#include "MirelNotes/Preferences/PreferencesSection.h"
#include "MirelNotes/Preferences/PreferencesView.h"
#include "MirelNotes/Preferences/SettingRadioGroup.h"
#include "MirelNotes/Preferences/ShortcutCapturePopover.h"
#include "MirelNotes/Ui/ToggleSwitch.h"
#include "MirelNotes/Preferences/WidgetOpacity.h"
#include "MirelNotes/Ui/AppState.h"
#include "MirelNotes/Ui/NotificationCenter.h"
#include "MirelNotes/Ui/Notifications.h"
#include "MirelNotes/Renderer/ImageLoader.h"
#include "MirelNotesCore/History/NoteHistoryStore.h"
#include "MirelNotesCore/Settings/EditorShortcuts.h"
#include "MirelNotesCore/Settings/SettingsJson.h"
#include "Support/App/RecordingRevealer.h"
#include "Support/Settle.h"
#include "Support/TestEnvironment.h"

#include <QHash>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <optional>

namespace {

using ShortcutsTabState = GlobalHotKeys::State;

// A tag, not a tab index: it goes to selectTab() and tabContent(), while the index is asked from
// the tab widget itself.
constexpr int shortcutsTag = 2;

// The three hot-key rows as the tab shows them, top to bottom.
struct ShortcutsTabHotKeyCase {
    const char* title;
    // The ids are 1, 2 and 4, which is why rowOf() has to translate them before they can index a
    // row.
    int id;
    QString notification;
    // Getters are kept as member pointers so that a test can apply them to any preferences object,
    // such as one built afresh to read the stored values.
    qint64 (AppPreferences::*keyCode)() const;
    quint64 (AppPreferences::*modifiers)() const;
};

// The order matters: the test of the defaults pairs entry i with the i-th global row.
const ShortcutsTabHotKeyCase shortcutsTabHotKeyCases[] = {
    {"Toggle shade", GlobalHotKeys::toggleShadeId, Notifications::globalHotkeyChanged,
     &AppPreferences::toggleShadeKeyCode, &AppPreferences::toggleShadeModifiers},
    {"New floating note", GlobalHotKeys::stickyNoteId, Notifications::stickyNoteHotkeyChanged,
     &AppPreferences::stickyNoteKeyCode, &AppPreferences::stickyNoteModifiers},
    {"Navigator", GlobalHotKeys::navigatorId, Notifications::navigatorHotkeyChanged,
     &AppPreferences::navigatorKeyCode, &AppPreferences::navigatorModifiers},
};

// Ignores the enabled flag, because a row that is switched off still shows its chord.
QString shortcutsTabShownForm(const KeyBinding& binding)
{
    return shortcutDisplayString(binding.keyCode, binding.modifiers);
}

// The preferences window's content over real preferences, opened on the
// Shortcuts tab, with a hot-key state reader the test sets and a log of the
// hot-key writes, the three announcements and the state reads, in order.
class ShortcutsTabTest : public PreferencesControlsTest {
protected:
    void SetUp() override
    {
        PreferencesControlsTest::SetUp();
        for (const ShortcutsTabHotKeyCase& hotKey : shortcutsTabHotKeyCases) {
            // Registered once per test and not in open(), so opening the view again does not log
            // an announcement twice. The handler looks up the tab when it runs and so finds the
            // rows of the current view.
            NotificationCenter::defaultCenter().addObserver(
                hotKey.notification, &observer, [this, hotKey](const QVariantMap& info, QObject* sender) {
                    log << QStringLiteral("posted ") + hotKey.notification;
                    EXPECT_TRUE(info.isEmpty());
                    EXPECT_EQ(sender, nullptr);
                    // Sampled at the moment of the announcement, since the pop-up has closed by
                    // the time record() returns.
                    capturingWhenPosted = tab().globalRows().at(rowOf(hotKey.id))->recorder().isCapturing();
                });
        }
        open();
    }

    // Builds the window's content afresh inside the dark window, as every
    // opening of the window does.
    void open()
    {
        // On the first call the pointer is null and the delete does nothing. Later it also drops
        // the log connections made with the old view as their context, which would otherwise
        // record each write twice.
        delete view;
        view = new PreferencesView({*prefs, appState, imageLoader, history, revealer.revealer, *standardDefaults,
                                    stores.revisions, stores.plugins,
                                    [this](int id) {
                                        // Logs every question about a hot key's state. An id the
                                        // test has not put into states counts as registered, the
                                        // case in which a row shows no note.
                                        log << QStringLiteral("state %1").arg(id);
                                        return states.value(id, ShortcutsTabState::registered);
                                    }},
                                   host.get());
        host->layout()->addWidget(view);
        host->resize(1000, 640);
        host->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
        view->selectTab(shortcutsTag);
        MirelTest::settle();
        // The writes are watched and the log cleared last, because building the rows already asks
        // for states. A test thus starts with an empty log.
        watchHotKeyWrites();
        log.clear();
    }

    void watchHotKeyWrites()
    {
        // Builds one logging slot per label. The numbers in the labels are the hot-key ids, so a
        // test can form the expected text from an id, as in "key code 4" for the navigator.
        const auto note = [this](const QString& what) { return [this, what] { log << what; }; };
        QObject::connect(prefs.get(), &AppPreferences::toggleShadeKeyCodeChanged, view, note("key code 1"));
        QObject::connect(prefs.get(), &AppPreferences::toggleShadeModifiersChanged, view, note("modifiers 1"));
        QObject::connect(prefs.get(), &AppPreferences::stickyNoteKeyCodeChanged, view, note("key code 2"));
        QObject::connect(prefs.get(), &AppPreferences::stickyNoteModifiersChanged, view, note("modifiers 2"));
        QObject::connect(prefs.get(), &AppPreferences::navigatorKeyCodeChanged, view, note("key code 4"));
        QObject::connect(prefs.get(), &AppPreferences::navigatorModifiersChanged, view, note("modifiers 4"));
    }

    // Looked up on each call, so it still gives the right tab after open() has replaced the view.
    ShortcutsTab& tab() const { return *qobject_cast<ShortcutsTab*>(view->tabContent(shortcutsTag)); }
    // Ids 1 and 2 give rows 0 and 1; the navigator's id 4 would give 3, so it is mapped to row 2
    // by name.
    static int rowOf(int id) { return id == GlobalHotKeys::navigatorId ? 2 : id - 1; }
    // Uses the action's integer value as the row number, which holds as long as the rows stand in
    // the order of the enum.
    EditorShortcutRow& row(EditorAction action) const { return *tab().editorRows().at(int(action)); }

    // A click where the user clicks: through the window, so that a widget that
    // lets clicks through is passed over as it is for the user.
    // At its centre unless told where.
    void click(QWidget& widget, std::optional<QPoint> at = std::nullopt) const
    {
        // The page has to be scrolled first, since a click outside its visible part would miss the
        // widget. Events are processed before the position is mapped so that it is taken after the
        // scroll.
        auto* page = qobject_cast<QScrollArea*>(view->tabs().currentWidget());
        page->ensureWidgetVisible(&widget);
        QCoreApplication::processEvents();
        QTest::mouseClick(host->windowHandle(), Qt::LeftButton, {},
                          widget.mapTo(host.get(), at.value_or(widget.rect().center())));
    }

    // Opens a recorder's pop-up with a click and presses the keys in it.
    void record(ShortcutRecorderButton& recorder, Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        click(recorder);
        // A QPointer, because the accepted chord closes the pop-up and the deferred deletes below
        // may destroy it.
        QPointer<ShortcutCapturePopover> popover = recorder.popover();
        ASSERT_TRUE(popover && QTest::qWaitForWindowExposed(popover));
        MirelTest::settle();
        QTest::keyClick(popover->windowHandle(), key, modifiers);
        MirelTest::settle({.deferredDeletes = true});
        // The pop-up stays open on a key it does not accept, so callers must pass a chord that can
        // be recorded, one with a modifier for an ordinary key.
        EXPECT_FALSE(recorder.isCapturing());
    }

    // The stored key bindings, read as the next start of the application reads them.
    DecodedSetting<DecodedShortcuts> storedShortcuts() const
    {
        const QString key = QStringLiteral("editorShortcuts");
        return SettingsJson::decodeShortcuts(store->object(key), key);
    }

    // Compares memory with storage in two ways: the stored overrides must equal those held by
    // prefs, and a fresh preferences object must resolve every action to the same binding. The
    // second check also covers actions without an override, which fall back to their defaults.
    void expectStoredBindingsMatch() const
    {
        const DecodedSetting<DecodedShortcuts> stored = storedShortcuts();
        EXPECT_FALSE(stored.incomplete);
        EXPECT_EQ(stored.value.overrides, prefs->editorShortcuts());
        const std::unique_ptr<AppPreferences> reread = make();
        for (const EditorAction action : editorActionCases())
            EXPECT_EQ(reread->binding(action), prefs->binding(action)) << rawValue(action).toStdString();
    }

    AppState appState;
    ImageLoader imageLoader;
    NoteHistoryStore history{UserDefaults::suite(MirelTest::settings(),
                                                 QStringLiteral("shortcuts.tab.history")).defaults};
    const std::shared_ptr<UserDefaults> standardDefaults = UserDefaults::standard(MirelTest::settings());
    RecordingRevealer revealer;
    PreferencesStores stores;
    // Hot-key id to the state the reader reports. A change here reaches a row when it next asks,
    // after a recording or when the view is opened.
    QHash<int, ShortcutsTabState> states;
    QObject observer;
    // The host is the parent; the QPointer turns null when the view is deleted, so open() can
    // delete it without a check.
    QPointer<PreferencesView> view;
    QStringList log;
    bool capturingWhenPosted = false;
};

TEST_F(ShortcutsTabTest, WithNothingStoredEveryRowShowsItsDefaultInItsSection)
{
    ASSERT_EQ(view->selectedTag(), shortcutsTag);
    EXPECT_EQ(view->tabs().tabText(view->tabs().currentIndex()), QStringLiteral("Shortcuts"));

    ASSERT_EQ(tab().editorRows().size(), qsizetype(editorActionCount));
    for (qsizetype i = 0; i < tab().editorRows().size(); ++i) {
        const EditorShortcutRow& shown = *tab().editorRows().at(i);
        const EditorAction action = editorActionCases()[size_t(i)];
        SCOPED_TRACE(rawValue(action).toStdString());
        EXPECT_EQ(shown.action(), action);
        EXPECT_EQ(shown.title().text(), displayName(action));
        EXPECT_EQ(shown.recorder().text(), shortcutsTabShownForm(EditorShortcuts::defaults().value(action)));
        EXPECT_EQ(shown.recorder().width(), 130);
        EXPECT_TRUE(shown.toggle().isChecked());
        EXPECT_DOUBLE_EQ(widgetOpacity(shown.recorder()), 1.0);
    }
    // Spelled out by hand, so that a wrong entry in defaults() is caught; the loop above compares
    // the rows with that same table and would agree with it.
    EXPECT_EQ(row(EditorAction::bold).recorder().text(), shortcutDisplayString(11, KeyBinding::command));
    EXPECT_EQ(row(EditorAction::nextTabGroup).recorder().text(), QStringLiteral("Alt+Tab"));
    EXPECT_EQ(row(EditorAction::navigatorShowInFinder).title().text(), QStringLiteral("Show in File Manager"));

    // Each run of rows sits in its own section, under its header.
    const std::vector<std::pair<QString, int>> expectedSections{
        {"Formatting", 9}, {"Editor", 6}, {"Navigation", 6}, {"Zoom", 3}, {"Headings", 5}, {"Navigator", 3}};
    std::vector<std::pair<QString, int>> sections;
    const PreferencesSection* current = nullptr;
    for (const EditorShortcutRow* shown : tab().editorRows()) {
        // Two steps up: a row's parent is a container inside the section, and the section is the
        // parent of that container.
        const auto* section = qobject_cast<const PreferencesSection*>(shown->parentWidget()->parentWidget());
        ASSERT_NE(section, nullptr);
        // A new entry starts whenever the section differs from the previous row's. Rows of one
        // section that were not next to each other would give it two entries and fail the
        // comparison.
        if (section != current) {
            // The search is limited to direct children, because the rows deeper down have title
            // labels of their own.
            const auto* header = section->findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
            sections.emplace_back(header ? header->text() : QString(), 0);
            current = section;
        }
        ++sections.back().second;
    }
    EXPECT_EQ(sections, expectedSections);

    const quint64 ctrlAlt = KeyBinding::option | KeyBinding::command;
    const QStringList hotKeyTexts{"Ctrl+Alt+Super+↓", shortcutDisplayString(16, ctrlAlt),
                                  shortcutDisplayString(31, ctrlAlt)};
    ASSERT_EQ(tab().globalRows().size(), 3);
    for (int i = 0; i < 3; ++i) {
        const GlobalShortcutRow& shown = *tab().globalRows().at(i);
        EXPECT_EQ(shown.title().text(), QString::fromLatin1(shortcutsTabHotKeyCases[i].title));
        EXPECT_EQ(shown.recorder().text(), hotKeyTexts.at(i));
        EXPECT_EQ(shown.recorder().width(), 160);
        // isHidden() tells whether the note itself was hidden, regardless of whether its page is
        // on screen.
        EXPECT_TRUE(shown.note().isHidden()) << "registered: no note";
    }
    EXPECT_FALSE(tab().restoreDefaults().isHidden());
    EXPECT_EQ(tab().restoreDefaults().text(), QStringLiteral("Restore Default Shortcuts"));

    host->grab().save(MirelTest::screenshotPath(QStringLiteral("shortcuts-tab-defaults")));
}

TEST_F(ShortcutsTabTest, RecordingAHotKeyWritesBothSettingsThenAnnouncesOnlyThatKeyBeforeThePopUpCloses)
{
    for (const ShortcutsTabHotKeyCase& hotKey : shortcutsTabHotKeyCases) {
        SCOPED_TRACE(hotKey.title);
        // Cleared for each key, so the exact comparison below also shows that the other two hot
        // keys were neither written nor announced.
        log.clear();
        capturingWhenPosted = false;
        GlobalShortcutRow& shown = *tab().globalRows().at(rowOf(hotKey.id));
        record(shown.recorder(), Qt::Key_F5, Qt::ControlModifier | Qt::ShiftModifier);

        const QString id = QString::number(hotKey.id);
        // Listeners must find both new values in place when the announcement arrives, and the
        // state is asked afterwards so that a listener can first act on the new chord. For the
        // navigator the log reads key code 4, modifiers 4, posted, state 4.
        EXPECT_EQ(log, (QStringList{"key code " + id, "modifiers " + id, "posted " + hotKey.notification,
                                    "state " + id}))
            << log.join(u'|').toStdString();
        EXPECT_TRUE(capturingWhenPosted) << "announced while the pop-up is still open";
        const std::unique_ptr<AppPreferences> reread = make();
        // 96 is the key code of F5; Ctrl and Shift are stored as command and shift.
        EXPECT_EQ(((*reread).*hotKey.keyCode)(), 96);
        EXPECT_EQ(((*reread).*hotKey.modifiers)(), KeyBinding::command | KeyBinding::shift);
        EXPECT_EQ(shown.recorder().text(), QStringLiteral("Ctrl+Shift+F5"));
    }
    // Checks that the setting is absent, which is stricter than finding it empty: a recorded hot
    // key must not create the editor's setting.
    EXPECT_EQ(storedShortcuts().absent, true) << "no editor binding was written";
}

TEST_F(ShortcutsTabTest, AHotKeyTheSystemDidNotTakeShowsWhyUntilItIsRegistered)
{
    const int id = GlobalHotKeys::navigatorId;
    GlobalShortcutRow& shown = *tab().globalRows().at(rowOf(id));
    // Collects the texts as a set, so two states with the same wording would leave fewer than four
    // entries.
    QSet<QString> notes;
    for (const ShortcutsTabState state : {ShortcutsTabState::unregistered, ShortcutsTabState::unknownKey,
                                          ShortcutsTabState::inUse, ShortcutsTabState::unavailable}) {
        SCOPED_TRACE(int(state));
        // Set before the recording, because the row asks for the state in the course of it. The
        // chord is the same in each pass, so the state alone accounts for the different notes.
        states[id] = state;
        record(shown.recorder(), Qt::Key_O, Qt::ControlModifier | Qt::AltModifier);
        EXPECT_FALSE(shown.note().isHidden());
        EXPECT_EQ(shown.note().text(), GlobalShortcutRow::stateNote(state));
        EXPECT_FALSE(shown.note().text().isEmpty());
        notes.insert(shown.note().text());
        EXPECT_TRUE(tab().globalRows().at(0)->note().isHidden()) << "the other rows are not affected";
    }
    EXPECT_EQ(notes.size(), 4) << "each state says something of its own";
    // The loop ended with the unavailable state, so this is its wording.
    EXPECT_EQ(shown.note().text(),
              QStringLiteral("Global shortcuts need an X11 session and a keyboard with these modifiers"));

    states[id] = ShortcutsTabState::registered;
    record(shown.recorder(), Qt::Key_O, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_TRUE(shown.note().isHidden());

    // A state the window finds when it opens shows at once.
    states[GlobalHotKeys::stickyNoteId] = ShortcutsTabState::inUse;
    // Opening replaces the rows, so the reference named shown is no longer valid and the checks
    // below fetch the row again.
    open();
    EXPECT_FALSE(tab().globalRows().at(1)->note().isHidden());
    EXPECT_EQ(tab().globalRows().at(1)->note().text(), QStringLiteral("In use by another program or shortcut"));
    host->grab().save(MirelTest::screenshotPath(QStringLiteral("shortcuts-tab-hot-key-in-use")));
}

TEST_F(ShortcutsTabTest, TheSwitchStoresTheWholeBindingAndDimsARecorderThatStillShowsItsChord)
{
    EditorShortcutRow& bold = row(EditorAction::bold);
    const KeyBinding original = prefs->binding(EditorAction::bold);
    const QString chord = bold.recorder().text();

    click(bold.toggle());
    EXPECT_EQ(make()->binding(EditorAction::bold), (KeyBinding{original.keyCode, original.modifiers, false}));
    const QJsonObject member =
        storedJson(QStringLiteral("editorShortcuts")).object().value(QStringLiteral("bold")).toObject();
    // The comparison is exact, so an extra or missing member fails. The modifiers are cast because
    // QJsonValue has no constructor for an unsigned 64-bit number.
    EXPECT_EQ(member, (QJsonObject{{"keyCode", original.keyCode},
                                   {"modifiers", qint64(original.modifiers)},
                                   {"isEnabled", false}}))
        << "the whole binding, also where it equals the default";
    expectStoredBindingsMatch();
    EXPECT_FALSE(bold.toggle().isChecked());
    EXPECT_EQ(bold.recorder().text(), chord);
    EXPECT_DOUBLE_EQ(widgetOpacity(bold.recorder()), EditorShortcutRow::disabledOpacity);
    EXPECT_TRUE(bold.recorder().isEnabled()) << "dimmed, not greyed";
    // Without this the dimmed recorder could still be reached with the Tab key, even though it
    // ignores the mouse.
    EXPECT_EQ(bold.recorder().focusPolicy(), Qt::NoFocus);
    click(bold.recorder());
    // Gives a pop-up opened by mistake time to appear before the check that there is none.
    MirelTest::settle();
    EXPECT_FALSE(bold.recorder().isCapturing()) << "a dimmed recorder takes no clicks";
    host->grab().save(MirelTest::screenshotPath(QStringLiteral("shortcuts-tab-bold-off")));

    click(bold.toggle());
    // Equality with the original includes the enabled flag, so switching off and on again must
    // bring back the whole binding.
    EXPECT_EQ(make()->binding(EditorAction::bold), original);
    EXPECT_TRUE(bold.toggle().isChecked());
    EXPECT_EQ(bold.recorder().text(), chord);
    EXPECT_DOUBLE_EQ(widgetOpacity(bold.recorder()), 1.0);
    EXPECT_NE(bold.recorder().focusPolicy(), Qt::NoFocus);
    expectStoredBindingsMatch();
    click(bold.recorder());
    EXPECT_TRUE(bold.recorder().isCapturing()) << "clicks reach it again";
    // Closes the pop-up by Escape, which records nothing, so the test does not end with a capture
    // still open.
    QTest::keyClick(bold.recorder().popover()->windowHandle(), Qt::Key_Escape);
    MirelTest::settle({.deferredDeletes = true});
    EXPECT_TRUE(log.filter(QStringLiteral("posted")).isEmpty()) << "editor bindings announce nothing";
}

TEST_F(ShortcutsTabTest, RecordingKeepsTheRowOnAndTheSameChordIsAcceptedInTwoRows)
{
    const KeyBinding bold = prefs->binding(EditorAction::bold);
    EditorShortcutRow& italic = row(EditorAction::italic);
    record(italic.recorder(), Qt::Key_B, Qt::ControlModifier);

    // Ctrl+B is already taken by bold. The recording stores it for italic as well, with bold's key
    // code, and does not resolve the clash.
    EXPECT_EQ(make()->binding(EditorAction::italic), (KeyBinding{bold.keyCode, KeyBinding::command, true}));
    EXPECT_EQ(make()->binding(EditorAction::bold), bold) << "the first row keeps it too";
    EXPECT_EQ(italic.recorder().text(), row(EditorAction::bold).recorder().text());
    EXPECT_TRUE(italic.toggle().isChecked());
    expectStoredBindingsMatch();

    record(italic.recorder(), Qt::Key_Up, Qt::MetaModifier | Qt::AltModifier);
    // 126 is the up arrow. The Meta modifier is stored as control and shown as Super, while Alt is
    // stored as option, hence "Alt+Super+↑".
    EXPECT_EQ(make()->binding(EditorAction::italic), (KeyBinding{126, KeyBinding::control | KeyBinding::option, true}));
    EXPECT_EQ(italic.recorder().text(), QStringLiteral("Alt+Super+↑"));
    expectStoredBindingsMatch();
}

TEST_F(ShortcutsTabTest, RestoringDefaultsForgetsTheBindingsAndLeavesHotKeysAndTheCtrlDigitChoice)
{
    prefs->setBinding(KeyBinding{0, KeyBinding::command, false}, EditorAction::bold);
    prefs->setBinding(KeyBinding{122, KeyBinding::shift, true}, EditorAction::zoomIn);
    // These three settings differ from their defaults on purpose: if restoring touched them too,
    // the checks on the reread object would fail.
    prefs->setToggleShadeKeyCode(122);
    prefs->setToggleShadeModifiers(KeyBinding::control);
    prefs->setCmd19Target(Cmd19Target::tabs);
    // Makes sure the row has followed the change, so that finding the switch on after the restore
    // proves something.
    ASSERT_FALSE(row(EditorAction::bold).toggle().isChecked());
    // Drops the entries that the two hot-key writes above have just made; the log must stay empty
    // from here on.
    log.clear();

    click(tab().restoreDefaults());
    // Restoring stores an empty object. With no overrides left, each action falls back to its
    // built-in binding.
    EXPECT_EQ(store->object(QStringLiteral("editorShortcuts")).toByteArray(), QByteArray("{}"));
    EXPECT_TRUE(prefs->editorShortcuts().isEmpty());
    for (const EditorShortcutRow* shown : tab().editorRows()) {
        SCOPED_TRACE(rawValue(shown->action()).toStdString());
        EXPECT_TRUE(shown->toggle().isChecked());
        EXPECT_EQ(shown->recorder().text(), shortcutsTabShownForm(EditorShortcuts::defaults().value(shown->action())));
        EXPECT_DOUBLE_EQ(widgetOpacity(shown->recorder()), 1.0);
    }
    const std::unique_ptr<AppPreferences> reread = make();
    EXPECT_EQ(reread->toggleShadeKeyCode(), 122);
    EXPECT_EQ(reread->toggleShadeModifiers(), KeyBinding::control);
    EXPECT_EQ(reread->cmd19Target(), Cmd19Target::tabs);
    // The hot key set above is still shown: control appears as Super and code 122 as F1.
    EXPECT_EQ(tab().globalRows().at(0)->recorder().text(), QStringLiteral("Super+F1"));
    EXPECT_TRUE(log.isEmpty()) << "no hot key written or announced: " << log.join(u'|').toStdString();
    expectStoredBindingsMatch();
    host->grab().save(MirelTest::screenshotPath(QStringLiteral("shortcuts-tab-restored")));
}

TEST_F(ShortcutsTabTest, TheCtrlDigitChoiceStoresItsRawValue)
{
    SettingRadioGroup& choice = tab().cmd19Choice();
    ASSERT_EQ(choice.count(), 2);
    EXPECT_EQ(choice.button(0).text(), QStringLiteral("Workspaces"));
    EXPECT_EQ(choice.button(1).text(), QStringLiteral("Tabs"));
    EXPECT_EQ(choice.accessibleName(), QStringLiteral("Ctrl+1–9 switches"));
    const auto* section = qobject_cast<const PreferencesSection*>(choice.parentWidget()->parentWidget());
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(section->findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly)->text(), QStringLiteral("Ctrl+1–9"));
    EXPECT_TRUE(choice.button(0).isChecked());

    // The first button is checked at the start, so the order 1, 0, 1 makes every click a real
    // change. The label "Workspaces" is stored as "tabGroups".
    const std::vector<std::pair<int, const char*>> choices{{1, "tabs"}, {0, "tabGroups"}, {1, "tabs"}};
    for (const auto& [index, raw] : choices) {
        SCOPED_TRACE(raw);
        // On the round mark: a radio button spans the row, and only its mark
        // and its text take clicks.
        click(choice.button(index), QPoint(8, choice.button(index).height() / 2));
        EXPECT_EQ(store->object(QStringLiteral("cmd19Target")).toString(), QString::fromLatin1(raw));
        EXPECT_TRUE(choice.button(index).isChecked());
        // With exactly two buttons, as asserted above, 1 - index is the other one.
        EXPECT_FALSE(choice.button(1 - index).isChecked());
    }
}

TEST_F(ShortcutsTabTest, AChangeMadeElsewhereRedrawsTheAffectedRow)
{
    prefs->setBinding(KeyBinding{122, KeyBinding::command | KeyBinding::option, true}, EditorAction::heading3);
    EXPECT_EQ(row(EditorAction::heading3).recorder().text(), QStringLiteral("Ctrl+Alt+F1"));
    // Differs from the binding before it in the flag alone, so the row has to redraw the switch
    // and the opacity while the chord stays.
    prefs->setBinding(KeyBinding{122, KeyBinding::command | KeyBinding::option, false}, EditorAction::heading3);
    EXPECT_FALSE(row(EditorAction::heading3).toggle().isChecked());
    EXPECT_DOUBLE_EQ(widgetOpacity(row(EditorAction::heading3).recorder()), EditorShortcutRow::disabledOpacity);
    EXPECT_EQ(row(EditorAction::heading3).recorder().text(), QStringLiteral("Ctrl+Alt+F1"));

    // Written straight to the preferences and not recorded: the title follows the two change
    // signals, but no announcement is made.
    prefs->setNavigatorKeyCode(125);
    prefs->setNavigatorModifiers(KeyBinding::shift);
    EXPECT_EQ(tab().globalRows().at(2)->recorder().text(), QStringLiteral("Shift+↓"));
    prefs->setCmd19Target(Cmd19Target::tabs);
    EXPECT_TRUE(tab().cmd19Choice().button(1).isChecked());
    EXPECT_TRUE(log.filter(QStringLiteral("posted")).isEmpty()) << "only a recording announces a hot key";
}

// Stored bindings the tab never writes itself are shown as they are, and a
// write from one row keeps every other member, named actions or not.
TEST_F(ShortcutsTabTest, OddStoredBindingsShowAsTheyAreAndSurviveAWriteFromAnotherRow)
{
    setJson(QStringLiteral("editorShortcuts"),
            R"({"bold":{"keyCode":-1,"modifiers":1048576,"isEnabled":true},)"
            R"("italic":{"keyCode":99999999,"modifiers":1048576},)"
            R"("highlight":{"keyCode":122,"modifiers":4294967295,"isEnabled":false},)"
            R"("notAnAction":{"keyCode":4,"modifiers":131072,"isEnabled":true}})");
    // The order counts: the JSON is stored first, then read by new preferences, and open() builds
    // a view on them, since the existing view was made for the previous object.
    prefs = make();
    open();
    EXPECT_EQ(row(EditorAction::bold).recorder().text(), QStringLiteral("—"));
    EXPECT_EQ(row(EditorAction::italic).recorder().text(), shortcutDisplayString(99999999, KeyBinding::command));
    EXPECT_TRUE(row(EditorAction::italic).toggle().isChecked()) << "a missing flag reads as on";
    // 4294967295 has all 32 low bits set, yet the title names just the four known modifiers and
    // leaves out the other bits.
    EXPECT_EQ(row(EditorAction::highlight).recorder().text(), QStringLiteral("Ctrl+Alt+Shift+Super+F1"));
    EXPECT_FALSE(row(EditorAction::highlight).toggle().isChecked());

    // Switches highlight on, which writes the setting with all its members. The checks below make
    // sure that this changes nothing but the one flag.
    click(row(EditorAction::highlight).toggle());
    const DecodedSetting<DecodedShortcuts> stored = storedShortcuts();
    EXPECT_FALSE(stored.incomplete);
    // The modifiers come back unmasked, with the bits that the title leaves out still set.
    EXPECT_EQ(stored.value.overrides.value(QStringLiteral("highlight")), (KeyBinding{122, 4294967295, true}));
    EXPECT_EQ(stored.value.overrides.value(QStringLiteral("notAnAction")), (KeyBinding{4, KeyBinding::shift, true}));
    EXPECT_EQ(stored.value.overrides.value(QStringLiteral("bold")), (KeyBinding{-1, KeyBinding::command, true}));
    // Italic was stored without a flag and decodes as enabled, both before and after the write.
    EXPECT_EQ(stored.value.overrides.value(QStringLiteral("italic")),
              (KeyBinding{99999999, KeyBinding::command, true}));
    // The four members from the JSON and no more: none was dropped, and no defaults were added for
    // other actions.
    EXPECT_EQ(stored.value.overrides.size(), 4);
    expectStoredBindingsMatch();
}

} // namespace
