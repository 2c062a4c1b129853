// Drives a StyleStore with operations decoded from the input (writes with
// ranges in and out of the text, removals, replacements) and checks it after
// each against a naive model holding one attribute set per character.
#include "MirelNotesCore/Rendering/StyleStore.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// chars[i] belongs to text[i], so both must keep the same length through every change.
struct Naive {
    QString text;
    std::vector<TextAttributes> chars;
};

[[noreturn]] void fail(const char* what, qsizetype at)
{
    std::fprintf(stderr, "%s at %lld\n", what, static_cast<long long>(at));
    std::abort();
}

// The low four bits choose which attributes are set, and remainders of the same byte give their
// values. Code 7 sets font size 7 % 5 + 8 = 10, white 0.5 and checkbox 1, but no inline code mark;
// code 0 gives an empty set.
TextAttributes attributesFor(std::uint8_t code)
{
    TextAttributes attrs;
    if (code & 1)
        attrs.set(AttributeKey::font, FontSpec{QStringLiteral("F"), double(code % 5 + 8)});
    if (code & 2)
        attrs.set(AttributeKey::foreground, PaletteColor::white(double(code % 3) / 2, 1));
    if (code & 4)
        attrs.set(AttributeKey::checkbox, int(code % 3));
    if (code & 8)
        attrs.set(AttributeKey::inlineCodeBg, AttributeMarker{});
    return attrs;
}

// Asks at every character, so a run reported wrongly from its middle is caught as well as one
// wrong at its start.
void check(const StyleStore& store, const Naive& naive)
{
    if (store.text() != naive.text)
        fail("text differs", 0);
    for (qsizetype i = 0; i < naive.text.size(); ++i) {
        TextRange run;
        if (!(store.attributes(i, &run) == naive.chars[size_t(i)]))
            fail("attributes differ", i);
        if (run.start < 0 || run.start > i || run.end <= i || run.end > naive.text.size())
            fail("run does not hold its character", i);
        // A run that begins at i while the character before has equal attributes means one stretch
        // was left split in two.
        if (run.start == i && i > 0 && naive.chars[size_t(i)] == naive.chars[size_t(i - 1)])
            fail("equal neighbours not merged", i);
    }
}

// Reads four bytes: operation, start, length and attributes. Start and length are shifted by 2, so
// both can be negative. Bytes 1, 5, 4, 2 give a = 3 and b = 5, adding a foreground to characters 3
// and 4.
void apply(StyleStore& store, Naive& naive, const std::uint8_t* op)
{
    const qsizetype len = naive.text.size();
    const qsizetype a = qsizetype(op[1]) - 2;
    const qsizetype b = a + qsizetype(op[2]) - 2;
    const TextAttributes attrs = attributesFor(op[3]);
    // The three attribute operations need at least one character within the text; any other range
    // must be refused.
    const bool writable = a >= 0 && b - a >= 1 && b <= len;
    switch (op[0] % 4) {
    case 0:
        if (store.setAttributes({a, b}, attrs) != writable)
            fail("set guard", a);
        // When the range is refused the loop does not run, so the model stays as it was and check
        // then proves the store did too.
        for (qsizetype i = a; writable && i < b; ++i)
            naive.chars[size_t(i)] = attrs;
        break;
    case 1:
        if (store.addAttributes({a, b}, attrs) != writable)
            fail("add guard", a);
        for (qsizetype i = a; writable && i < b; ++i)
            naive.chars[size_t(i)].merge(attrs);
        break;
    case 2:
        if (store.removeAttribute({a, b}, AttributeKey(op[3] % attributeKeyCount)) != writable)
            fail("remove guard", a);
        for (qsizetype i = a; writable && i < b; ++i)
            naive.chars[size_t(i)].remove(AttributeKey(op[3] % attributeKeyCount));
        break;
    default: {
        // Zero to three copies of one letter, so a replacement can also be a plain removal. Byte 6
        // gives "aa".
        const QString inserted(qsizetype(op[3] % 4), QChar(u'a' + op[3] % 3));
        // Unlike the attribute operations, an empty range is valid here: it inserts at a.
        const bool valid = a >= 0 && b >= a && b <= len;
        if (store.replace({a, b}, inserted, attrs) != valid)
            fail("replace guard", a);
        if (valid) {
            naive.text.replace(a, b - a, inserted);
            // b counts in the old text, so the erase has to come before the insert.
            naive.chars.erase(naive.chars.begin() + a, naive.chars.begin() + b);
            naive.chars.insert(naive.chars.begin() + a, size_t(inserted.size()), attrs);
        }
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    Naive naive{QString(qsizetype(data[0] % 64), u'x'), {}};
    // The first byte sets both the length, 0 to 63, and the attributes that store and model start
    // with.
    naive.chars.assign(size_t(naive.text.size()), attributesFor(data[0]));
    StyleStore store(naive.text, attributesFor(data[0]));
    // Leftover bytes short of a full operation are ignored, and at most 400 operations run, which
    // bounds the time of one input.
    for (std::size_t at = 1; at + 4 <= size && at < 4 * 400; at += 4) {
        apply(store, naive, data + at);
        check(store, naive);
    }
    return 0;
}
