#pragma once

#include <QCollator>
#include <QString>

#include <compare>

// How queries compare and search texts: the order file names sort in (case
// and width ignored, digit runs by value, the user's locale) and a
// case-insensitive substring test, both treating canonically equivalent texts
// (composed and decomposed accents) as equal.
//
// A collator is costly to build and cannot be shared between threads: make
// one TextCollation per call and use it on that call's thread.
class TextCollation {
public:
    TextCollation();

    // The localized standard order with a forced tie-break, so that only
    // canonically equivalent texts compare equivalent: texts that differ only
    // in case or leading zeros still get a fixed order (the same case-sensitive
    // collation, then the composed texts' code points).
    std::weak_ordering localizedStandardCompare(const QString& a, const QString& b) const;
    // A text's place in the localized standard order, worked out once:
    // comparing two keys (compareKeys) orders their texts exactly as
    // localizedStandardCompare does, at a fraction of its cost, for a sort
    // that compares each text many times.
    struct StandardKey {
        QCollatorSortKey primary;
        QCollatorSortKey cased;
        QString text;
    };
    StandardKey standardKey(const QString& text) const;
    static std::weak_ordering compareKeys(const StandardKey& a, const StandardKey& b);

    // The localized order with case ignored and digits compared one by one
    // ("10" before "9"), with the same forced tie-break.
    std::weak_ordering localizedCaseInsensitiveCompare(const QString& a, const QString& b) const;

    // Whether `text` holds `needle` ignoring case: both lower-cased (full
    // mappings) and composed first. An empty needle is never held.
    static bool localizedCaseInsensitiveContains(const QString& text, const QString& needle);

    // Equal as characters: the same text once both are composed.
    static bool canonicallyEqual(const QString& a, const QString& b);

private:
    std::weak_ordering tieBroken(const QCollator& primary, const QString& a, const QString& b) const;

    QCollator m_collator;
    QCollator m_caseSensitive;
    QCollator m_plain; // case ignored, digits one by one
};
