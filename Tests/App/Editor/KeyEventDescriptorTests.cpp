/*
 * Checks the path a key press takes to an editor command: a QKeyEvent becomes a KeyDescriptor of
 * key code, modifier flags and characters, and the dispatcher matches that against the shortcut
 * bindings. The first test pins the descriptor by itself, the second runs real events through both
 * stages, and the third takes finished dispatches and reads their payload back out of the
 * notification map. No window or editor is needed, since every event and dispatch is built by
 * hand.
 */
#include "MirelNotes/Editor/KeyCommandUserInfo.h"
#include "MirelNotes/Editor/KeyEventDescriptor.h"
#include "MirelNotes/Ui/NotificationUserInfo.h"
#include "MirelNotesCore/Settings/EditorShortcuts.h"

#include <gtest/gtest.h>

namespace {

// The rows below expect Qt's Control as command, Alt as option and Meta as control, so
// Super+Ctrl+0 carries cmd | ctrl.
constexpr quint64 cmd = KeyBinding::command;
constexpr quint64 shift = KeyBinding::shift;
constexpr quint64 opt = KeyBinding::option;
constexpr quint64 ctrl = KeyBinding::control;

// X11 keycodes (evdev + 8) of a few keys.
constexpr quint32 xTab = 23;
constexpr quint32 xZ = 52;
// Evdev numbers B as 48, hence 48 + 8 = 56. One row pairs this scan code with Qt::Key_X and
// expects B's code 11 with the characters "x".
constexpr quint32 xB = 56;

TEST(KeyEventDescriptorTest, DescribesKeysAsTheBindingsStoreThem)
{
    // Events built without a scan code report 0, which makes the Qt key decide the code. Held with
    // Control, a letter's text is a control character such as \x02, yet the expected characters
    // are the plain letter. A key that maps to nothing gives -1 with no characters.
    const struct {
        const char* name;
        QKeyEvent event;
        KeyDescriptor expected;
    } rows[] = {
        {"no scan code: the Qt key", QKeyEvent(QEvent::KeyPress, Qt::Key_B, Qt::ControlModifier, QStringLiteral("\x02")),
         {11, cmd, QStringLiteral("b")}},
        // The key code names the position; the characters are the layout's.
        {"the scan code wins over the layout's key",
         QKeyEvent(QEvent::KeyPress, Qt::Key_X, Qt::ControlModifier, xB, 0, 0, QStringLiteral("\x18")), {11, cmd, QStringLiteral("x")}},
        {"Ctrl+Shift+Z", QKeyEvent(QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, xZ, 0, 0, QStringLiteral("\x1a")),
         {6, cmd | shift, QStringLiteral("z")}},
        {"Shift+Z types a capital, reads lower-case", QKeyEvent(QEvent::KeyPress, Qt::Key_Z, Qt::ShiftModifier, QStringLiteral("Z")),
         {6, shift, QStringLiteral("z")}},
        {"Backtab is Shift+Tab", QKeyEvent(QEvent::KeyPress, Qt::Key_Backtab, Qt::ShiftModifier), {48, shift, QString()}},
        {"Backtab without Shift reported", QKeyEvent(QEvent::KeyPress, Qt::Key_Backtab, Qt::NoModifier, xTab, 0, 0), {48, shift, QString()}},
        {"Ctrl+Alt+1", QKeyEvent(QEvent::KeyPress, Qt::Key_1, Qt::ControlModifier | Qt::AltModifier, QStringLiteral("1")),
         {18, cmd | opt, QStringLiteral("1")}},
        {"Super+Ctrl+0", QKeyEvent(QEvent::KeyPress, Qt::Key_0, Qt::ControlModifier | Qt::MetaModifier), {29, cmd | ctrl, QStringLiteral("0")}},
        {"punctuation keeps its text", QKeyEvent(QEvent::KeyPress, Qt::Key_Period, Qt::ControlModifier, QStringLiteral(".")),
         {47, cmd, QStringLiteral(".")}},
        {"an unknown key", QKeyEvent(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier), {-1, 0, QString()}},
        {"Escape has no characters", QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b")),
         {53, 0, QString()}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(KeyEventDescriptor::describe(row.event), row.expected) << row.name;
}

TEST(KeyEventDescriptorTest, DescribedEventsReachTheirCommands)
{
    // The caret is put in a table because Tab and Backtab are expected to move between cells here.
    EditorKeyContext context;
    context.binding = [](EditorAction action) { return EditorShortcuts::binding(action, {}); };
    context.caretInTable = true;
    const auto dispatch = [&](const QKeyEvent& event) {
        return EditorKeys::dispatchEditorKey(KeyEventDescriptor::describe(event), context).command;
    };
    // Redo and undo send the same key and the same text \x1a, so the Shift flag alone tells them
    // apart.
    EXPECT_EQ(dispatch(QKeyEvent(QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, QStringLiteral("\x1a"))),
              EditorKeyCommand::redo);
    EXPECT_EQ(dispatch(QKeyEvent(QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier, QStringLiteral("\x1a"))), EditorKeyCommand::undo);
    EXPECT_EQ(dispatch(QKeyEvent(QEvent::KeyPress, Qt::Key_Backtab, Qt::ShiftModifier)), EditorKeyCommand::tablePrevCell);
    EXPECT_EQ(dispatch(QKeyEvent(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"))), EditorKeyCommand::tableNextCell);
    EXPECT_EQ(dispatch(QKeyEvent(QEvent::KeyPress, Qt::Key_B, Qt::ControlModifier, QStringLiteral("\x02"))), EditorKeyCommand::bold);
}

TEST(KeyCommandUserInfoTest, PayloadsHaveTheTypesTheReadersTake)
{
    // Each payload is read through the typed readers, so a value stored under another key or in an
    // unreadable type fails here.
    EditorKeyDispatch group;
    group.command = EditorKeyCommand::switchToTabGroup;
    group.groupIndex = 2;
    EXPECT_EQ(NotificationUserInfo::intValue(keyCommandUserInfo(group), NotificationUserInfo::groupIndex), 2);

    EditorKeyDispatch tab;
    tab.command = EditorKeyCommand::switchToTabByIndex;
    tab.index = 4;
    EXPECT_EQ(NotificationUserInfo::intValue(keyCommandUserInfo(tab), NotificationUserInfo::index), 4);

    // Only the height is set: the width must still read as 0.0, and the negative sign must
    // survive.
    EditorKeyDispatch resize;
    resize.command = EditorKeyCommand::resizeShade;
    resize.deltaH = -50;
    const QVariantMap info = keyCommandUserInfo(resize);
    EXPECT_EQ(NotificationUserInfo::doubleValue(info, NotificationUserInfo::deltaW), 0.0);
    EXPECT_EQ(NotificationUserInfo::doubleValue(info, NotificationUserInfo::deltaH), -50.0);

    // A dispatch left at its defaults has nothing to carry.
    EXPECT_TRUE(keyCommandUserInfo(EditorKeyDispatch{}).isEmpty());
}

} // namespace

// GoogleTest finds this by argument-dependent lookup, so it stays outside the unnamed namespace,
// beside KeyDescriptor. The stream returns to decimal after the flags, or later numbers in the
// same message would print in hex.
void PrintTo(const KeyDescriptor& key, std::ostream* os)
{
    *os << "{" << key.keyCode << ", 0x" << std::hex << key.modifierFlags << std::dec << ", \""
        << key.characters.toStdString() << "\"}";
}
