/*
 * Pins the smallest-change search and the undo history built on edit records. PlainEditor stands
 * in for an editor: its edits change its own text and then hand the handle a record with the new
 * text, while undo and redo come back through its applier. Every test seeds the handle with
 * adoptInitialText before the first edit, since later texts are compared with what the handle
 * knows. The closing test tells handles from TextUndoHandle's factory apart from the registry's
 * default ones.
 */
#include "MirelNotes/Editor/TextEditRecord.h"
#include "MirelNotes/Editor/TextUndoHandle.h"
#include "MirelNotesCore/Notes/DocumentRegistry.h"

#include <gtest/gtest.h>

namespace {

// A text the handle's steps are applied to, as an editor would.
struct PlainEditor {
    QString text;
    TextSelection selection;
    TextUndoHandle::Applier applier()
    {
        // The lambda keeps a pointer to this editor, so the editor must outlive the applier and
        // stay in place. The returned text is the result after the replacement, which the handle's
        // knownText is later compared with.
        return [this](const TextReplacement& replacement, TextSelection after) {
            text.replace(replacement.from, replacement.length, replacement.text);
            selection = after;
            return text;
        };
    }
    void edit(TextUndoHandle& handle, qsizetype from, qsizetype length, const QString& inserted, bool typing)
    {
        // Built before the text changes, because the removed characters and the old selection
        // can't be read afterwards. The selection after the edit isn't known yet, so it starts
        // empty and is filled in below.
        TextEditRecord record{from, text.mid(from, length), inserted, selection, {}, typing};
        text.replace(from, length, inserted);
        selection = TextSelection::caret(from + inserted.size());
        record.after = selection;
        handle.record(record, text);
    }
};

TEST(TextEditRecordTest, SmallestChangeKeepsTheCommonStartAndEnd)
{
    struct Case {
        QString before;
        QString after;
        std::optional<std::tuple<qsizetype, QString, QString>> expected;
    };
    // The common start is taken before the common end: "aaaa" to "aaa" shares three characters at
    // the start, so the removal is at 3, not at 0. The two emoji share their first UTF-16 unit,
    // yet the change starts at 1 and holds both units, because a surrogate pair must not be split.
    const QList<Case> cases{
        {QStringLiteral("abc"), QStringLiteral("abc"), std::nullopt},
        {QStringLiteral("abc"), QStringLiteral("abxc"), std::tuple(2, QString(), QStringLiteral("x"))},
        {QStringLiteral("aaaa"), QStringLiteral("aaa"), std::tuple(3, QStringLiteral("a"), QString())},
        {QString(), QStringLiteral("new"), std::tuple(0, QString(), QStringLiteral("new"))},
        {QStringLiteral("one two"), QStringLiteral("one 2"), std::tuple(4, QStringLiteral("two"), QStringLiteral("2"))},
        {QStringLiteral("x\U0001F600y"), QStringLiteral("x\U0001F601y"),
         std::tuple(1, QStringLiteral("\U0001F600"), QStringLiteral("\U0001F601"))},
    };
    for (const Case& test : cases) {
        const std::optional<TextEditRecord> change = TextEditRecords::smallestChange(test.before, test.after);
        ASSERT_EQ(change.has_value(), test.expected.has_value()) << qPrintable(test.after);
        if (!change)
            continue;
        EXPECT_EQ(change->from, std::get<0>(*test.expected)) << qPrintable(test.after);
        EXPECT_EQ(change->removed, std::get<1>(*test.expected)) << qPrintable(test.after);
        EXPECT_EQ(change->inserted, std::get<2>(*test.expected)) << qPrintable(test.after);
        // Whatever split is chosen, applying it to the old text must give the new one.
        QString applied = test.before;
        EXPECT_EQ(applied.replace(change->from, change->removed.size(), change->inserted), test.after);
    }
}

TEST(TextEditRecordTest, HintsNarrowTheSearchWithoutChangingTheAnswer)
{
    const QString before = QStringLiteral("head middle tail");
    const QString after = QStringLiteral("head MIDDLE tail");
    // The hints give the lengths known to be equal at the start and the end: "head " and " tail"
    // are five characters each.
    const std::optional<TextEditRecord> hinted = TextEditRecords::smallestChange(before, after, 5, 5);
    ASSERT_TRUE(hinted);
    EXPECT_EQ(hinted->from, 5);
    EXPECT_EQ(hinted->removed, QStringLiteral("middle"));
    // A tail longer than what is left after the head is cut to fit.
    const std::optional<TextEditRecord> clamped =
        TextEditRecords::smallestChange(QStringLiteral("ab"), QStringLiteral("aXb"), 1, 10);
    ASSERT_TRUE(clamped);
    EXPECT_EQ(clamped->inserted, QStringLiteral("X"));
}

TEST(TextUndoHandleTest, TypingMergesInsertionsAndDeletionsUntilTheRunBreaks)
{
    TextUndoHandle handle;
    PlainEditor editor{QStringLiteral("x"), TextSelection::caret(1)};
    handle.adoptInitialText(editor.text);
    editor.edit(handle, 1, 0, QStringLiteral("a"), true);
    editor.edit(handle, 2, 0, QStringLiteral("b"), true);
    // The text runs x, xa, xab, then xa and x again. The two insertions share one step and the two
    // deletions another, hence a count of 2.
    editor.edit(handle, 2, 1, QString(), true); // Backspace: a new kind, a new step
    editor.edit(handle, 1, 1, QString(), true);  // merges into the Backspace run
    EXPECT_EQ(editor.text, QStringLiteral("x"));
    EXPECT_EQ(handle.stack().count(), 2);
    handle.breakTypingRun();
    editor.edit(handle, 1, 0, QStringLiteral("c"), true);
    // The run ended at 2, after the "c", so an insertion at 0 starts a fourth step even though
    // both are typed insertions.
    editor.edit(handle, 0, 0, QStringLiteral("y"), true); // not where the run ended
    EXPECT_EQ(handle.stack().count(), 4);

    const TextUndoHandle::Applier applier = editor.applier();
    // Undo goes from "yxc" back through one step at a time. The third undo restores both deleted
    // characters at once, and the fourth removes both typed ones.
    for (const char* expected : {"xc", "x", "xab", "x"}) {
        ASSERT_TRUE(handle.undo(applier));
        EXPECT_EQ(editor.text, QString::fromLatin1(expected));
        EXPECT_EQ(handle.knownText(), editor.text);
    }
    EXPECT_FALSE(handle.undo(applier));
}

TEST(TextUndoHandleTest, AnUnknownOutsideTextIsOneStepAndAKnownOneNone)
{
    TextUndoHandle handle;
    PlainEditor editor{QStringLiteral("first line\nsecond"), TextSelection::caret(0)};
    handle.adoptInitialText(editor.text);
    editor.edit(handle, 5, 0, QStringLiteral("!"), false);
    // The edit above already told the handle this text, so taking it in again must not add a step.
    handle.adoptOutsideText(editor.text); // another editor's echo
    EXPECT_EQ(handle.stack().count(), 1);

    // Set without a record, as when a file is reloaded: the handle has to work out the difference
    // itself and make it undoable.
    editor.text = QStringLiteral("first! line\nsecond, reloaded");
    handle.adoptOutsideText(editor.text);
    EXPECT_EQ(handle.stack().count(), 2);
    const TextUndoHandle::Applier applier = editor.applier();
    ASSERT_TRUE(handle.undo(applier));
    EXPECT_EQ(editor.text, QStringLiteral("first! line\nsecond"));
    ASSERT_TRUE(handle.undo(applier));
    EXPECT_EQ(editor.text, QStringLiteral("first line\nsecond"));
    ASSERT_TRUE(handle.redo(applier));
    ASSERT_TRUE(handle.redo(applier));
    EXPECT_EQ(editor.text, QStringLiteral("first! line\nsecond, reloaded"));
}

TEST(TextUndoHandleTest, TheFactoryMakesEveryNotesHistoryOneOfOurs)
{
    // A handle from a registry without our factory is of another kind, and from() answers null for
    // it instead of casting blindly.
    EXPECT_EQ(TextUndoHandle::from(DocumentRegistry().makeUndoHandle()), nullptr);
    EXPECT_NE(TextUndoHandle::from(DocumentRegistry(TextUndoHandle::factory()).makeUndoHandle()), nullptr);
}

} // namespace
