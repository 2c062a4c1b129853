#pragma once

#include <QString>

#include <optional>

// The outcome of a three-way merge: clean with the merged text, or conflicted
// (the caller keeps the three texts it passed).
class MergeResult {
public:
    static MergeResult clean(const QString& text) { return MergeResult(text); }
    static MergeResult conflicted() { return MergeResult(std::nullopt); }

    bool isClean() const { return mergedText.has_value(); }
    // The merged text; empty for a conflicted result.
    QString text() const { return mergedText.value_or(QString()); }

    friend bool operator==(const MergeResult&, const MergeResult&) = default;

private:
    explicit MergeResult(std::optional<QString> text) : mergedText(std::move(text)) {}

    std::optional<QString> mergedText;
};

// The three texts of a conflict the merge could not resolve: the common
// ancestor, the local edit and the other writer's version.
struct MergeConflict {
    QString base;
    QString ours;
    QString theirs;

    friend bool operator==(const MergeConflict&, const MergeConflict&) = default;
};

// Line-based three-way merge of two edits of one base text.
namespace ThreeWayMerge {

// Merges ours and theirs. When ours equals theirs, or one side equals the base,
// the chosen text comes back untouched; otherwise the lines are merged and
// joined with LF (a final LF survives as an empty last line).
MergeResult merge(const QString& base, const QString& ours, const QString& theirs);

} // namespace ThreeWayMerge
