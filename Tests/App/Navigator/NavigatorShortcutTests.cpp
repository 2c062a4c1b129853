/*
 * Checks how a stored key binding, made of a key code, modifier bits and an enabled flag, becomes
 * a Qt shortcut. usChar maps the code to a US character, and forBinding combines that with the
 * modifiers into a key sequence and the text shown in menus. A binding that is disabled or whose
 * key has no character gives no shortcut at all.
 */
#include "MirelNotes/Navigator/NavigatorShortcut.h"

#include <gtest/gtest.h>

namespace {

TEST(NavigatorShortcut, UsCharOfEveryTableKey)
{
    // The codes do not follow the characters: 22 is '6' and 23 is '5', so the digits cannot be
    // worked out from a starting code.
    const struct {
        qint64 code;
        char character;
    } table[] = {
        {0, 'a'},  {1, 's'},  {2, 'd'},  {3, 'f'},  {4, 'h'},   {5, 'g'},  {6, 'z'},  {7, 'x'},  {8, 'c'},  {9, 'v'},
        {11, 'b'}, {12, 'q'}, {13, 'w'}, {14, 'e'}, {15, 'r'},  {16, 'y'}, {17, 't'}, {18, '1'}, {19, '2'}, {20, '3'},
        {21, '4'}, {22, '6'}, {23, '5'}, {24, '='}, {25, '9'},  {26, '7'}, {27, '-'}, {28, '8'}, {29, '0'}, {30, ']'},
        {31, 'o'}, {32, 'u'}, {33, '['}, {34, 'i'}, {35, 'p'},  {37, 'l'}, {38, 'j'}, {39, '\''}, {40, 'k'}, {41, ';'},
        {42, '\\'}, {43, ','}, {44, '/'}, {45, 'n'}, {46, 'm'}, {47, '.'},
    };
    // Codes 0 to 47 are 48 values; without 10 and 36 that leaves 46, so a row lost from the table
    // is noticed.
    EXPECT_EQ(std::size(table), 46u);
    for (const auto& entry : table)
        EXPECT_EQ(NavigatorShortcut::usChar(entry.code), QChar::fromLatin1(entry.character)) << entry.code;
}

TEST(NavigatorShortcut, CodesOutsideTheTableHaveNoCharacter)
{
    // Takes in both edges of the table, -1 and 48, and the two gaps inside it, 10 and 36.
    for (const qint64 code : {-1, 10, 36, 48, 49, 50, 53, 65, 82, 123, 126, 1000})
        EXPECT_FALSE(NavigatorShortcut::usChar(code)) << code;
}

TEST(NavigatorShortcut, BindingToShortcut)
{
    const quint64 command = KeyBinding::command;
    const quint64 shift = KeyBinding::shift;
    const quint64 option = KeyBinding::option;
    const quint64 control = KeyBinding::control;
    // Command becomes Ctrl, Option becomes Alt and Control becomes Meta, while Shift stays. Other
    // bits are dropped without rejecting the binding, so caps lock with H is plain H.
    const struct {
        const char* what;
        KeyBinding binding;
        std::optional<QKeySequence> expected;
    } cases[] = {
        {"R with Command and Shift", {15, command | shift, true}, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R)},
        {"every modifier", {8, command | option | control | shift, true},
         QKeySequence(Qt::CTRL | Qt::ALT | Qt::META | Qt::SHIFT | Qt::Key_C)},
        {"the bare key", {35, 0, true}, QKeySequence(Qt::Key_P)},
        {"caps lock alone gives the bare key", {4, KeyBinding::capsLock, true}, QKeySequence(Qt::Key_H)},
        {"stray low and function bits drop", {43, command | 0x800000 | 0x100, true},
         QKeySequence(Qt::CTRL | Qt::Key_Comma)},
        {"punctuation", {42, option, true}, QKeySequence(Qt::ALT | Qt::Key_Backslash)},
        {"disabled", {15, command, false}, std::nullopt},
        {"negative code", {-1, command, true}, std::nullopt},
        {"Return", {36, command, true}, std::nullopt},
        {"Escape", {53, 0, true}, std::nullopt},
        {"left arrow", {123, command, true}, std::nullopt},
        {"down arrow", {125, 0, true}, std::nullopt},
        {"unknown code", {400, command, true}, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto shortcut = NavigatorShortcut::forBinding(c.binding);
        // Both sides have to agree on whether there is a shortcut before either is dereferenced.
        ASSERT_EQ(shortcut.has_value(), c.expected.has_value()) << c.what;
        if (shortcut) {
            EXPECT_EQ(shortcut->sequence, *c.expected) << c.what;
        }
    }
}

// The menu's key text uses the one Linux form; bits beyond the four are not shown.
TEST(NavigatorShortcut, KeyTextInTheLinuxForm)
{
    const auto shortcut =
        NavigatorShortcut::forBinding({15, KeyBinding::command | KeyBinding::shift | KeyBinding::capsLock, true});
    ASSERT_TRUE(shortcut);
    // The key's own name comes from the keyboard layout, which a test server may lack.
    EXPECT_TRUE(shortcut->text.startsWith(QStringLiteral("Ctrl+Shift+"))) << shortcut->text.toStdString();
    // "Ctrl+Shift+" has 11 characters, so a longer text proves that some key name follows,
    // whatever it is.
    EXPECT_GT(shortcut->text.size(), 11);
    // Caps lock must leave no trace in the text, so the same binding without it reads alike.
    EXPECT_EQ(shortcut->text,
              NavigatorShortcut::forBinding({15, KeyBinding::command | KeyBinding::shift, true})->text);
}

} // namespace
