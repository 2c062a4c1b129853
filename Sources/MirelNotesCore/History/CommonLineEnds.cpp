#include "CommonLineEnds.h"

#include <algorithm>

namespace {

qsizetype commonPrefix(QStringView one, QStringView other)
{
    const qsizetype limit = std::min(one.size(), other.size());
    const auto mismatch = std::mismatch(one.begin(), one.begin() + limit, other.begin());
    return qsizetype(mismatch.first - one.begin());
}

qsizetype commonSuffix(QStringView one, QStringView other)
{
    const qsizetype limit = std::min(one.size(), other.size());
    const auto mismatch = std::mismatch(one.rbegin(), one.rbegin() + limit, other.rbegin());
    return qsizetype(mismatch.first - one.rbegin());
}

} // namespace

// The head ends after the last line break both texts share from their start;
// the tail starts after the first line break of the characters both share at
// their end, so that each side keeps at least one line between the two.
CommonLineEnds CommonLineEnds::of(QStringView one, QStringView other)
{
    CommonLineEnds ends;
    const qsizetype prefix = commonPrefix(one, other);
    if (prefix > 0)
        ends.headChars = one.first(prefix).lastIndexOf(u'\n') + 1;
    ends.headLines = one.first(ends.headChars).count(u'\n');
    const qsizetype suffix = commonSuffix(one.sliced(ends.headChars), other.sliced(ends.headChars));
    const qsizetype shared = one.size() - suffix;
    const qsizetype breakAt = one.indexOf(u'\n', shared);
    if (suffix > 0 && breakAt >= 0) {
        ends.tailChars = one.size() - breakAt;
        ends.tailLines = one.sliced(breakAt).count(u'\n');
    }
    return ends;
}
