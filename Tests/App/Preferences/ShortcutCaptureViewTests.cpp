#include "MirelNotes/Preferences/ShortcutCaptureView.h"

#include "MirelNotes/Platform/KeyCodeMap.h"
#include "Support/App/KeyLogWidget.h"
#include "Support/Settle.h"

#include "MirelNotesCore/Settings/KeyBinding.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <ostream>

#include <variant>

namespace {

constexpr quint64 shift = KeyBinding::shift;
constexpr quint64 control = KeyBinding::control;
constexpr quint64 option = KeyBinding::option;
constexpr quint64 command = KeyBinding::command;

constexpr Qt::KeyboardModifiers none = Qt::NoModifier;
constexpr Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers alt = Qt::AltModifier;
constexpr Qt::KeyboardModifiers shiftKey = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers super = Qt::MetaModifier;

// X keycodes of keys that have no macOS code: the modifier keys themselves,
// Print, Scroll Lock and Pause.
constexpr quint32 controlL = 37, shiftL = 50, altL = 64, superL = 133, altGr = 108, capsLock = 66;
constexpr quint32 print = 107, scrollLock = 78, pause = 127;
// Num Lock sits where the Mac keypad has Clear, so its position has a code.
constexpr quint32 numLock = 77;

enum class Outcome { captured, ignored, cancelled };

struct Row {
    const char* what;
    int qtKey;
    Qt::KeyboardModifiers modifiers;
    // The key's position: a macOS code from the table, or an X keycode of a
    // key outside it.
    std::variant<qint64, quint32> position;
    Outcome outcome;
    qint64 keyCode = -1;
    quint64 bits = 0;
    // Qt's key has no position of its own (a shifted or accented character):
    // without a scan code the press is ignored.
    bool onlyByPosition = false;
    bool autoRepeat = false;
};

Row captured(const char* what, int qtKey, Qt::KeyboardModifiers modifiers, qint64 keyCode, quint64 bits)
{
    return {what, qtKey, modifiers, keyCode, Outcome::captured, keyCode, bits};
}

Row ignored(const char* what, int qtKey, Qt::KeyboardModifiers modifiers, std::variant<qint64, quint32> position)
{
    return {what, qtKey, modifiers, position, Outcome::ignored};
}

Row byPositionOnly(const char* what, int qtKey, Qt::KeyboardModifiers modifiers, qint64 keyCode, quint64 bits)
{
    Row row = captured(what, qtKey, modifiers, keyCode, bits);
    row.onlyByPosition = true;
    return row;
}

const std::vector<Row>& table()
{
    static const std::vector<Row> rows = [] {
        std::vector<Row> built{
            // letters, digits, punctuation, each modifier and their combinations
            captured("Ctrl A", Qt::Key_A, ctrl, 0, command),
            captured("Alt Y", Qt::Key_Y, alt, 16, option),
            captured("Shift K", Qt::Key_K, shiftKey, 40, shift),
            captured("Super Z", Qt::Key_Z, super, 6, control),
            captured("Ctrl Shift K", Qt::Key_K, ctrl | shiftKey, 40, command | shift),
            captured("Ctrl Alt Y", Qt::Key_Y, ctrl | alt, 16, command | option),
            captured("Alt Super O", Qt::Key_O, alt | super, 31, option | control),
            captured("Shift Super Q", Qt::Key_Q, shiftKey | super, 12, shift | control),
            captured("all four M", Qt::Key_M, ctrl | alt | shiftKey | super, 46, 0x1E0000),
            captured("Ctrl 1", Qt::Key_1, ctrl, 18, command),
            captured("Alt 0", Qt::Key_0, alt, 29, option),
            captured("Ctrl comma", Qt::Key_Comma, ctrl, 43, command),
            captured("Ctrl minus", Qt::Key_Minus, ctrl, 27, command),
            captured("Super bracket", Qt::Key_BracketLeft, super, 33, control),
            captured("Ctrl slash", Qt::Key_Slash, ctrl, 44, command),
            // editing keys, arrows, function keys and the keypad
            captured("Ctrl Return", Qt::Key_Return, ctrl, 36, command),
            captured("Ctrl Tab", Qt::Key_Tab, ctrl, 48, command),
            captured("Shift Backtab", Qt::Key_Backtab, shiftKey, 48, shift),
            captured("Ctrl Shift Backtab", Qt::Key_Backtab, ctrl | shiftKey, 48, command | shift),
            captured("Super Space", Qt::Key_Space, super, 49, control),
            captured("Alt Backspace", Qt::Key_Backspace, alt, 51, option),
            captured("Ctrl forward Delete", Qt::Key_Delete, ctrl, 117, command),
            captured("shade default", Qt::Key_Down, ctrl | alt | super, 125, 0x1C0000),
            captured("Alt Left", Qt::Key_Left, alt, 123, option),
            captured("Ctrl F5", Qt::Key_F5, ctrl, 96, command),
            captured("Shift F12", Qt::Key_F12, shiftKey, 111, shift),
            captured("Ctrl keypad Enter", Qt::Key_Enter, ctrl | Qt::KeypadModifier, 76, command),
            // stray modifier bits drop
            captured("Ctrl group switch B", Qt::Key_B, ctrl | Qt::GroupSwitchModifier, 11, command),
            // characters without a position of their own
            byPositionOnly("Shift 1 types !", Qt::Key_Exclam, shiftKey, 18, shift),
            byPositionOnly("Ctrl on the French 2 key", Qt::Key_Eacute, ctrl, 19, command),
            // no modifier: ignored, the view keeps waiting
            ignored("A", Qt::Key_A, none, qint64(0)),
            ignored("Tab", Qt::Key_Tab, none, qint64(48)),
            ignored("Space", Qt::Key_Space, none, qint64(49)),
            ignored("F5", Qt::Key_F5, none, qint64(96)),
            ignored("Down", Qt::Key_Down, none, qint64(125)),
            ignored("Return", Qt::Key_Return, none, qint64(36)),
            ignored("keypad only", Qt::Key_5, Qt::KeypadModifier, qint64(87)),
            // the modifier keys themselves
            ignored("Control key", Qt::Key_Control, ctrl, controlL),
            ignored("Shift key under Ctrl", Qt::Key_Shift, ctrl | shiftKey, shiftL),
            ignored("Alt key under Ctrl", Qt::Key_Alt, ctrl | alt, altL),
            ignored("Meta key", Qt::Key_Meta, ctrl | super, superL),
            ignored("Super key", Qt::Key_Super_L, super, superL),
            ignored("AltGr key", Qt::Key_AltGr, ctrl, altGr),
            ignored("Caps Lock under Ctrl", Qt::Key_CapsLock, ctrl, capsLock),
            ignored("Num Lock under Ctrl", Qt::Key_NumLock, ctrl, numLock),
            // keys without a macOS code
            ignored("Ctrl Print", Qt::Key_Print, ctrl, print),
            ignored("Ctrl Scroll Lock", Qt::Key_ScrollLock, ctrl, scrollLock),
            ignored("Ctrl Pause", Qt::Key_Pause, ctrl, pause),
            ignored("unknown key", Qt::Key_unknown, ctrl, quint32(255)),
            ignored("no key at all", 0, ctrl, quint32(0)),
            // Escape cancels, whatever is held
            Row{"Escape", Qt::Key_Escape, none, qint64(53), Outcome::cancelled},
            Row{"Ctrl Escape", Qt::Key_Escape, ctrl, qint64(53), Outcome::cancelled},
            Row{"Ctrl Alt Shift Super Escape", Qt::Key_Escape, ctrl | alt | shiftKey | super, qint64(53),
                Outcome::cancelled},
        };
        Row repeated = captured("auto-repeated Ctrl J", Qt::Key_J, ctrl, 38, command);
        repeated.autoRepeat = true;
        built.push_back(repeated);
        return built;
    }();
    return rows;
}

quint32 scanCodeOf(const Row& row)
{
    if (const auto* x11Keycode = std::get_if<quint32>(&row.position))
        return *x11Keycode;
    const std::optional<KeyCodeEntry> entry = KeyCodeMap::entryForMacCode(std::get<qint64>(row.position));
    return entry ? entry->x11Keycode() : 0;
}

struct Capture {
    qint64 keyCode;
    quint64 bits;
    friend bool operator==(const Capture&, const Capture&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Capture& capture)
    {
        return out << capture.keyCode << " with 0x" << std::hex << capture.bits << std::dec;
    }
};

// The capture view in a window of its own, beside a line edit that Tab would
// move the focus to. The window records every key that reaches it.
class ShortcutCaptureViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&window);
        view = new ShortcutCaptureView;
        layout->addWidget(view);
        layout->addWidget(new QLineEdit);
        view->onCapture = [this](qint64 keyCode, quint64 bits) { captures.push_back({keyCode, bits}); };
        view->onCancel = [this] { ++cancels; };
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        MirelTest::settle();
        ASSERT_TRUE(view->hasFocus());
    }

    void expectOutcome(const Row& row, Outcome outcome)
    {
        if (outcome == Outcome::captured)
            EXPECT_EQ(captures, (std::vector<Capture>{{row.keyCode, row.bits}}));
        else
            EXPECT_TRUE(captures.empty());
        EXPECT_EQ(cancels, outcome == Outcome::cancelled ? 1 : 0);
        EXPECT_TRUE(window.keys.isEmpty()) << "a key reached the window";
        EXPECT_TRUE(view->hasFocus()) << "the focus moved";
        captures.clear();
        cancels = 0;
        window.keys.clear();
    }

    KeyLogWidget window;
    ShortcutCaptureView* view = nullptr;
    std::vector<Capture> captures;
    int cancels = 0;
};

// Events as the X11 plug-in makes them: the scan code is the X keycode. Every
// one of them is taken, the shortcut override included.
TEST_F(ShortcutCaptureViewTest, EachKeyByItsScanCodeIsCapturedIgnoredOrCancelled)
{
    for (const Row& row : table()) {
        SCOPED_TRACE(row.what);
        const quint32 scanCode = scanCodeOf(row);
        for (const QEvent::Type type : {QEvent::ShortcutOverride, QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent event(type, row.qtKey, row.modifiers, scanCode, 0, 0, QString(), row.autoRepeat);
            event.ignore();
            QApplication::sendEvent(view, &event);
            EXPECT_TRUE(event.isAccepted()) << type;
        }
        expectOutcome(row, row.outcome);
    }
}

// Synthesised events carry no scan code: the Qt key stands in for the
// position. They go through the window as typed keys do, past a window
// shortcut for the very same keys.
TEST_F(ShortcutCaptureViewTest, WithoutAScanCodeTheQtKeyDecidesAndNoShortcutFires)
{
    for (const Row& row : table()) {
        SCOPED_TRACE(row.what);
        QShortcut shortcut(QKeySequence(QKeyCombination(row.modifiers, Qt::Key(row.qtKey))), &window);
        QSignalSpy fired(&shortcut, &QShortcut::activated);
        QWindow* handle = window.windowHandle();
        // What QTest's key clicks use, with the auto-repeat flag they cannot set.
        qt_handleKeyEvent(handle, QEvent::KeyPress, row.qtKey, row.modifiers, QString(), row.autoRepeat);
        qt_handleKeyEvent(handle, QEvent::KeyRelease, row.qtKey, row.modifiers, QString(), row.autoRepeat);
        expectOutcome(row, row.onlyByPosition ? Outcome::ignored : row.outcome);
        EXPECT_TRUE(fired.isEmpty());
    }
}

TEST(ShortcutCaptureView, IsOnePixelAndTakesTheFocusOneTurnAfterItIsShown)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* field = new QLineEdit;
    layout->addWidget(field);
    auto* view = new ShortcutCaptureView;
    view->hide();
    layout->addWidget(view);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    field->setFocus();
    MirelTest::settle();
    ASSERT_TRUE(field->hasFocus());

    view->show();
    EXPECT_FALSE(view->hasFocus()) << "not within the show itself";
    MirelTest::settle();
    EXPECT_TRUE(view->hasFocus());
    EXPECT_EQ(view->size(), QSize(1, 1));
    EXPECT_EQ(view->focusPolicy(), Qt::StrongFocus);
}

TEST(ShortcutCaptureView, AViewGoneBeforeItsTurnAsksForNothingAndEmptyCallbacksAreSafe)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* field = new QLineEdit;
    layout->addWidget(field);
    QPointer<ShortcutCaptureView> view = new ShortcutCaptureView;
    layout->addWidget(view);
    window.show();
    delete view;
    MirelTest::settle();
    EXPECT_FALSE(view);

    ShortcutCaptureView bare;
    for (const int key : {int(Qt::Key_A), int(Qt::Key_Escape)}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::ControlModifier);
        press.ignore();
        QApplication::sendEvent(&bare, &press);
        EXPECT_TRUE(press.isAccepted());
    }
}

} // namespace
