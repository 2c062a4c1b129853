/*
 * Compares texts in stages, the first difference deciding: a collator that ignores case, one that
 * respects it, then the code points of the composed texts. tieBroken does this on the texts and
 * compareKeys on keys prepared beforehand; both must keep the same stages, or sorting by key would
 * differ from comparing directly. The substring and equality tests use no collator, so they need
 * no instance and do not depend on the locale's order.
 */
#include "TextCollation.h"

#include "MirelNotesCore/Markdown/TextCase.h"

#include <QLocale>

#include <algorithm>

namespace {

// Under the C or POSIX locale Qt's collator neither orders digit runs by value
// nor equates composed and decomposed accents (measured on Qt 6.4 with ICU):
// English rules stand in for it.
QLocale collationLocale()
{
    const QLocale system = QLocale::system();
    return system.language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates) : system;
}

std::weak_ordering ordering(int compared)
{
    return compared < 0 ? std::weak_ordering::less
                        : compared > 0 ? std::weak_ordering::greater : std::weak_ordering::equivalent;
}

// Code point order, which UTF-16 order is not for the characters past U+FFFF.
std::weak_ordering codePointOrder(const QString& a, const QString& b)
{
    // In UTF-16 a character past U+FFFF starts with a surrogate, 0xD83D for U+1F600, and would
    // sort before U+FF5E; as code points it sorts after.
    const QList<uint> left = a.toUcs4();
    const QList<uint> right = b.toUcs4();
    return std::lexicographical_compare_three_way(left.begin(), left.end(), right.begin(), right.end());
}

} // namespace

TextCollation::TextCollation()
    : m_collator(collationLocale())
    , m_caseSensitive(collationLocale())
    , m_plain(collationLocale())
{
    // Digit runs compare by value, so "note 9" comes before "note 10". m_plain is left without
    // this mode.
    m_collator.setNumericMode(true);
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
    m_caseSensitive.setNumericMode(true);
    m_caseSensitive.setCaseSensitivity(Qt::CaseSensitive);
    m_plain.setCaseSensitivity(Qt::CaseInsensitive);
}

std::weak_ordering TextCollation::localizedStandardCompare(const QString& a, const QString& b) const
{
    return tieBroken(m_collator, a, b);
}

TextCollation::StandardKey TextCollation::standardKey(const QString& text) const
{
    // The text is kept for the last stage, which no sort key covers.
    return {m_collator.sortKey(text), m_caseSensitive.sortKey(text), text};
}

std::weak_ordering TextCollation::compareKeys(const StandardKey& a, const StandardKey& b)
{
    if (a.text == b.text)
        return std::weak_ordering::equivalent;
    if (const int primary = a.primary.compare(b.primary); primary != 0)
        return ordering(primary);
    if (const int cased = a.cased.compare(b.cased); cased != 0)
        return ordering(cased);
    return codePointOrder(a.text.normalized(QString::NormalizationForm_C), b.text.normalized(QString::NormalizationForm_C));
}

std::weak_ordering TextCollation::localizedCaseInsensitiveCompare(const QString& a, const QString& b) const
{
    return tieBroken(m_plain, a, b);
}

// For "a1" and "a01" both collators report a tie, and the code points put "a01" first.
std::weak_ordering TextCollation::tieBroken(const QCollator& primaryOrder, const QString& a, const QString& b) const
{
    if (a == b)
        return std::weak_ordering::equivalent;
    if (const int primary = primaryOrder.compare(a, b); primary != 0)
        return ordering(primary);
    if (const int cased = m_caseSensitive.compare(a, b); cased != 0)
        return ordering(cased);
    return codePointOrder(a.normalized(QString::NormalizationForm_C), b.normalized(QString::NormalizationForm_C));
}

bool TextCollation::localizedCaseInsensitiveContains(const QString& text, const QString& needle)
{
    if (needle.isEmpty())
        return false;
    // The folded needle is tested again because an empty one would be found in every text.
    const QString foldedNeedle = TextCase::folded(needle);
    return !foldedNeedle.isEmpty() && TextCase::folded(text).contains(foldedNeedle);
}

bool TextCollation::canonicallyEqual(const QString& a, const QString& b)
{
    return a == b || a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}
