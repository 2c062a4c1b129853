#pragma once

#include "MirelNotesCore/Markdown/DocumentStructure.h"

#include <QFont>
#include <QString>

#include <optional>
#include <vector>

// How the outline shows one heading: indent, "#" marker, weight and colour by
// level, and the 1-based line a click reports. Pure.
struct OutlineRow {
    static constexpr int indentStep = 10;
    static constexpr int markerWidth = 20;
    static constexpr int markerGap = 5;

    QString marker;
    QString text;
    int indent = 0;
    QFont::Weight weight = QFont::Medium;
    bool primaryColor = true;
    int reportedLine = 1;

    static OutlineRow from(const HeadingEntry& heading);
    // The headings that have text, in order.
    static std::vector<OutlineRow> rows(const std::optional<DocumentStructure>& structure);
    // The message without rows: no structure, or one without headings.
    static QString emptyMessage(bool hasStructure);

    friend bool operator==(const OutlineRow&, const OutlineRow&) = default;
};
