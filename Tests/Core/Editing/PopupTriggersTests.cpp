/*
 * Follows the popup lists at the caret from the key that opens one to the text that a chosen entry
 * writes. The trigger tests give each list's check a text, a caret and the lists already open, and
 * expect an action, a query and the matching entries. The pass test runs the checks together, to
 * show which list wins. The commit tests apply the returned steps, and the callout command's
 * result goes back into the callout check. The remaining tests cover the shortcut, key routing,
 * the highlighted entry and very long lines.
 */
#include "CaretNotation.h"

#include "MirelNotesCore/Editing/PopupCommits.h"
#include "MirelNotesCore/Editing/PopupKeyRouting.h"
#include "MirelNotesCore/Editing/PopupTriggers.h"

#include <gtest/gtest.h>

using namespace CaretPopups;

namespace {

using Action = SlashChange::Action; // the same enumerators for every list

template <typename Change>
Action actionOf(const Change& change)
{
    // Converts by numeric value, so the Action enums of the slash, emoji and callout changes must
    // keep the same enumerators in the same order. If one of them were reordered, the rows would
    // compare the wrong actions without a compile error.
    return static_cast<Action>(change.action);
}

// A row's query is compared only when the expected list opens or updates. For the other actions it
// keeps its empty default and is not looked at.
struct Case {
    const char16_t* notation;
    OpenLists open;
    Action action;
    const char16_t* query = u""; // for open and update
};

std::string describe(const Case& row)
{
    return QString::fromUtf16(row.notation).toStdString();
}

constexpr OpenLists none{};
// The three flags stand for slash, emoji and callout type, in this order, which the braced values
// further down rely on too.
constexpr OpenLists slashOpen{true, false, false};
constexpr OpenLists emojiOpen{false, true, false};
constexpr OpenLists calloutOpen{false, false, true};

TEST(SlashTriggerTest, OpensOnALoneSlashAndFollowsTheQueryAfterTheLastOne)
{
    // Opening and following have different conditions. A closed list opens only if the line up to
    // the caret is blank except for one "/", so "a /‸" does nothing. An open list merely needs a
    // "/" before the caret and takes what follows the last one: "/ta/h‸" gives the query "h". A
    // query without matches closes it.
    const Case rows[] = {
        {u"/‸", none, Action::open},
        {u"  \t/‸", none, Action::open},
        {u"text\n/‸", none, Action::open},
        {u"a /‸", none, Action::unchanged},
        {u"/ta‸", none, Action::unchanged}, // typed on a closed list: no lone slash
        {u"/ta‸", slashOpen, Action::update, u"ta"},
        {u"/ta/h‸", slashOpen, Action::update, u"h"},
        {u"abc‸", slashOpen, Action::close},       // the slash was deleted
        {u"/zzzz‸", slashOpen, Action::close},     // nothing matches
        {u"/\t‸", slashOpen, Action::close},       // a typed tab matches nothing
        {u"/\n‸", none, Action::unchanged},        // at a line start the anchor is the line above
        {u"/\n‸", slashOpen, Action::close},
    };
    for (const Case& row : rows) {
        const auto [text, selection] = CaretNotation::parse(QString::fromUtf16(row.notation));
        const SlashChange change = checkSlashTrigger(text, selection.position, row.open);
        EXPECT_EQ(actionOf(change), row.action) << describe(row);
        // The compared action has already been reported above; this test uses the actual one,
        // because query and entries matter only for a list that is shown.
        if (change.action == SlashChange::Action::open || change.action == SlashChange::Action::update) {
            EXPECT_EQ(change.query, QString::fromUtf16(row.query)) << describe(row);
            EXPECT_EQ(change.entries, SlashCommands::filter(change.query)) << describe(row);
        }
    }
}

TEST(EmojiTriggerTest, OpensAfterAColonAndTwoShortcodeCharacters)
{
    // Whether "10:30" opens the list depends on the emoji data, as "30" has the form of a query.
    // The expected action is worked out from the same search, so the row stays valid when the data
    // changes.
    const bool thirty = !EmojiData::search(QStringLiteral("30")).isEmpty();
    // A query needs at least two characters, so ":s" gives close. Unlike the slash check, this one
    // answers close even when its list is not open. It answers unchanged when the slash list is
    // open.
    const Case rows[] = {
        {u":s‸", none, Action::close},
        {u":sm‸", none, Action::open, u"sm"},
        {u":sm‸", emojiOpen, Action::update, u"sm"},
        {u"note:sm‸", none, Action::open, u"sm"},     // no blank needed before the colon
        {u":sm ‸", emojiOpen, Action::close},
        {u"sm‸", emojiOpen, Action::close},
        {u":zzzqqq‸", emojiOpen, Action::close},       // found nothing
        {u":sm‸", slashOpen, Action::unchanged},       // never beside the slash list
        {u"‸:sm", emojiOpen, Action::close},           // the text's start
        {u":sm\n‸", emojiOpen, Action::close},         // the line above, ending in a break
        {u"10:30‸", none, thirty ? Action::open : Action::close, u"30"},
    };
    for (const Case& row : rows) {
        const auto [text, selection] = CaretNotation::parse(QString::fromUtf16(row.notation));
        const EmojiChange change = checkEmojiTrigger(text, selection.position, row.open);
        EXPECT_EQ(actionOf(change), row.action) << describe(row);
        if (change.action == EmojiChange::Action::open || change.action == EmojiChange::Action::update) {
            EXPECT_EQ(change.query, QString::fromUtf16(row.query)) << describe(row);
            EXPECT_EQ(change.entries, EmojiData::search(change.query)) << describe(row);
        }
    }
}

TEST(EmojiTriggerTest, QueriesAreLettersAndNumbersOfAnyScript)
{
    const std::pair<const char16_t*, bool> rows[] = {
        {u"sm", true}, {u"s", false}, {u"", false}, {u"+1", true}, {u"a_b-c", true}, {u"пр", true},
        {u"日本", true}, {u"٣٤", true}, {u"e\u0301x", true}, {u"a b", false}, {u"😀x", false}, {u"a:", false},
        {u"a\u0301", false}, // one character
    };
    for (const auto& [query, accepted] : rows)
        EXPECT_EQ(isShortcodeQuery(QString::fromUtf16(query)), accepted) << QString::fromUtf16(query).toStdString();
}

TEST(CalloutTriggerTest, OpensBetweenTheTypesStartAndTheFirstBracket)
{
    // The query runs from the "!" to the caret, not to the bracket: "[!w‸a]" gives "w". The
    // bracket still has to be there behind the caret, or the list closes. An open slash or emoji
    // list also gives close, where the emoji check beside the slash list gives unchanged.
    const Case rows[] = {
        {u"> [!‸]", none, Action::open},
        {u"> [!wa‸]", none, Action::open, u"wa"},
        {u"> [!wa‸]", calloutOpen, Action::update, u"wa"},
        {u"> [!w‸a] title", calloutOpen, Action::update, u"w"},
        {u"x\n> [!‸]", none, Action::open},
        {u"> [!WARNING]‸", calloutOpen, Action::close},    // after the bracket
        {u"> [!wa‸", calloutOpen, Action::close},          // no bracket
        {u"> [‸!]", calloutOpen, Action::close},           // before the type
        {u"> [!wax‸]", calloutOpen, Action::close},        // no type matches
        {u">  [!‸]", none, Action::close},
        {u"> [!]\n‸", calloutOpen, Action::close},         // the line above is the anchor
        {u"> [!‸]", slashOpen, Action::close},
        {u"> [!‸]", emojiOpen, Action::close},
    };
    for (const Case& row : rows) {
        const auto [text, selection] = CaretNotation::parse(QString::fromUtf16(row.notation));
        const CalloutChange change = checkCalloutTypeTrigger(text, selection.position, row.open);
        EXPECT_EQ(actionOf(change), row.action) << describe(row);
        if (change.action == CalloutChange::Action::open || change.action == CalloutChange::Action::update) {
            EXPECT_EQ(change.query, QString::fromUtf16(row.query)) << describe(row);
            EXPECT_EQ(change.entries, CalloutType::filter(change.query)) << describe(row);
        }
    }
}

TEST(TriggerPassTest, AnOpenListRunsOnlyItsOwnTriggerAndListsNeverOpenTogether)
{
    // Returns the whole pass: a change for each check that ran, and the lists open afterwards. A
    // check that was skipped leaves its optional empty, which is what the tests below look at.
    const auto run = [](const char16_t* notation, OpenLists open) {
        const auto [text, selection] = CaretNotation::parse(QString::fromUtf16(notation));
        return runTriggersAfterKey(text, selection.position, open);
    };
    const TriggerPass slash = run(u"/‸", none);
    EXPECT_EQ(slash.open, slashOpen);
    // With no list open at the start, all the checks run, even after the slash list has opened.
    // This must be an assertion that stops the test, because the next lines dereference both
    // results.
    ASSERT_TRUE(slash.emoji && slash.calloutType);
    EXPECT_EQ(slash.emoji->action, EmojiChange::Action::unchanged); // the slash list opened first
    EXPECT_EQ(slash.calloutType->action, CalloutChange::Action::close);
    // With the slash list open, ":sm" is part of its query: the emoji list stays shut.
    const TriggerPass typing = run(u"/x:sm‸", slashOpen);
    EXPECT_FALSE(typing.emoji);
    EXPECT_FALSE(typing.open.emoji);
    // The emoji list takes precedence over the others when several are open.
    const TriggerPass emoji = run(u"> [!x] :smi‸", OpenLists{false, true, true});
    // The callout check did not run at all, although its list was marked open, because the emoji
    // list came first.
    EXPECT_FALSE(emoji.calloutType);
    ASSERT_TRUE(emoji.emoji);
    EXPECT_EQ(emoji.emoji->action, EmojiChange::Action::update);
    const TriggerPass callout = run(u"> [!‸]", none);
    // The slash and emoji checks find nothing here, so the pass ends with just the callout list
    // open.
    EXPECT_EQ(callout.open, calloutOpen);
}

// Commits.

const QDateTime pinned(QDate(2026, 3, 4), QTime(5, 6, 7));

TEST(SlashCommitTest, ReplacesTheSlashAndQueryAndPlacesTheCaret)
{
    const struct {
        const char16_t* before;
        // Held by reference and not copied, because the checks below tell commands apart by their
        // address.
        const SlashCommand& command;
        const char16_t* after;
    } rows[] = {
        {u"/he‸", SlashCommand::heading2(), u"## ‸"},
        {u"  /co‸ tail", SlashCommand::codeBlock(), u"  ```\n\n```‸ tail"},
        {u"/call‸", SlashCommand::callout(), u"> [!‸]\n> "},
        {u"ab /emo‸", SlashCommand::emojiPicker(), u"ab ‸"},
        {u"no slash‸", SlashCommand::bulletList(), u"no slash- ‸"},
    };
    for (const auto& row : rows) {
        const auto [text, selection] = CaretNotation::parse(QString::fromUtf16(row.before));
        const SlashCommit commit = commitSlashCommand(text, selection.position, row.command, pinned);
        EXPECT_EQ(CaretNotation::afterStep(text, commit.step), QString::fromUtf16(row.after));
        EXPECT_EQ(commit.step.replacements.size(), 1u);
        // Comparing addresses works only while each accessor returns a reference to the same
        // object on every call. Both flags must also be false for the other commands, which is why
        // they are compared and not just tested for true.
        EXPECT_EQ(commit.handsOverToCalloutList, &row.command == &SlashCommand::callout());
        EXPECT_EQ(commit.opensCharacterPicker, &row.command == &SlashCommand::emojiPicker());
    }
}

TEST(SlashCommitTest, DatesComeFromTheTimeHandedInAndCalloutHandsOverToItsList)
{
    const SlashCommit date = commitSlashCommand(QStringLiteral("/da"), 3, SlashCommand::date(), pinned);
    // Expands the command a second time with the same pinned time. The result can therefore be
    // compared exactly, whatever the date format is, and does not depend on the clock.
    const QString expanded = SlashCommand::date().expand(pinned);
    EXPECT_TRUE(expanded.contains(QStringLiteral("2026")));
    EXPECT_EQ(CaretNotation::afterStep(QStringLiteral("/da"), date.step), expanded + u'‸');

    const SlashCommit callout = commitSlashCommand(QStringLiteral("/cal"), 4, SlashCommand::callout(), pinned);
    const QString changed = callout.step.applied(QStringLiteral("/cal"));
    // Uses the changed text and the caret from the step, as an editor would after applying it. The
    // caret stands between "> [!" and "]", so the query is empty and every type is offered.
    const CalloutChange list = checkCalloutTypeTrigger(changed, callout.step.selection.position, none);
    EXPECT_EQ(list.action, CalloutChange::Action::open);
    EXPECT_EQ(list.entries, CalloutType::all());
}

TEST(EmojiCommitTest, WritesTheShortcodeBetweenColonsAndASpace)
{
    // The shortcode replaces the text from the last ":" before the caret, so the finished ":b:" in
    // the third row is untouched. The space is added even if one follows already, which leaves two
    // before "end", with the caret between them.
    const std::tuple<const char16_t*, const char16_t*, const char16_t*> rows[] = {
        {u":smi‸", u"smile", u":smile: ‸"},
        {u"note:sm‸ end", u"smile", u"note:smile: ‸ end"},
        {u"a :b: :+‸", u"+1", u"a :b: :+1: ‸"},
        {u"smi‸", u"smile", u"not handled"}, // no colon: the list stays open
    };
    for (const auto& [before, shortcode, after] : rows) {
        const auto [text, selection] = CaretNotation::parse(QString::fromUtf16(before));
        EXPECT_EQ(CaretNotation::afterStep(text, commitEmoji(text, selection.position, QString::fromUtf16(shortcode))),
                  QString::fromUtf16(after));
    }
}

TEST(CalloutCommitTest, WritesTheNameThroughTheFirstBracket)
{
    // Everything from the type's start through the first "]" is replaced by the name, a "]" and a
    // space, so the half-typed "wa" disappears wherever the caret stands in it. A title keeps its
    // own blank, and lines below are not touched. Without a "]" there is nothing to write through,
    // and no step is returned.
    const std::pair<const char16_t*, const char16_t*> rows[] = {
        {u"> [!wa‸]", u"> [!WARNING] ‸"},
        {u"> [!wa‸] Title", u"> [!WARNING] ‸ Title"},
        {u"x\n> [!‸]\n> body", u"x\n> [!WARNING] ‸\n> body"},
        {u"> [!wa‸", u"not handled"},
        {u"plain‸", u"not handled"},
    };
    for (const auto& [before, after] : rows) {
        const auto [text, selection] = CaretNotation::parse(QString::fromUtf16(before));
        EXPECT_EQ(CaretNotation::afterStep(text, commitCalloutType(text, selection.position, CalloutType::warning())),
                  QString::fromUtf16(after));
    }
}

TEST(SlashShortcutTest, InsertsASlashAtTheCaretAndShowsEveryCommand)
{
    const std::pair<const char16_t*, const char16_t*> rows[] = {
        {u"abc‸def", u"abc/‸def"},
        {u"a«bc»d", u"a/‸bcd"}, // a selection is never replaced
        {u"‸", u"/‸"},
    };
    for (const auto& [before, after] : rows) {
        const auto [text, selection] = CaretNotation::parse(QString::fromUtf16(before));
        // The list comes back together with the step, because a check of the text alone would not
        // open it: in "abc/‸def" the slash is not alone on its line.
        const auto shortcut = openSlashPanelFromShortcut(text, selection, none);
        ASSERT_TRUE(shortcut);
        EXPECT_EQ(CaretNotation::afterStep(text, shortcut->step), QString::fromUtf16(after));
        EXPECT_EQ(shortcut->list.action, SlashChange::Action::open);
        EXPECT_EQ(shortcut->list.entries, SlashCommand::allCommands());
        // The planned caret is placed even when the view refuses the insertion.
        EXPECT_EQ(shortcut->step.selectionRule, SelectionRule::alsoWhenRefused);
    }
    // With the slash list already open, the shortcut returns nothing, so no second "/" is written.
    EXPECT_FALSE(openSlashPanelFromShortcut(QStringLiteral("x"), TextSelection::caret(1), slashOpen));
    // Typing after the shortcut narrows the list: the prefix now holds a "/".
    const SlashChange narrowed = checkSlashTrigger(QStringLiteral("abc/ta"), 6, slashOpen);
    EXPECT_EQ(narrowed.action, SlashChange::Action::update);
    EXPECT_EQ(narrowed.query, QStringLiteral("ta"));
}

// Keys while a list is open.

TEST(PopupKeyRoutingTest, TheFirstOpenListTakesItsKeysByCodeAlone)
{
    using K = PopupKeyAction;
    // When several lists are open, the emoji list takes the key first, then the callout list, then
    // the slash list. A key that the list does not use is still reported with that list's name but
    // as an ordinary key. Code 48 shows that the lists differ: it commits in the callout list and
    // is ordinary in the other two.
    const struct {
        OpenLists open;
        qint64 keyCode;
        PopupKeyRoute route;
    } rows[] = {
        {none, 126, {std::nullopt, K::ordinaryKey}},
        {none, 53, {std::nullopt, K::ordinaryKey}},
        {emojiOpen, 126, {PopupList::emoji, K::moveUp}},
        {emojiOpen, 125, {PopupList::emoji, K::moveDown}},
        {emojiOpen, 36, {PopupList::emoji, K::commit}},
        {emojiOpen, 48, {PopupList::emoji, K::ordinaryKey}},
        {emojiOpen, 53, {PopupList::emoji, K::close}},
        {emojiOpen, 0, {PopupList::emoji, K::ordinaryKey}},
        {calloutOpen, 48, {PopupList::calloutType, K::commit}},
        {calloutOpen, 36, {PopupList::calloutType, K::commit}},
        {slashOpen, 48, {PopupList::slash, K::ordinaryKey}},
        {slashOpen, 36, {PopupList::slash, K::commit}},
        {slashOpen, 51, {PopupList::slash, K::ordinaryKey}},
        {OpenLists{true, true, true}, 53, {PopupList::emoji, K::close}},
        {OpenLists{true, false, true}, 48, {PopupList::calloutType, K::commit}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(routePopupKey(row.keyCode, row.open), row.route) << row.keyCode;
}

TEST(PopupKeyRoutingTest, TheHighlightStopsAtTheEndsAndOnlyAnEntryCommits)
{
    EXPECT_EQ(movedHighlight(0, 5, PopupKeyAction::moveUp), 0);
    EXPECT_EQ(movedHighlight(2, 5, PopupKeyAction::moveUp), 1);
    EXPECT_EQ(movedHighlight(4, 5, PopupKeyAction::moveDown), 4);
    EXPECT_EQ(movedHighlight(1, 5, PopupKeyAction::moveDown), 2);
    // The result is limited to the last entry after the move: 9 + 1 in a list of 3 gives 2. An
    // empty list has no last entry, and its highlight stays at 0.
    EXPECT_EQ(movedHighlight(9, 3, PopupKeyAction::moveDown), 2); // a list refilled shorter
    EXPECT_EQ(movedHighlight(0, 0, PopupKeyAction::moveDown), 0);
    EXPECT_EQ(committedEntry(2, 3), std::optional<qsizetype>(2));
    // Valid entries run from 0 to count - 1, so an index equal to the count commits nothing, and
    // an empty list has no valid index at all.
    EXPECT_FALSE(committedEntry(3, 3));
    EXPECT_FALSE(committedEntry(-1, 3));
    EXPECT_FALSE(committedEntry(0, 0));
}

TEST(PopupTriggerBadInputTest, CalloutHeadersWithoutABracketAndLongLinesCloseTheLists)
{
    // Twenty thousand letters and no "]" force the search for the bracket to run to the end of the
    // line without finding one. Both the check and the commit must then give up.
    const QString header = QStringLiteral("> [!") + QString(20000, u'a');
    EXPECT_EQ(checkCalloutTypeTrigger(header, header.size(), calloutOpen).action, CalloutChange::Action::close);
    EXPECT_FALSE(commitCalloutType(header, header.size(), CalloutType::note()));
    // The last ":" stands directly before the caret, so the query is empty and too short, and the
    // list closes.
    const QString colons = QString(20000, u':');
    EXPECT_EQ(checkEmojiTrigger(colons, colons.size(), emojiOpen).action, EmojiChange::Action::close);
    const QString slashes = QString(20000, u'/');
    // The slash list also sees an empty query here but stays open, since an empty query matches
    // commands, unlike in the emoji list. The lone-slash condition applies only to opening, so the
    // many slashes before the last one do no harm.
    const SlashChange slash = checkSlashTrigger(slashes, slashes.size(), slashOpen);
    EXPECT_EQ(slash.action, SlashChange::Action::update); // the empty query after the last "/"
    EXPECT_TRUE(slash.query.isEmpty());
}

} // namespace
