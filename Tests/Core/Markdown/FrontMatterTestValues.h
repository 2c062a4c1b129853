#pragma once

// Short builders for front-matter values in the tests' tables.
#include "MirelNotesCore/Markdown/FrontMatterValue.h"

#include <initializer_list>
#include <utility>

namespace FrontMatterTest {

inline FrontMatterValue str(const char* text) { return FrontMatterValue::fromString(QString::fromUtf8(text)); }
inline FrontMatterValue integer(qint64 n) { return FrontMatterValue::fromInt(n); }
inline FrontMatterValue real(double x) { return FrontMatterValue::fromDouble(x); }
inline FrontMatterValue flag(bool b) { return FrontMatterValue::fromBool(b); }
inline FrontMatterValue array(const FrontMatterValue::Array& elements) { return FrontMatterValue::fromArray(elements); }

using Entries = std::initializer_list<std::pair<const char*, FrontMatterValue>>;

inline FrontMatter dict(Entries entries)
{
    FrontMatter result;
    for (const auto& [key, value] : entries)
        result.insert(QString::fromUtf8(key), value);
    return result;
}

inline FrontMatterValue map(Entries entries) { return FrontMatterValue::fromDict(dict(entries)); }

} // namespace FrontMatterTest
