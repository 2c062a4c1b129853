#pragma once

#include <QString>

// The lines of a board's text, split at line feeds as QString::split splits
// them (an empty line after a final line feed too), handed out one at a time
// without copying: each is a QString over the text's own characters. Such a
// line is valid only while the text is and may not be kept; mid(), left() and
// the like of a part of it copy, and whatever outlives the text must be one
// of those or a toString() of it. A board of 40,000 cards is read without
// making 40,000 strings that are thrown away after a glance.
namespace BoardLines {

template <typename Each>
void forEach(const QString& text, qsizetype from, Each each)
{
    for (;;) {
        const qsizetype end = text.indexOf(QLatin1Char('\n'), from);
        const qsizetype stop = end < 0 ? text.size() : end;
        each(QString::fromRawData(text.constData() + from, stop - from));
        if (end < 0)
            return;
        from = end + 1;
    }
}

} // namespace BoardLines
