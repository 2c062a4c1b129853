#pragma once

#include "MirelNotesCore/Editing/EditStep.h"

#include <QString>
#include <QStringView>

#include <optional>
#include <utility>

// A wiki-style image embed, "![[" + name + "|" + width + "]]", as the editor
// reads it when a resize starts and writes it when one ends.
struct WikiImageSpan {
    QString name;  // before the first "|", spaces and tabs trimmed; empty for "![[]]"
    double width = 0; // the written width, else the drawn one

    friend bool operator==(const WikiImageSpan&, const WikiImageSpan&) = default;
};

// The two pieces around the first `separator` that has something before it:
// leading separators are skipped and an empty rest is none, so "|400" is one
// piece and "a||b" is "a" and "|b".
std::pair<QStringView, std::optional<QStringView>> splitAtFirstSeparator(QStringView text, QChar separator);

// The name and the width to start a resize from. The width part is read up to
// its first "x" (a height part is ignored); it must be a finite number with no
// white space around it, else the image's drawn width (naturalWidth) is used.
WikiImageSpan parseWikiImageSpan(QStringView embed, double naturalWidth);

// The embed a resize writes on release: "![[" + name + "|" + the width cut to
// a whole number + "]]" (a height part is dropped). None for a width that is
// not finite: the drag then ends without writing. The width is held to
// 1 ... 100,000 before it becomes an integer.
std::optional<QString> resizedEmbedText(const QString& baseName, double liveWidth);

// The change a release makes: the embed's characters become resizedEmbedText,
// or nothing when they already read so, when the range no longer fits the text
// or when the width cannot be written. The step leaves the selection alone.
std::optional<EditStep> resizeEmbedStep(const QString& text, qsizetype embedStart, qsizetype embedLength,
                                        const QString& baseName, double liveWidth);
