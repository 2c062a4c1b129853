/*
 * Stores values of many types in a test settings suite and checks what the setting kinds make of
 * them. The kinds return different C++ types, so small adapters turn their results into one
 * variant and flag pair, which lets a single table drive them all. Each row names its adapter, the
 * stored value, the expected reading and the expected verdict. A second test goes the other way,
 * from typed value to stored form and back.
 */
#include "MirelNotesCore/Settings/SettingKinds.h"
#include "Support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QVariantList>

#include <functional>
#include <map>
#include <utility>

namespace {

// A kind's reading as a plain variant (none as an invalid one) and its verdict.
using Reading = std::pair<QVariant, bool>;
using Reader = std::function<Reading(const UserDefaults&, const QString&)>;

// Kind is named by the caller and T is normally deduced from the fallback. The integer kinds name
// T as well, because a plain 125 would deduce int and ask for SettingRead<int>.
template <typename Kind, typename T>
Reader reader(T fallback)
{
    // The fallback is captured by copy, since the adapter lives on in the static map after this
    // function has returned.
    return [fallback](const UserDefaults& store, const QString& key) {
        const SettingRead<T> read = Kind::read(store, key, fallback);
        return Reading{QVariant::fromValue(read.value), read.unusable};
    };
}

const std::map<std::string, Reader>& readers()
{
    // Built on the first call and shared by later ones, so the table loop does not rebuild the
    // adapters for each row.
    static const std::map<std::string, Reader> all{
        {"text", reader<TextKind>(QStringLiteral("fallback"))},
        {"strictFlag", reader<StrictFlagKind>(true)},
        {"plainFlag", reader<PlainFlagKind>(false)},
        {"strictInteger", reader<StrictIntegerKind, qint64>(125)},
        {"positiveInteger", reader<PositiveIntegerKind, qint64>(20)},
        {"unsigned", reader<UnsignedIntegerKind, quint64>(0x1C0000)},
        {"zeroUnsetReal", reader<ZeroUnsetRealKind>(14.0)},
        {"strictReal", reader<StrictRealKind>(32.0)},
        {"optionalText",
         [](const UserDefaults& store, const QString& key) {
             // An empty text stays a valid variant here, so the table can tell a stored "" from no
             // text at all.
             const auto read = OptionalTextKind::read(store, key, std::nullopt);
             return Reading{read.value ? QVariant(*read.value) : QVariant(), read.unusable};
         }},
        {"theme",
         [](const UserDefaults& store, const QString& key) {
             // The enum is compared through its raw value, so the table can state plain text and a
             // failure prints something readable.
             const auto read = EnumTextKind<Theme>::read(store, key, Theme::dark);
             return Reading{rawValue(read.value), read.unusable};
         }},
        {"stickyCollapseSnap",
         [](const UserDefaults& store, const QString& key) {
             const auto read = EnumTextKind<StickyCollapseSnap>::read(store, key, StickyCollapseSnap::withOption);
             return Reading{rawValue(read.value), read.unusable};
         }},
        {"awningStyle",
         [](const UserDefaults& store, const QString& key) {
             // This raw value is a number, not text: stripes is 0, which is what the rows for
             // unusable styles expect.
             const auto read = AwningStyleKind::read(store, key, AwningStyle::stripes);
             return Reading{rawValue(read.value), read.unusable};
         }},
    };
    return all;
}

struct ReadCase {
    // Must be a key of readers(); the loop looks the adapter up by this name.
    std::string kind;
    QVariant stored; // invalid: nothing stored
    QVariant expected;
    // Independent of whether the fallback was used. Text "30" read as positiveInteger gives 30 and
    // is still unusable, while a stored 0 gives the fallback 20 and is not.
    bool unusable;
};

// Makes the variant hold a qint64; a bare 3 in the table would make it hold an int.
QVariant integer(qint64 value)
{
    return QVariant::fromValue(value);
}

// Needed for values past the signed range, such as 0x8000'0000'0000'0000, which is one more than
// the largest qint64.
QVariant unsignedInteger(quint64 value)
{
    return QVariant::fromValue(value);
}

QString text(const char* value)
{
    return QString::fromUtf8(value);
}

} // namespace

TEST(SettingKinds, EachKindFollowsItsReadRule)
{
    // As a stored value this leaves the key absent; as an expected value it means the kind gave
    // nothing.
    const QVariant none;
    const QVariant data = QByteArray("{}");
    const QVariant list = QVariantList{1};
    // Several numbers sit right on a limit. 0x1p63 is 2^63, one past the largest signed 64-bit
    // value, so strictInteger falls back to 125 while unsigned accepts it; 0x1p64 is one past the
    // unsigned range and is refused there too. 2^53 + 1 is 9007199254740993, which a double would
    // round to 9007199254740992, so strictReal refuses it. For positiveInteger, 7.9 loses its
    // fraction and becomes 7.
    const std::vector<ReadCase> cases{
        // Text: any text, an empty one included; other kinds give the fallback.
        {"text", none, text("fallback"), false},
        {"text", text("Menlo"), text("Menlo"), false},
        {"text", text(""), text(""), false},
        {"text", integer(12), text("fallback"), true},
        {"text", data, text("fallback"), true},
        // Optional text: text or nothing.
        {"optionalText", none, none, false},
        {"optionalText", text(""), text(""), false},
        {"optionalText", true, none, true},
        // Strict flag: a flag, or a number exactly 0 or 1.
        {"strictFlag", none, true, false},
        {"strictFlag", false, false, false},
        {"strictFlag", integer(0), false, false},
        {"strictFlag", 1.0, true, false},
        {"strictFlag", integer(2), true, true},
        {"strictFlag", 0.5, true, true},
        {"strictFlag", text("false"), true, true},
        // Plain flag: the store's own reading; other kinds are kept aside.
        {"plainFlag", none, false, false},
        {"plainFlag", true, true, false},
        {"plainFlag", integer(3), true, false},
        {"plainFlag", text("yes"), true, true},
        {"plainFlag", list, false, true},
        // Strict integer: an exact whole number within 64 bits.
        {"strictInteger", none, integer(125), false},
        {"strictInteger", integer(-7), integer(-7), false},
        {"strictInteger", integer(5'000'000'000), integer(5'000'000'000), false},
        {"strictInteger", 40.0, integer(40), false},
        {"strictInteger", 12.5, integer(125), true},
        {"strictInteger", 0x1p63, integer(125), true},
        {"strictInteger", text("12"), integer(125), true},
        {"strictInteger", true, integer(125), true},
        // Positive integer: the store's reading; 0 or below is repaired.
        {"positiveInteger", none, integer(20), false},
        {"positiveInteger", integer(0), integer(20), false},
        {"positiveInteger", integer(-3), integer(20), false},
        {"positiveInteger", integer(35), integer(35), false},
        {"positiveInteger", 7.9, integer(7), false},
        {"positiveInteger", text("30"), integer(30), true},
        {"positiveInteger", text("wide"), integer(20), true},
        // Unsigned: an exact non-negative whole number.
        {"unsigned", none, unsignedInteger(0x1C0000), false},
        {"unsigned", integer(0x1C0100), unsignedInteger(0x1C0100), false},
        {"unsigned", integer(0), unsignedInteger(0), false},
        {"unsigned", integer(-1), unsignedInteger(0x1C0000), true},
        {"unsigned", 0x1p63, unsignedInteger(0x8000'0000'0000'0000), false},
        {"unsigned", 0x1p64, unsignedInteger(0x1C0000), true},
        {"unsigned", 3.5, unsignedInteger(0x1C0000), true},
        // Zero-unset real: exactly 0 is the default; anything else stays.
        {"zeroUnsetReal", none, 14.0, false},
        {"zeroUnsetReal", 0.0, 14.0, false},
        {"zeroUnsetReal", 0.5, 0.5, false},
        {"zeroUnsetReal", -2.0, -2.0, false},
        {"zeroUnsetReal", integer(16), 16.0, false},
        {"zeroUnsetReal", text("large"), 14.0, true},
        // Strict real: a number a double holds exactly.
        {"strictReal", none, 32.0, false},
        {"strictReal", 0.0, 0.0, false},
        {"strictReal", integer(-8), -8.0, false},
        {"strictReal", integer((qint64(1) << 53) + 1), 32.0, true},
        {"strictReal", text("1.5"), 32.0, true},
        {"strictReal", false, 32.0, true},
        // Enumeration by text: exact raw values only.
        {"theme", none, text("dark"), false},
        {"theme", text("nord"), text("nord"), false},
        {"theme", text("Nord"), text("dark"), true},
        {"theme", text(" nord"), text("dark"), true},
        {"theme", integer(3), text("dark"), true},
        {"stickyCollapseSnap", text("always"), text("always"), false},
        {"stickyCollapseSnap", text("Always"), text("withOption"), true},
        {"stickyCollapseSnap", text(""), text("withOption"), true},
        // Awning style: integers 0 to 3; any other gives stripes.
        {"awningStyle", none, 0, false},
        {"awningStyle", integer(3), 3, false},
        {"awningStyle", integer(4), 0, true},
        {"awningStyle", integer(-1), 0, true},
        {"awningStyle", text("2"), 2, true},
    };
    std::shared_ptr<UserDefaults> store = UserDefaults::suite(MirelTest::settings(),
                                                              QStringLiteral("kinds.test")).defaults;
    const QString key = QStringLiteral("setting");
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.kind + " from " + c.stored.toString().toStdString() + " ("
                     + (c.stored.isValid() ? c.stored.typeName() : "nothing") + ")");
        // The rows share one key, so without this a row that stores nothing would read the value
        // left by the row before it.
        store->remove(key);
        if (c.stored.isValid()) {
            // A value the store did not take would make the reading below meaningless, so the test
            // stops here.
            ASSERT_TRUE(store->set(key, c.stored));
        }
        // at() throws for a kind name that has no adapter, so a misspelt row fails instead of
        // being skipped.
        const auto [value, unusable] = readers().at(c.kind)(*store, key);
        EXPECT_EQ(value, c.expected);
        EXPECT_EQ(unusable, c.unusable);
    }
}

TEST(SettingKinds, StoredFormsReadBackUnchanged)
{
    std::shared_ptr<UserDefaults> store = UserDefaults::suite(MirelTest::settings(),
                                                              QStringLiteral("kinds.test")).defaults;
    const QString key = QStringLiteral("setting");
    // The last value has its top bit set and exceeds the largest qint64, so the stored form has to
    // carry the full unsigned range.
    for (const quint64 modifiers : {quint64(0), quint64(0x180000), quint64(0xFFFF'FFFF'FFFF'F000)}) {
        store->set(key, UnsignedIntegerKind::toStored(modifiers));
        // The fallback 1 is none of the three values written, so a read that fell back could not
        // pass.
        EXPECT_EQ(UnsignedIntegerKind::read(*store, key, 1).value, modifiers);
    }
    store->set(key, AwningStyleKind::toStored(AwningStyle::stripesWithPullTabAlt));
    // Looks at the stored number itself, not at a read back: a consistent renumbering of the
    // styles would survive a round trip but change the meaning of settings already saved.
    EXPECT_EQ(store->object(key), QVariant::fromValue(qint64(2)));
    store->set(key, EnumTextKind<PreviewBackend>::toStored(PreviewBackend::virtualText));
    // The fallback differs from the stored backend, so only a real read of the stored text gives
    // virtualText.
    EXPECT_EQ(EnumTextKind<PreviewBackend>::read(*store, key, PreviewBackend::visiblePart).value,
              PreviewBackend::virtualText);
    EXPECT_FALSE(OptionalTextKind::toStored(std::nullopt).isValid());
}
