#pragma once

#include <QStringView>

// The whole lines two texts share at their start and at their end, found by
// comparing characters, before any line is cut or hashed: the parts of two
// versions of a big note that a diff, a merge or a ranking of merge bases can
// pass over at the cost of a comparison. Lines are cut at every LF, as the
// line diff cuts them.
struct CommonLineEnds {
    qsizetype headLines = 0; // lines both texts start with
    qsizetype headChars = 0; // their length, with their line breaks
    qsizetype tailLines = 0; // lines both texts end with, after the head
    qsizetype tailChars = 0; // their length, with the line break before them

    // The lines between head and tail (at least one, possibly empty).
    QStringView middleOf(QStringView text) const
    {
        return text.sliced(headChars, text.size() - headChars - tailChars);
    }

    static CommonLineEnds of(QStringView one, QStringView other);
};
