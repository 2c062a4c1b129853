/*
 * Runs the editing commands on one text and selection and hands back a message for the first
 * broken rule, or nullopt when the rules hold. The check functions call their commands on the same
 * unchanged text, then pass the resulting steps to findStepBreak, which replays the replacements
 * on a copy and tests the selection left behind. labelled puts the command's name in front of a
 * problem. Nothing here asserts or keeps state between calls, so a caller can chain the checks and
 * decide how to report. decodeFuzzText makes such a text out of raw bytes.
 */
#pragma once

// Invariants every editing step keeps, shared by the property test and the
// fuzz target: replacements inside the text they apply to, and a selection on
// cluster boundaries of the changed text (and, for a refused change, of the
// current text once clamped).

#include "MirelNotesCore/Editing/BacktickPairing.h"
#include "MirelNotesCore/Editing/CaretTracking.h"
#include "MirelNotesCore/Editing/CheckboxToggling.h"
#include "MirelNotesCore/Editing/CodeBlockToggling.h"
#include "MirelNotesCore/Editing/ClusterSnap.h"
#include "MirelNotesCore/Editing/EditStep.h"
#include "MirelNotesCore/Editing/EditorClicks.h"
#include "MirelNotesCore/Editing/FindReplace.h"
#include "MirelNotesCore/Editing/HiddenMarkers.h"
#include "MirelNotesCore/Editing/InlineImages.h"
#include "MirelNotesCore/Editing/LineContinuation.h"
#include "MirelNotesCore/Editing/LineFormatting.h"
#include "MirelNotesCore/Editing/LineMoves.h"
#include "MirelNotesCore/Editing/MarkerToggles.h"
#include "MirelNotesCore/Editing/SelectionWrapping.h"
#include "MirelNotesCore/Editing/StableCursor.h"
#include "MirelNotesCore/Editing/TitleUniqueness.h"
#include "MirelNotesCore/Editing/WikiImageEmbed.h"
#include "MirelNotesCore/Editing/PopupCommits.h"
#include "MirelNotesCore/Editing/TableCommands.h"
#include "MirelNotesCore/Editing/TableFormatter.h"
#include "TableExtents.h"
#include "MirelNotesCore/Markdown/TextClusters.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace EditingChecks {

// An invalid selection passes, since it names no place in the text. A valid one needs both ends on
// cluster boundaries, so a caret is simply tested twice at the same position.
inline bool onBoundaries(const QString& text, TextSelection selection)
{
    if (!selection.isValid())
        return true;
    const TextClusters clusters(text);
    // The size test comes first, so isBoundary is asked only when the selection's end lies within
    // the text.
    return selection.end() <= text.size() && clusters.isBoundary(selection.position)
        && clusters.isBoundary(selection.end());
}

// anywhere lifts only the rule on a replacement's edges. The bounds of each replacement and the
// final selection are checked either way.
enum class Edges { anywhere, wholeCharacters };

// A description of the first broken invariant, or none. With wholeCharacters,
// no replacement may split a character of the text it applies to (a rule that
// picks its own range; a range handed in by the caller is taken as it is).
inline std::optional<QString> findStepBreak(const QString& text, const std::optional<EditStep>& step,
                                            Edges edges = Edges::wholeCharacters)
{
    // No step means the command declined to act, which is a valid answer for any input.
    if (!step)
        return std::nullopt;
    // Replacements apply in order, each to the text left by the one before, so bounds are measured
    // on this running copy. On "abc", {0, 1, "AB"} gives "ABbc", and {2, 0, "-"} is then judged
    // against four characters, giving "AB-bc".
    QString changed = text;
    for (const TextReplacement& r : step->replacements) {
        // This has to run before the boundary test and the replace below, which both use the
        // range. An insertion at the very end, from == size with length 0, is allowed.
        if (r.from < 0 || r.length < 0 || r.from + r.length > changed.size())
            return QStringLiteral("replacement outside the text");
        // In "a😀b" the range {2, 1} starts between the two halves of the pair and is reported
        // here, while {1, 2} covers the whole character and passes.
        if (edges == Edges::wholeCharacters && !onBoundaries(changed, {r.from, r.length}))
            return QStringLiteral("replacement splits a character");
        changed.replace(r.from, r.length, r.text);
    }
    if (!onBoundaries(changed, step->selection))
        return QStringLiteral("selection off a cluster boundary of the changed text");
    // If the change is refused, the old text stays and the same selection is clamped to it.
    // Appending "X" to "ab" with the caret at 3 fits "abX"; for "ab" the clamp has to bring it
    // back to 2.
    if (!onBoundaries(text, ClusterSnap::clamp(text, step->selection)))
        return QStringLiteral("refused selection off a cluster boundary");
    return std::nullopt;
}

// Passes nullopt straight through, so a check can return its result directly. A problem becomes,
// for example, "Tab: replacement splits a character".
inline std::optional<QString> labelled(const char* what, std::optional<QString> problem)
{
    if (problem)
        return QString::fromLatin1(what) + QStringLiteral(": ") + *problem;
    return std::nullopt;
}

// Stricter than onBoundaries: a bare position has no invalid state, so -1 is a failure here. The
// range is tested before the boundary, and the end of the text counts as inside.
inline std::optional<QString> findPositionBreak(const QString& text, qsizetype position)
{
    if (position < 0 || position > text.size() || !TextClusters(text).isBoundary(position))
        return QStringLiteral("position off a cluster boundary");
    return std::nullopt;
}

// The steps of every command that edits lines, for one text and selection.
inline std::optional<QString> checkLineCommands(const QString& text, TextSelection selection, const EditingContext& context)
{
    // The array is filled before any step is examined, and each command starts from the original
    // text, not from the result of the row above.
    const std::pair<const char*, std::optional<EditStep>> steps[] = {
        {"Return", LineContinuation::insertNewline(text, selection, context)},
        {"Tab", LineContinuation::insertTab(text, selection)},
        {"Shift-Tab", LineContinuation::insertBacktab(text, selection)},
        {"move up", LineMoves::moveLinesUp(text, selection)},
        {"move down", LineMoves::moveLinesDown(text, selection)},
        {"backtick", BacktickPairing::insertText(text, selection, u"`", context)},
        {"toggle checkbox", CheckboxToggling::toggleCheckbox(text, selection, false)},
        {"toggle checkbox, tracked", CheckboxToggling::toggleCheckbox(text, selection, true)},
        {"checkbox prefix", CheckboxToggling::toggleCheckboxPrefix(text, selection)},
    };
    for (const auto& [name, step] : steps) {
        if (auto problem = labelled(name, findStepBreak(text, step)))
            return problem;
    }
    // This function yields a selection and no replacement, so it is tested against the unchanged
    // text. No answer counts as a pass.
    if (const auto grown = expandSelectionThroughHiddenMarkers(text, selection, context); grown && !onBoundaries(text, *grown))
        return QStringLiteral("hidden markers: selection off a cluster boundary");
    return std::nullopt;
}

// The formatting commands: headings, lists, marker toggles, code blocks and
// the toolbar wrappers.
inline std::optional<QString> checkFormattingCommands(const QString& text, TextSelection selection)
{
    using namespace MarkerToggles;
    // Headings are tried at the lowest and highest Markdown levels. For lists, nullopt in place of
    // a fixed prefix asks for numbering. Every row is held to whole characters, because the
    // commands pick their own ranges.
    const std::pair<const char*, std::optional<EditStep>> steps[] = {
        {"heading 1", LineFormatting::applyHeading(text, selection, 1)},
        {"heading 6", LineFormatting::applyHeading(text, selection, 6)},
        {"bullet list", LineFormatting::applyListPrefix(text, selection, QStringLiteral("- "))},
        {"numbered list", LineFormatting::applyListPrefix(text, selection, std::nullopt)},
        {"bold", toggleBold(text, selection)},
        {"italic", toggleItalic(text, selection)},
        {"inline code", toggleInlineCode(text, selection)},
        {"highlight", toggleHighlight(text, selection)},
        {"code block", CodeBlockToggling::toggleCodeBlock(text, selection)},
        {"wrap", SelectionWrapping::wrapSelection(text, selection, QStringLiteral("~~"), QStringLiteral("~~"))},
        {"link", SelectionWrapping::selectionWrapLink(text, selection)},
    };
    for (const auto& [name, step] : steps) {
        if (auto problem = labelled(name, findStepBreak(text, step)))
            return problem;
    }
    // wordRange gets the raw position, which may lie outside the text. Its start and end are
    // turned into the position and length that onBoundaries expects.
    if (const auto word = wordRange(text, selection.position); word && !onBoundaries(text, {word->start, word->length()}))
        return QStringLiteral("word off a cluster boundary");
    return std::nullopt;
}

// The caret, click and image rules for one text, selection and other text.
inline std::optional<QString> checkCaretAndClickRules(const QString& text, TextSelection selection, const QString& other)
{
    // The position is carried over from text to other, so the result must be a boundary of other,
    // not of text.
    if (auto problem = labelled("stableCursor", findPositionBreak(other, stableCursor(selection.position, text, other))))
        return problem;
    const InitialCaret start = initialCaret(text, true, std::nullopt, selection);
    const InitialCaret restored = initialCaret(text, false, selection.position, selection);
    // A missing selection becomes a default TextSelection, which is invalid and therefore passes.
    if (!onBoundaries(text, start.selection.value_or(TextSelection{})) || !onBoundaries(text, restored.selection.value_or(TextSelection{})))
        return QStringLiteral("initial caret off a cluster boundary");
    const CaretMove move = caretMoveDecision(text, paragraphRangeAt(text, 0), 0, selection);
    // The upper bound is strict: a move has to land on an existing code unit, so a caret equal to
    // text.size() fails.
    if (move.kind != CaretMove::Kind::none && (move.caret < 0 || move.caret >= text.size()))
        return QStringLiteral("caret move outside the text");
    // The answer is dropped. With a predicate that is true for every string, the call only has to
    // return.
    validateTitleUniqueness(text, [](const QString&) { return true; });
    // The raw position may be negative or past the end, so it is clamped once for both the
    // checkbox run and the embed rewrite below. The run's end, position + 8, may still pass the
    // end; findCheckboxState clamps it.
    const qsizetype position = std::clamp<qsizetype>(selection.position, 0, text.size());
    if (const auto hit = EditorClicks::findCheckboxState(text, position, position + 8)) {
        // This step works from the hit handed to it, so its edges may fall anywhere.
        // checkboxClickStep below gets the same hit but must keep to whole characters.
        if (auto problem = labelled("checkbox", findStepBreak(text, EditorClicks::toggleCheckboxStep(text, *hit, selection), Edges::anywhere)))
            return problem;
        if (auto problem = labelled("checkbox click", findStepBreak(text, CheckboxToggling::checkboxClickStep(text, *hit, selection, true))))
            return problem;
    }
    const WikiImageSpan span = parseWikiImageSpan(text, 120);
    // The width is read from the text, which may spell something like "inf", and the resize below
    // computes with it.
    if (!std::isfinite(span.width))
        return QStringLiteral("embed width not finite");
    const double live = InlineImages::liveResizeWidth(span.width, 0, span.width, static_cast<int>(selection.length % 40));
    // isfinite is needed besides the range test, because NaN compares false with both limits and
    // would slip through.
    if (!std::isfinite(live) || live < 1 || live > 100000)
        return QStringLiteral("live width out of bounds");
    // The range comes from the caller's position and length, so it may cut a character, but a
    // resulting step must still stay inside the text.
    return labelled("embed rewrite", findStepBreak(text, resizeEmbedStep(text, position, selection.length, span.name, live), Edges::anywhere));
}

// Find and replace with a query cut from the other text (empty now and then),
// on a match list from the other text too: a list gone stale.
inline std::optional<QString> checkFindAndReplace(const QString& text, TextSelection selection, const QString& other)
{
    const qsizetype from = std::clamp<qsizetype>(selection.position, 0, other.size());
    // A length of 0 gives an empty query, and mid stops at the end of other. The cut may fall
    // inside a surrogate pair.
    const QString query = other.mid(from, selection.length);
    // The remainder keeps the replacement to at most four code units: a length of 11 takes one,
    // and 10 takes none, which makes replacing a deletion.
    const QString replacement = other.left(selection.length % 5);
    const std::vector<TextRange> matches = FindReplace::findMatches(text, query);
    for (size_t i = 0; i < matches.size(); ++i) {
        // Matches must come in ascending order and may touch but not overlap. For "aa" in "aaaa",
        // 0–2 and 2–4 pass, while 1–3 after 0–2 fails.
        if (matches[i].length() != query.size() || (i > 0 && matches[i].start < matches[i - 1].end))
            return QStringLiteral("find: matches overlap or differ from the query's length");
    }
    for (const auto& list : {matches, FindReplace::findMatches(other, query)}) {
        const qsizetype current = FindReplace::currentMatchIndex(list, selection.position);
        // With the second list the ranges were measured on other and may point past the end of
        // text, so replaceCurrent has to cope with them by itself.
        const auto step = FindReplace::replaceCurrent(text, list, current, query, replacement);
        if (auto problem = labelled("replace one", findStepBreak(text, step, Edges::anywhere)))
            return problem;
    }
    const auto all = FindReplace::replaceAllMatches(text, query, replacement, selection.position);
    // The count must agree with findMatches on the same text and query, so finding and replacing
    // cannot drift apart. No result at all is accepted.
    if (all && all->replacedCount != qsizetype(matches.size()))
        return QStringLiteral("replace all: wrong count");
    // Unlike the single replacement, this one is held to whole characters.
    return labelled("replace all", findStepBreak(text, all ? std::optional(all->step) : std::nullopt));
}

// Every table command on the caret's table, with the renderer-like extents
// and with the whole text taken as one table. The column commands place their
// pipes by code unit, so only their ranges' bounds are checked.
inline std::optional<QString> checkTableCommands(const QString& text, TextSelection selection)
{
    using namespace TableEditing;
    // The table commands share this caret instead of the raw position, which may lie outside the
    // text.
    const qsizetype caret = ClusterSnap::commandSelection(text, selection).position;
    for (const TableExtentAt& lookup : {TableExtents::fromTokenizer(text), TableExtents::wholeText(text)}) {
        const std::optional<TextRange> extent = tableFullRange(text, caret, lookup);
        // The extent may not begin after the caret. A missing extent is fine and is passed on, so
        // the commands are also tried without one.
        if (extent && (extent->start < 0 || extent->end > text.size() || extent->start > caret))
            return QStringLiteral("table extent outside the text");
        const std::pair<const char*, std::optional<EditStep>> steps[] = {
            {"format", formatTableAtCursorIfNeeded(text, caret, extent, TableAutoFormat::always, std::nullopt).step},
            {"forced format", forceFormatTable(text, caret, extent).step},
            {"next cell", tableNextCell(text, caret)},
            {"previous cell", tablePrevCell(text, caret, extent)},
            {"add row", tableAddRow(text, caret)},
            {"add row above", tableAddRowAbove(text, caret)},
            {"delete row", tableDeleteRow(text, caret, extent)},
        };
        for (const auto& [name, step] : steps) {
            if (auto problem = labelled(name, findStepBreak(text, step)))
                return problem;
        }
        // Edges::anywhere frees only the edges of the replacements; the selection these commands
        // leave must still sit on cluster boundaries. They share one label, so the message does
        // not tell which of them failed.
        for (const auto& step : {tableAddColumnLeft(text, caret, extent), tableAddColumnRight(text, caret, extent),
                                 tableDeleteColumn(text, caret, extent)}) {
            if (auto problem = labelled("column", findStepBreak(text, step, Edges::anywhere)))
                return problem;
        }
    }
    return std::nullopt;
}

// The pop-up triggers for every set of open lists, and each commit.
inline std::optional<QString> checkPopupRules(const QString& text, TextSelection selection)
{
    using namespace CaretPopups;
    const qsizetype caret = ClusterSnap::commandSelection(text, selection).position;
    // Each bit is one open flag, so 0 to 7 covers every combination: 5 sets the first and third
    // and leaves the second closed.
    for (int bits = 0; bits < 8; ++bits) {
        const OpenLists open{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0};
        const TriggerPass pass = runTriggersAfterKey(text, caret, open);
        if (pass.slash && !pass.slash->entries.isEmpty() && !text.contains(pass.slash->query))
            return QStringLiteral("slash query not from the text");
        if (pass.emoji && pass.emoji->action == EmojiChange::Action::open && !isShortcodeQuery(pass.emoji->query))
            return QStringLiteral("emoji list opened on a query it may not take");
        // Both lists may be open afterwards only if the emoji list was open before; the pass may
        // not add it next to an open slash list.
        if (pass.open.slash && pass.open.emoji && !open.emoji)
            return QStringLiteral("emoji list opened beside the slash list");
    }
    // The text's length picks the command, so varied inputs reach different ones and the same
    // input always repeats its choice.
    const SlashCommand& command = SlashCommand::allCommands()[int(text.size() % SlashCommand::allCommands().size())];
    // The clock value is fixed, not read, so a failing input produces the same step on every run.
    const std::pair<const char*, std::optional<EditStep>> steps[] = {
        {"slash commit", commitSlashCommand(text, caret, command, QDateTime(QDate(2026, 1, 2), QTime(3, 4))).step},
        {"emoji commit", commitEmoji(text, caret, QStringLiteral("smile"))},
        {"callout commit", commitCalloutType(text, caret, CalloutType::note())},
    };
    for (const auto& [name, step] : steps) {
        if (auto problem = labelled(name, findStepBreak(text, step)))
            return problem;
    }
    const auto shortcut = openSlashPanelFromShortcut(text, selection, OpenLists{});
    return labelled("slash shortcut", findStepBreak(text, shortcut ? std::optional(shortcut->step) : std::nullopt));
}

// Decodes fuzz bytes: input beginning with FF FE is UTF-16, so unpaired
// surrogates reach the functions; anything else is UTF-8.
inline QString decodeFuzzText(const char* data, qsizetype size)
{
    // The size test guards both reads. The casts matter where char is signed: 0xFF would otherwise
    // compare as -1 and never match.
    if (size >= 2 && static_cast<unsigned char>(data[0]) == 0xFF && static_cast<unsigned char>(data[1]) == 0xFE) {
        // An odd last byte is dropped: 7 bytes leave 5 after the mark and make 2 code units. The
        // mark alone gives an empty text.
        QString text((size - 2) / 2, Qt::Uninitialized);
        // memcpy is used because data + 2 need not be aligned for QChar. Units keep the machine's
        // own byte order, and surrogates are copied without any check.
        std::memcpy(text.data(), data + 2, static_cast<size_t>(text.size()) * sizeof(QChar));
        return text;
    }
    // fromUtf8 turns malformed bytes into replacement characters, so a lone surrogate cannot arise
    // on this path. FF never occurs in valid UTF-8, so the mark takes no valid input away from it.
    return QString::fromUtf8(data, size);
}

} // namespace EditingChecks
