/*
 * Checks how keyboard shortcuts are looked up, stored and reset. The preferences keep overrides by
 * action name in one JSON object, and looking up an action without an override gives its default.
 * Entries with unknown names, and entries that cannot be read, must survive a later assignment to
 * another action. The tests inspect both the preferences object and the stored JSON, often through
 * a second object built over the same store.
 */
#include "AppPreferencesFixture.h"

#include "MirelNotesCore/Settings/EditorShortcuts.h"

#include <QSignalSpy>

using AppPreferencesShortcutsTest = AppPreferencesFixture;

TEST_F(AppPreferencesShortcutsTest, LookupFallsBackToTheDefault)
{
    const auto preferences = make();
    for (EditorAction action : editorActionCases())
        EXPECT_EQ(preferences->binding(action), EditorShortcuts::defaults().value(action)) << rawValue(action).toStdString();
}

TEST_F(AppPreferencesShortcutsTest, SetBindingStoresWhatItIsGiven)
{
    const KeyBinding disabledBold{11, 0x100000, false};
    {
        const auto preferences = make();
        QSignalSpy spy(preferences.get(), &AppPreferences::editorShortcutsChanged);
        // A disabled binding is stored like any other and must not be mistaken for a missing
        // override, which would bring the default back.
        preferences->setBinding(disabledBold, EditorAction::bold);
        EXPECT_EQ(spy.count(), 1);
        EXPECT_EQ(preferences->binding(EditorAction::bold), disabledBold);
        EXPECT_TRUE(preferences->binding(EditorAction::bold).isDisabled());
        // A binding equal to the default is stored as an override too.
        preferences->setBinding(EditorShortcuts::defaults().value(EditorAction::italic), EditorAction::italic);
    }
    const auto reloaded = make();
    EXPECT_EQ(reloaded->binding(EditorAction::bold), disabledBold);
    // Bold and italic: the second is present although it equals the default, so a later change of
    // defaults would not affect it.
    EXPECT_EQ(reloaded->editorShortcuts().size(), 2);
    EXPECT_EQ(store->object(QStringLiteral("editorShortcuts")).typeId(), QMetaType::QByteArray);
}

TEST_F(AppPreferencesShortcutsTest, MissingEnabledFlagLoadsAsEnabled)
{
    // The modifiers 1179648 are 0x120000 in hexadecimal, the value expected below.
    setJson(QStringLiteral("editorShortcuts"), R"({"bold":{"keyCode":40,"modifiers":1179648}})");
    EXPECT_EQ(make()->binding(EditorAction::bold), (KeyBinding{40, 0x120000, true}));
}

TEST_F(AppPreferencesShortcutsTest, ForeignMembersAreKeptAndSavedAgain)
{
    setJson(QStringLiteral("editorShortcuts"),
            R"({"futureAction":{"keyCode":1,"modifiers":0},"bold":{"keyCode":40,"modifiers":1048576}})");
    const auto preferences = make();
    // An entry with a readable binding is kept under its name even though no known action matches
    // it.
    EXPECT_TRUE(preferences->editorShortcuts().contains(QStringLiteral("futureAction")));
    preferences->setBinding(KeyBinding{2, 0x100000, true}, EditorAction::italic);
    const QJsonObject stored = storedJson(QStringLiteral("editorShortcuts")).object();
    EXPECT_EQ(stored.keys(), (QStringList{"bold", "futureAction", "italic"}));
    EXPECT_EQ(stored.value(u"futureAction").toObject().value(u"keyCode").toInt(), 1);
}

TEST_F(AppPreferencesShortcutsTest, UnreadableEntryCostsOnlyItselfAndIsWrittenBack)
{
    // The italic entry lacks its modifiers and the strike entry has text as key code; only bold
    // can be loaded.
    setJson(QStringLiteral("editorShortcuts"),
            R"({"italic":{"keyCode":34},"bold":{"keyCode":40,"modifiers":1048576},"strike":{"keyCode":"x","modifiers":0}})");
    const auto preferences = make();
    EXPECT_EQ(preferences->binding(EditorAction::bold), (KeyBinding{40, 0x100000, true}));
    EXPECT_EQ(preferences->binding(EditorAction::italic), EditorShortcuts::defaults().value(EditorAction::italic));

    preferences->setBinding(KeyBinding{3, 0x100000, true}, EditorAction::italic);
    const QJsonObject stored = storedJson(QStringLiteral("editorShortcuts")).object();
    // Strike was not assigned, so its unreadable entry goes back as it was, while the new binding
    // replaces the unreadable italic one.
    EXPECT_EQ(stored.value(u"strike").toObject().value(u"keyCode").toString(), u"x");
    EXPECT_EQ(stored.value(u"italic").toObject().value(u"keyCode").toInt(), 3);
    EXPECT_TRUE(store->object(QStringLiteral("editorShortcuts.unreadable")).isValid());
}

TEST_F(AppPreferencesShortcutsTest, ResetStoresAnEmptyObject)
{
    setJson(QStringLiteral("editorShortcuts"), R"({"bold":{"keyCode":40,"modifiers":1048576},"odd":{"keyCode":1}})");
    const auto preferences = make();
    // Read before the reset, because the reset overwrites the key.
    const QVariant before = store->object(QStringLiteral("editorShortcuts"));
    preferences->resetEditorShortcuts();
    // The key is kept with an empty object instead of being removed.
    EXPECT_EQ(store->object(QStringLiteral("editorShortcuts")), QVariant(QByteArray("{}")));
    // The entry that could not be read is not lost with the reset.
    EXPECT_EQ(store->object(QStringLiteral("editorShortcuts.unreadable")), before);
    EXPECT_TRUE(preferences->editorShortcuts().isEmpty());
    EXPECT_EQ(preferences->binding(EditorAction::bold), EditorShortcuts::defaults().value(EditorAction::bold));
    EXPECT_TRUE(make()->editorShortcuts().isEmpty());
}
