/*
 * Checks a key binding as a value: when it counts as disabled, which key events it matches under
 * the editor and the preview rule, and how it goes to JSON and back. The matching and JSON tests
 * are tables whose rows pass through one loop, and each row's name or JSON text is printed on
 * failure. Reading goes through read(), whose result holds a value on success and an error text
 * otherwise.
 */
#include "MirelNotesCore/Settings/KeyBinding.h"

#include <QJsonDocument>
#include <QList>
#include <gtest/gtest.h>

#include <limits>

namespace {

// Modifier bits that tell the two matching rules apart: the editor rule ignores them on an event,
// the preview rule does not.
constexpr quint64 functionKey = 0x800000;
constexpr quint64 numericPad = 0x200000;

// Text that does not parse, or has no object at its root, becomes an empty object here, so a typo
// in a row shows up as a missing key rather than as a syntax error.
RecordJsonResult<KeyBinding> read(const char* json)
{
    return KeyBinding::fromJson(QJsonDocument::fromJson(QByteArray(json)).object());
}

TEST(KeyBinding, DisabledMeansNoKeyOrSwitchedOff)
{
    EXPECT_EQ(KeyBinding::disabled, (KeyBinding{-1, 0, false}));
    EXPECT_TRUE(KeyBinding::disabled.isDisabled());
    // Either condition alone is enough: a valid key that is switched off, or a negative key code
    // that is switched on.
    EXPECT_TRUE((KeyBinding{11, KeyBinding::command, false}).isDisabled());
    EXPECT_TRUE((KeyBinding{-1, KeyBinding::command, true}).isDisabled());
    EXPECT_TRUE((KeyBinding{std::numeric_limits<qint64>::min(), 0, true}).isDisabled());
    // Key code 0 is a real key, so the limit lies below zero and not at it.
    EXPECT_FALSE((KeyBinding{0, 0, true}).isDisabled());
    EXPECT_NE((KeyBinding{11, KeyBinding::command, true}), (KeyBinding{11, KeyBinding::command, false}));
}

TEST(KeyBinding, EditorAndPreviewRulesMatchEvents)
{
    const KeyBinding rawMode{14, KeyBinding::control, true}; // Control-E
    const KeyBinding bare{14, 0, true};
    struct Case {
        const char* what;
        KeyBinding binding;
        qint64 eventKeyCode;
        quint64 eventFlags;
        bool editor;
        bool preview;
    };
    // Both rules drop device-dependent bits such as 0x1234 and bits above 32, and both refuse an
    // extra or missing modifier. With Control plus caps lock the editor rule still matches and the
    // preview rule does not. A key code matches only from 0 to 65535, even when binding and event
    // agree, as the 65536 row shows. The "all flags" row has equal flags on both sides and still
    // fails, which it would not if both sides were masked alike.
    const QList<Case> cases{
        {"exact", rawMode, 14, KeyBinding::control, true, true},
        {"caps lock", rawMode, 14, KeyBinding::control | KeyBinding::capsLock, true, false},
        {"function key", rawMode, 14, KeyBinding::control | functionKey, true, false},
        {"numeric pad", rawMode, 14, KeyBinding::control | numericPad, true, false},
        {"device-dependent bits", rawMode, 14, KeyBinding::control | 0x1234, true, true},
        {"bits above 32", rawMode, 14, KeyBinding::control | (quint64(1) << 40), true, true},
        {"extra modifier", rawMode, 14, KeyBinding::control | KeyBinding::shift, false, false},
        {"missing modifier", rawMode, 14, 0, false, false},
        {"other key", rawMode, 15, KeyBinding::control, false, false},
        {"switched off", {14, KeyBinding::control, false}, 14, KeyBinding::control, false, false},
        {"no key", {-1, 0, true}, -1, 0, false, false},
        {"key code 0", {0, 0, true}, 0, 0, true, true},
        {"largest key code", {65535, 0, true}, 65535, 0, true, true},
        {"key code too large", {65536, 0, true}, 65536, 0, false, false},
        {"huge key code", {std::numeric_limits<qint64>::max(), 0, true}, std::numeric_limits<qint64>::max(), 0,
         false, false},
        {"negative key code", {-5, 0, true}, -5, 0, false, false},
        {"bare key, caps lock", bare, 14, KeyBinding::capsLock, true, false},
        {"all flags", {14, ~quint64(0), true}, 14, ~quint64(0), false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.binding.matchesEditorKey(c.eventKeyCode, c.eventFlags), c.editor) << c.what;
        EXPECT_EQ(c.binding.matchesPreviewKey(c.eventKeyCode, c.eventFlags), c.preview) << c.what;
    }
}

TEST(KeyBinding, JsonReadsEnabledWhenTheFlagIsAbsent)
{
    struct Case {
        const char* json;
        KeyBinding expected;
    };
    // An absent or null isEnabled reads as true, and unknown keys such as label are ignored. The
    // modifier value 9223372036854775807 would turn into 9223372036854775808 if it passed through
    // a double. 18446744073709549568 is 2^64 - 2048, the largest double below 2^64, so it covers
    // values beyond the signed range.
    const QList<Case> cases{
        {R"({"keyCode":11,"modifiers":1048576})", {11, KeyBinding::command, true}},
        {R"({"keyCode":11,"modifiers":1048576,"isEnabled":null})", {11, KeyBinding::command, true}},
        {R"({"keyCode":11,"modifiers":1048576,"isEnabled":false,"label":"x"})", {11, KeyBinding::command, false}},
        {R"({"keyCode":-1,"modifiers":0,"isEnabled":true})", {-1, 0, true}},
        {R"({"keyCode":-9223372036854775808,"modifiers":9223372036854775807})",
         {std::numeric_limits<qint64>::min(), quint64(std::numeric_limits<qint64>::max()), true}},
        {R"({"keyCode":14,"modifiers":18446744073709549568})", {14, 18446744073709549568ULL, true}},
    };
    for (const Case& c : cases) {
        const RecordJsonResult<KeyBinding> result = read(c.json);
        // Stops the test before the empty optional is dereferenced below.
        ASSERT_TRUE(result.value.has_value()) << c.json << ' ' << result.error.toStdString();
        EXPECT_EQ(*result.value, c.expected) << c.json;
        // What was read must survive writing and reading again, also in the rows that left
        // isEnabled out.
        const RecordJsonResult<KeyBinding> back = KeyBinding::fromJson(result.value->toJson());
        ASSERT_TRUE(back.value.has_value()) << back.error.toStdString();
        EXPECT_EQ(*back.value, c.expected) << c.json;
    }
    // The object keeps its keys sorted, so the compact text is stable; 0x120000 is written as
    // decimal 1179648.
    EXPECT_EQ(QJsonDocument(KeyBinding{40, 0x120000, false}.toJson()).toJson(QJsonDocument::Compact),
              QByteArray(R"({"isEnabled":false,"keyCode":40,"modifiers":1179648})"));
}

TEST(KeyBinding, UnreadableBindingsSayWhy)
{
    struct Case {
        const char* json;
        const char* errorKey;
    };
    // The rows cover a missing key, null, a wrong type, a fraction and numbers out of range: -1 is
    // below zero and 1e20 is above 2^64, about 1.8e19. The number 1 is not taken as a boolean.
    // Null is an error for keyCode, although it is allowed for isEnabled.
    const QList<Case> cases{
        {R"({"modifiers":0})", "\"keyCode\""},
        {R"({"keyCode":null,"modifiers":0})", "\"keyCode\""},
        {R"({"keyCode":11})", "\"modifiers\""},
        {R"({"keyCode":"11","modifiers":0})", "\"keyCode\""},
        {R"({"keyCode":11.5,"modifiers":0})", "\"keyCode\""},
        {R"({"keyCode":1e300,"modifiers":0})", "\"keyCode\""},
        {R"({"keyCode":11,"modifiers":-1})", "\"modifiers\""},
        {R"({"keyCode":11,"modifiers":1e20})", "\"modifiers\""},
        {R"({"keyCode":11,"modifiers":[1]})", "\"modifiers\""},
        {R"({"keyCode":11,"modifiers":0,"isEnabled":1})", "\"isEnabled\""},
    };
    for (const Case& c : cases) {
        const RecordJsonResult<KeyBinding> result = read(c.json);
        EXPECT_FALSE(result.value.has_value()) << c.json;
        // Pins just the quoted key at the start of the message; the wording after it may change.
        EXPECT_TRUE(result.error.startsWith(QLatin1String(c.errorKey))) << result.error.toStdString();
    }
}

} // namespace
