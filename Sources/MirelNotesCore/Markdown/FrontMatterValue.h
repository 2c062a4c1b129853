#pragma once

#include <QDateTime>
#include <QList>
#include <QSharedDataPointer>
#include <QString>

#include <optional>
#include <variant>

class FrontMatterValue;

// The dictionary of a front matter, and the payload of a `dict` value.
//
// Keys compare as characters do, so a composed and a decomposed spelling of one
// key ("é" as one code point, or "e" and a combining accent) are the same key:
// entries are filed under the key's composed (NFC) form. The spelling inserted
// first is kept, and it is what the writer writes; a later insert under another
// spelling replaces the value only. Iteration runs in ascending order of the
// composed keys' Unicode scalar values, which is also the order written.
class FrontMatter {
public:
    struct Entry;
    // The filing key: the composed form, ordered by scalar value (QString's own
    // order compares UTF-16 units and puts U+10000 and above before U+E000).
    struct Key {
        QString composed;
        friend bool operator<(const Key& a, const Key& b);
    };
    // One array in key order: an index holds thousands of dictionaries of a
    // few keys each, and a tree would spend a node on every one of them.
    using Entries = QList<Entry>;

    FrontMatter();
    FrontMatter(const FrontMatter&);
    FrontMatter(FrontMatter&&) noexcept;
    FrontMatter& operator=(const FrontMatter&);
    FrontMatter& operator=(FrontMatter&&) noexcept;
    ~FrontMatter();

    bool isEmpty() const;
    qsizetype size() const;
    bool contains(const QString& key) const;
    std::optional<FrontMatterValue> value(const QString& key) const;
    // The spellings, in iteration order.
    QList<QString> keys() const;

    void insert(const QString& key, const FrontMatterValue& value);
    // The dictionary the entries make when inserted in their order, built in
    // one sort: inserting one by one moves the keys filed after each, which
    // costs the square of their number for a block of thousands of keys.
    static FrontMatter fromEntries(Entries entries);
    bool remove(const QString& key);
    // Frees the room inserts leave, for a dictionary held long.
    void squeeze();

    Entries::const_iterator begin() const;
    Entries::const_iterator end() const;

    // Same key set (by characters) and equal values under each key.
    friend bool operator==(const FrontMatter& a, const FrontMatter& b);
    // As ==, but a NaN matches a NaN and zeros keep their sign: what a written
    // and re-read dictionary must give back.
    bool isSame(const FrontMatter& other) const;

    // The composed form under which a key is filed.
    static QString composedKey(const QString& key);

private:
    struct Data;
    const Entries& entries() const;
    // Where the key is filed, or would be.
    Entries::const_iterator position(const Key& filed) const;
    bool holds(Entries::const_iterator at, const Key& filed) const;

    // One pointer, none while empty: an index holds a dictionary in each of
    // tens of thousands of records, most of them one shared dictionary.
    QSharedDataPointer<Data> m_data;
};

// One metadata value of a front matter.
class FrontMatterValue {
public:
    // The cases in their documented order; three names carry a "_" because the
    // plain words are C++ keywords.
    enum class Kind { string, int_, double_, bool_, date, array, dict, null };
    using Array = QList<FrontMatterValue>;

    FrontMatterValue(); // null
    static FrontMatterValue fromString(const QString& text);
    static FrontMatterValue fromInt(qint64 number);
    static FrontMatterValue fromDouble(double number);
    static FrontMatterValue fromBool(bool flag);
    static FrontMatterValue fromDate(const QDateTime& instant);
    static FrontMatterValue fromArray(const Array& elements);
    static FrontMatterValue fromDict(const FrontMatter& dictionary);

    Kind kind() const;
    std::optional<QString> stringValue() const;
    std::optional<qint64> intValue() const;
    // The number of a double, or an int converted to a double.
    std::optional<double> doubleValue() const;
    std::optional<bool> boolValue() const;
    std::optional<QDateTime> dateValue() const;
    std::optional<Array> arrayValue() const;
    std::optional<FrontMatter> dictValue() const;
    bool isNull() const;

    // The display text: strings as they are, numbers as the writer writes them,
    // dates as UTC "yyyy-MM-ddTHH:mm:ssZ", containers in brackets and braces,
    // null as the empty text.
    QString asString() const;

    // Same case and equal payloads: an int never equals a double, a NaN equals
    // nothing, dates compare as instants, strings as characters.
    friend bool operator==(const FrontMatterValue& a, const FrontMatterValue& b);
    // As ==, but a NaN matches a NaN and zeros keep their sign.
    bool isSame(const FrontMatterValue& other) const;

    // The text of a double, shared by asString and the writer: the shortest
    // digits that read back as the same number; plain notation with at least
    // one digit after a "." for 1e-4 <= |x| < 1e16 (and zero), else a mantissa
    // with a "." and a signed exponent ("1.0e+16", "2.5e-7"); the infinities
    // and NaN as ".inf", "-.inf" and ".nan".
    static QString doubleText(double number);

private:
    using Payload = std::variant<QString, qint64, double, bool, QDateTime, Array, FrontMatter, std::monostate>;
    explicit FrontMatterValue(Payload payload);
    bool matches(const FrontMatterValue& other, bool sameNaN) const;

    Payload m_payload;
};

struct FrontMatter::Entry {
    QString key; // the first spelling inserted
    FrontMatterValue value;
};
