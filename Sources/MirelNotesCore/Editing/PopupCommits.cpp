/*
 * Turns a chosen pop-up entry into a replacement and a caret position, without applying either.
 * Each commit moves the caret back to a character boundary and reads the paragraph around it
 * afresh, so no range has to be remembered from when the list opened. An emoji replaces text up to
 * the caret, while a callout type replaces up to the closing bracket, even past the caret.
 */
#include "PopupCommits.h"

#include "MirelNotesCore/Editing/ClusterSnap.h"

#include <algorithm>

namespace CaretPopups {

namespace {

// The caret on a whole character, so that no commit splits one.
qsizetype clampedCaret(const QString& text, qsizetype caret)
{
    return ClusterSnap::floor(text, caret);
}

} // namespace

SlashCommit commitSlashCommand(const QString& text, qsizetype caret, const SlashCommand& command,
                               const QDateTime& now)
{
    const qsizetype at = clampedCaret(text, caret);
    const TextRange range = SlashCommands::replaceRange(anchorParagraph(text, at).linePrefix, at);
    // A command without an expander writes an empty string, so its commit only removes the
    // replaced range.
    const QString inserted = command.expand ? command.expand(now) : QString();
    // An offset outside the inserted text is pulled to its nearest end: with five units, 9 becomes
    // 5 and -1 becomes 0.
    const qsizetype offset = std::clamp<qsizetype>(command.cursorOffset.value_or(inserted.size()), 0, inserted.size());
    SlashCommit commit;
    commit.step = makeEditStep(text, {range.start, range.length(), inserted}, TextSelection::caret(range.start + offset));
    // The two follow-ups are only flagged here; carrying them out is left to the caller.
    commit.handsOverToCalloutList = command.name == SlashCommand::callout().name;
    commit.opensCharacterPicker = command.name == SlashCommand::emojiPicker().name;
    return commit;
}

std::optional<EditStep> commitEmoji(const QString& text, qsizetype caret, const QString& shortcode)
{
    const qsizetype at = clampedCaret(text, caret);
    const AnchorParagraph anchor = anchorParagraph(text, at);
    const qsizetype colon = anchor.linePrefix.lastIndexOf(u':');
    if (colon < 0)
        return std::nullopt;
    // The colon's index counts from the paragraph's start. With a paragraph at 10 and the prefix
    // "hi :sm", from is 13 and three units are replaced; "smile" then puts the caret at 21.
    const qsizetype from = anchor.start + colon;
    const QString inserted = u':' + shortcode + QStringLiteral(": ");
    return makeEditStep(text, {from, at - from, inserted}, TextSelection::caret(from + inserted.size()));
}

std::optional<EditStep> commitCalloutType(const QString& text, qsizetype caret, const CalloutType& type)
{
    const AnchorParagraph anchor = anchorParagraph(text, clampedCaret(text, caret));
    const QStringView paragraph = QStringView(text).sliced(anchor.start, anchor.contentEnd - anchor.start);
    // Searching from 4 skips "> [!", so a bracket found can't lie before the type's start.
    const qsizetype close = paragraph.indexOf(u']', 4);
    if (!paragraph.startsWith(u"> [!") || close < 0)
        return std::nullopt;
    const qsizetype from = anchor.start + 4;
    if (!ClusterSnap::isBoundary(text, from))
        return std::nullopt; // "!" carries a combining mark: no header
    // Rounded up so that a combining mark on "]" is replaced with it and does not end up on the
    // new text.
    const qsizetype to = ClusterSnap::ceil(text, anchor.start + close + 1);
    const QString inserted = type.name + QStringLiteral("] ");
    return makeEditStep(text, {from, to - from, inserted},
                        TextSelection::caret(from + inserted.size()));
}

std::optional<SlashShortcut> openSlashPanelFromShortcut(const QString& text, TextSelection selection,
                                                        const OpenLists& open)
{
    if (open.slash)
        return std::nullopt;
    const qsizetype at = ClusterSnap::commandSelection(text, selection).position;
    SlashShortcut shortcut;
    shortcut.step = makeEditStep(text, {at, 0, QStringLiteral("/")}, TextSelection::caret(at + 1));
    // The list is handed over directly with an empty query, so no trigger check decides whether it
    // opens.
    shortcut.list = {SlashChange::Action::open, QString(), SlashCommand::allCommands()};
    return shortcut;
}

} // namespace CaretPopups
