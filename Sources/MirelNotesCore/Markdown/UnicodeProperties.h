#pragma once

// Two Unicode character properties that Qt does not expose, from tables
// generated out of the Unicode data files (cmake/generate-unicode-properties.py).
// QChar::isLetter misses Other_Alphabetic (the circled letters from U+24B6,
// many vowel signs) and QChar::isNumber misses the ideographs that carry a
// numeric value (U+4E00 and others).
namespace UnicodeProperties {

// The derived Alphabetic property: letters, letter numbers and Other_Alphabetic.
bool isAlphabetic(char32_t codePoint);
// A Numeric_Type of Decimal, Digit or Numeric.
bool hasNumericType(char32_t codePoint);

} // namespace UnicodeProperties
