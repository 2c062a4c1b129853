/*
 * Decides from the text around the caret which of the three lists opens, is refilled or closes.
 * runTriggersAfterKey chooses the checks: just the open list's own, or all three when none is
 * open. Each check reads the caret's paragraph and returns a change with the query and its
 * entries. note records that change and updates the pass's open flags at once, so a list opened by
 * one check holds back the later ones.
 */
#include "PopupTriggers.h"

#include "MirelNotesCore/Markdown/ParagraphRange.h"
#include "MirelNotesCore/Markdown/TextClusters.h"

#include <algorithm>

namespace CaretPopups {

namespace {

template <typename Entry>
ListChange<Entry> closeList()
{
    return {ListChange<Entry>::Action::close, {}, {}};
}

template <typename Entry>
ListChange<Entry> showList(bool isOpen, QString query, QList<Entry> entries)
{
    // No match means a close, even for a list that was not open, so an open or update made here
    // carries at least one entry.
    if (entries.isEmpty())
        return closeList<Entry>();
    const auto action = isOpen ? ListChange<Entry>::Action::update : ListChange<Entry>::Action::open;
    return {action, std::move(query), std::move(entries)};
}

bool isShortcodeCharacter(const TextClusters& query, qsizetype pos)
{
    return query.isLetter(pos) || query.isNumeric(pos) || query.isChar(pos, u'_') || query.isChar(pos, u'+')
        || query.isChar(pos, u'-');
}

} // namespace

bool isShortcodeQuery(const QString& query)
{
    const TextClusters clusters(query);
    qsizetype count = 0;
    for (qsizetype pos = 0; pos < clusters.size(); pos = clusters.next(pos), ++count) {
        if (!isShortcodeCharacter(clusters, pos))
            return false;
    }
    // The loop steps by whole characters, so a letter with its combining mark counts once. "s" is
    // too short, "sm" is enough, and an empty query fails here with a count of 0.
    return count >= 2;
}

namespace {

template <typename Change>
void note(Change change, std::optional<Change>& slot, bool& isOpen)
{
    using Action = typename Change::Action;
    if (change.action == Action::close)
        isOpen = false;
    else if (change.action == Action::open || change.action == Action::update)
        isOpen = true;
    // The change is moved from last, after its action has been read. Actions other than close,
    // open and update leave the flag alone but are recorded too.
    slot = std::move(change);
}

} // namespace

bool& OpenLists::operator[](PopupList list)
{
    switch (list) {
    case PopupList::slash:
        return slash;
    case PopupList::emoji:
        return emoji;
    case PopupList::calloutType:
        break;
    }
    return calloutType;
}

AnchorParagraph anchorParagraph(const QString& text, qsizetype caret)
{
    const qsizetype clamped = std::clamp<qsizetype>(caret, 0, text.size());
    // The lookup uses the unit before the caret, not the one after it; the max keeps a caret at 0
    // from asking for position -1.
    const ParagraphRange paragraph = paragraphRangeAt(text, std::max<qsizetype>(clamped - 1, 0));
    return {paragraph.start, paragraph.contentEnd, text.mid(paragraph.start, clamped - paragraph.start)};
}

SlashChange checkSlashTrigger(const QString& text, qsizetype caret, const OpenLists& open)
{
    const QString prefix = anchorParagraph(text, caret).linePrefix;
    // Opening needs shouldTrigger, but a list already open stays as long as the prefix holds a
    // "/".
    if (!SlashCommands::shouldTrigger(prefix) && !(open.slash && prefix.contains(u'/')))
        return open.slash ? closeList<SlashCommand>() : SlashChange{};
    const QString query = SlashCommands::query(prefix);
    return showList(open.slash, query, SlashCommands::filter(query));
}

EmojiChange checkEmojiTrigger(const QString& text, qsizetype caret, const OpenLists& open)
{
    // While the slash list is open this check returns a default change, whereas the callout check
    // asks for a close.
    if (open.slash)
        return {};
    if (caret <= 0)
        return closeList<EmojiData::Match>();
    const QString prefix = anchorParagraph(text, caret).linePrefix;
    // The last colon counts: "a: :sm" searches for "sm", and after ":smile:" the query is empty,
    // which closes the list.
    const qsizetype colon = prefix.lastIndexOf(u':');
    if (colon < 0)
        return closeList<EmojiData::Match>();
    const QString query = prefix.mid(colon + 1);
    if (!isShortcodeQuery(query))
        return closeList<EmojiData::Match>();
    return showList(open.emoji, query, EmojiData::search(query));
}

CalloutChange checkCalloutTypeTrigger(const QString& text, qsizetype caret, const OpenLists& open)
{
    if (open.slash || open.emoji)
        return closeList<CalloutType>();
    const AnchorParagraph anchor = anchorParagraph(text, caret);
    const QStringView paragraph = QStringView(text).sliced(anchor.start, anchor.contentEnd - anchor.start);
    const qsizetype close = paragraph.indexOf(u']', 4);
    if (!paragraph.startsWith(u"> [!") || close < 0)
        return closeList<CalloutType>();
    const qsizetype typeStart = anchor.start + 4;
    // The caret must stand within the type, both ends included. In "> [!note] x" at the text's
    // start that is 4 to 8, and a caret at 6 gives the query "no".
    if (caret < typeStart || caret > anchor.start + close)
        return closeList<CalloutType>();
    const QString query = text.mid(typeStart, caret - typeStart);
    return showList(open.calloutType, query, CalloutType::filter(query));
}

TriggerPass runTriggersAfterKey(const QString& text, qsizetype caret, OpenLists open)
{
    TriggerPass pass;
    // These four are fixed before any check runs, because note changes open along the way. Which
    // checks run depends on the state at the key; what each one sees includes the earlier results.
    const bool onlyEmoji = open.emoji;
    const bool onlyCallout = !onlyEmoji && open.calloutType;
    const bool onlySlash = !onlyEmoji && !onlyCallout && open.slash;
    const bool all = !open.any();
    if (all || onlySlash)
        note(checkSlashTrigger(text, caret, open), pass.slash, open.slash);
    if (all || onlyEmoji)
        note(checkEmojiTrigger(text, caret, open), pass.emoji, open.emoji);
    if (all || onlyCallout)
        note(checkCalloutTypeTrigger(text, caret, open), pass.calloutType, open.calloutType);
    // Stored after the checks, so the caller receives the flags as they left them.
    pass.open = open;
    return pass;
}

} // namespace CaretPopups
