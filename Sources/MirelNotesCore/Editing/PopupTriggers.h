#pragma once

#include "MirelNotesCore/Markdown/CalloutType.h"
#include "MirelNotesCore/Markdown/EmojiData.h"
#include "MirelNotesCore/Markdown/SlashCommand.h"

#include <QList>
#include <QString>

#include <optional>

// When the caret's three pop-up lists (slash commands, emoji shortcodes,
// callout types) open, follow the typing and close, as functions of the text,
// the caret and which lists are open. Each reads only the caret's line (or the
// line before it when the caret starts a line), so a keystroke in a long note
// costs its line.
namespace CaretPopups {

enum class PopupList { slash, emoji, calloutType };

struct OpenLists {
    bool slash = false;
    bool emoji = false;
    bool calloutType = false;

    bool any() const { return slash || emoji || calloutType; }
    bool& operator[](PopupList list);
    friend bool operator==(const OpenLists&, const OpenLists&) = default;
};

// What one trigger decides for its list. Open and update carry the entries;
// the panel shows them with the first one highlighted.
template <typename Entry>
struct ListChange {
    enum class Action { unchanged, close, open, update };

    Action action = Action::unchanged;
    QString query;
    QList<Entry> entries;
};

using SlashChange = ListChange<SlashCommand>;
using EmojiChange = ListChange<EmojiData::Match>;
using CalloutChange = ListChange<CalloutType>;

// The paragraph holding the character before the caret (the first one at the
// text's start), and the text from its start to the caret.
struct AnchorParagraph {
    qsizetype start = 0;
    qsizetype contentEnd = 0;
    QString linePrefix;
};
AnchorParagraph anchorParagraph(const QString& text, qsizetype caret);

// A prefix of blanks and one "/" opens the list; once open it follows what
// stands after the prefix's last "/" and closes when nothing matches or the
// "/" is gone.
SlashChange checkSlashTrigger(const QString& text, qsizetype caret, const OpenLists& open);
// The prefix's last ":" and a query of 2 or more characters, each a letter, a
// number, "_", "+" or "-". Never while the slash list is open.
EmojiChange checkEmojiTrigger(const QString& text, qsizetype caret, const OpenLists& open);
// A paragraph starting "> [!" with the caret between the type's first
// character and the first "]". Closed while another list is open.
CalloutChange checkCalloutTypeTrigger(const QString& text, qsizetype caret, const OpenLists& open);

// A query the emoji list follows: 2 or more characters, each a letter or a
// number of any script, "_", "+" or "-".
bool isShortcodeQuery(const QString& query);

// The triggers after an ordinary key has reached the text: with a list open,
// only that list's trigger (the first open in the order emoji, callout type,
// slash); with none open, the slash, emoji and callout-type triggers in this
// order, each seeing what the one before decided.
struct TriggerPass {
    std::optional<SlashChange> slash;
    std::optional<EmojiChange> emoji;
    std::optional<CalloutChange> calloutType;
    OpenLists open; // the lists open afterwards
};
TriggerPass runTriggersAfterKey(const QString& text, qsizetype caret, OpenLists open);

} // namespace CaretPopups
