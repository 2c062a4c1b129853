#include "MirelNotesCore/Notes/DocumentRegistry.h"
#include "MirelNotesCore/Notes/ExternalChangeCheck.h"
#include "MirelNotesCore/Notes/SaveCycle.h"
#include "MirelNotesCore/Notes/SharedDocument.h"
#include "MirelNotesCore/Platform/HeapTrim.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

const QUrl url = QUrl::fromLocalFile(QStringLiteral("/vault/a.md"));

TEST(SharedDocument, StartsUnmanagedWithTheGivenTextAndItsOwnUndoHandle)
{
    SharedDocument first(url, QStringLiteral("hello"));
    SharedDocument second(url, QStringLiteral("hello"));
    EXPECT_EQ(first.url(), url);
    EXPECT_EQ(first.text(), QStringLiteral("hello"));
    EXPECT_FALSE(first.isManaged());
    ASSERT_NE(first.undoHandle(), nullptr);
    EXPECT_EQ(first.undoHandle(), first.undoHandle());
    EXPECT_NE(first.undoHandle(), second.undoHandle());
}

TEST(SharedDocument, EveryAssignmentSignalsAlsoOfAnEqualValue)
{
    SharedDocument document(url, QStringLiteral("same"));
    QSignalSpy texts(&document, &SharedDocument::textChanged);
    QSignalSpy managed(&document, &SharedDocument::isManagedChanged);
    document.setText(QStringLiteral("same"));
    document.setText(QStringLiteral("new"));
    document.setManaged(false);
    document.setManaged(true);
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(texts.at(0).at(0).toString(), QStringLiteral("same"));
    EXPECT_EQ(texts.at(1).at(0).toString(), QStringLiteral("new"));
    ASSERT_EQ(managed.size(), 2);
    EXPECT_FALSE(managed.at(0).at(0).toBool());
    EXPECT_TRUE(managed.at(1).at(0).toBool());
    EXPECT_TRUE(document.isManaged());
}

TEST(SharedDocument, ItsReadFailureSignalsOnlyChanges)
{
    SharedDocument document(url, QString());
    QSignalSpy failures(&document, &SharedDocument::readFailureChanged);
    document.setReadFailure(std::nullopt);
    document.setReadFailure(QStringLiteral("not UTF-8"));
    document.setReadFailure(QStringLiteral("not UTF-8"));
    document.setReadFailure(std::nullopt);
    ASSERT_EQ(failures.size(), 2);
    EXPECT_EQ(document.readFailure(), std::nullopt);
}

// The texts a holder may find on disk as the application's own saves.
TEST(SharedDocument, SavedTextsAreThoseInFlightAndTheLastWritten)
{
    SharedDocument document(url, QString());
    document.savePosted(QStringLiteral("a"));
    document.savePosted(QStringLiteral("b"));
    EXPECT_EQ(document.savedTexts(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    document.saveEnded(QStringLiteral("a"), QStringLiteral("a"));
    EXPECT_EQ(document.savedTexts(), (QStringList{QStringLiteral("b"), QStringLiteral("a")}));
    document.saveEnded(QStringLiteral("b"), std::nullopt);
    EXPECT_EQ(document.savedTexts(), QStringList{QStringLiteral("a")});
}

// The application's handle carries the real undo history; the core only keeps it.
class TaggedHandle : public UndoHandle {
public:
    explicit TaggedHandle(int value) : tag(value) {}
    int tag;
};

// The file's texts the document never took in are no merge bases for the
// local text. Here the editor took in the other program's "r59"; the program
// then appended "w60" and a save of ours met that version, unread by anyone
// else, and merged it. Taken for a base, that unread version would make the
// editor's text look like it deleted "w60".
TEST(SharedDocument, OnlyTextsItTookInAreMergeBasesForItsText)
{
    const QString loaded = QStringLiteral("ab\nr57\n");
    SharedDocument document(url, loaded);
    document.rememberFileText(loaded); // read as the document holds it
    const QString posted = QStringLiteral("abc\nr57\n");
    document.setText(posted);
    document.savePosted(posted);
    const QString read = QStringLiteral("ab\nr57\nr59\n"); // read and merged into the editor
    document.rememberFileText(read);
    document.noteTakenIn(read);
    const QString typed = QStringLiteral("abc\nr57\nr59\n");
    document.setText(typed);
    const QString unread = QStringLiteral("ab\nr57\nr59\nw60\n"); // met by the save only
    document.rememberFileText(unread);
    const QString merged = QStringLiteral("abc\nr57\nr59\nw60\n");
    document.saveEnded(posted, merged);

    EXPECT_EQ(document.earlierTexts(), (QStringList{loaded, read, unread, merged}));
    EXPECT_EQ(document.takenEarlierTexts(), (QStringList{loaded, read})) << "what the document held, posted or took in";
    EXPECT_EQ(ExternalChangeCheck::ontoMergedSave(posted, merged, typed, document.takenEarlierTexts()),
              MergeResult::clean(merged));
    // Among every text the file held, the posted text comes first: against
    // it the editor's text added "r59" and the merge "r59" and "w60", which
    // the merge takes as one change that keeps the lines of both.
    EXPECT_EQ(ExternalChangeCheck::ontoMergedSave(posted, merged, typed, document.earlierTexts()),
              MergeResult::clean(merged));
}

// Another program read the note twenty of our saves ago (at twenty of its
// writes a second, a second or so) and wrote its version of that text: the
// document still holds that text, and the check merges against it, so the
// lines saved since stay. A big note keeps fewer texts: their characters are
// bounded, the newest two always kept.
TEST(SharedDocument, KeepsTheTextALaggingWriterBuiltOnWithinABound)
{
    struct Case {
        const char* label;
        int lineLength;
        int lagging;    // how many saves back the other program read
        bool keepsBase; // the text it read is still among the earlier texts
    };
    const QList<Case> cases{
        {"a small note, twenty saves back", 8, 20, true},
        {"a small note, thirty saves back", 8, 30, true},
        {"a big note, two saves back", 300'000, 2, true},
        {"a big note, twenty saves back", 300'000, 20, false},
    };
    for (const Case& test : cases) {
        const QString body = QString(test.lineLength, u'b') + u'\n';
        const auto saved = [&body](int saves) {
            QString text = QStringLiteral("# Plan\n");
            for (int line = 1; line <= saves; ++line)
                text += QStringLiteral("s%1\n").arg(line);
            return text + body + QStringLiteral("---\no1\n");
        };
        constexpr int saves = 40;
        SharedDocument document(url, saved(0));
        for (int save = 0; save <= saves; ++save)
            document.rememberFileText(saved(save));
        const QString read = saved(saves - test.lagging);
        qsizetype characters = 0;
        for (const QString& text : document.earlierTexts())
            characters += text.size();
        EXPECT_LE(document.earlierTexts().size(), SaveCycle::earlierTextsKept) << test.label;
        EXPECT_LE(characters, std::max(SaveCycle::earlierTextsCharacters, 2 * saved(saves).size())) << test.label;
        EXPECT_EQ(document.earlierTexts().contains(read), test.keepsBase) << test.label;
        if (!test.keepsBase)
            continue;
        QString theirs = read;
        theirs.replace(QStringLiteral("---\no1\n"), QStringLiteral("---\no1r2\n"));
        const ExternalChangeCheck::Decision decision =
            ExternalChangeCheck::decide({theirs, saved(saves), saved(saves), {}, false, document.earlierTexts()});
        QString expected = saved(saves);
        expected.replace(QStringLiteral("---\no1\n"), QStringLiteral("---\no1r2\n"));
        EXPECT_EQ(decision.action, ExternalChangeCheck::Decision::Action::merged) << test.label;
        EXPECT_EQ(decision.mergedText, expected) << test.label << ": the lines saved since stay";
    }
}

// A big note under a writer that never stops drops a text at every new one;
// the allocator keeps their pages until the file has been quiet a while, and
// then they are given back.
TEST(SharedDocument, GivesTheDroppedTextsPagesBackOnceTheFileIsQuiet)
{
    const QString big(SaveCycle::earlierTextsCharacters / 2, u'b');
    SharedDocument document(url, big);
    document.rememberFileText(big);
    document.rememberFileText(big + u'1');
    const int before = HeapTrim::runs();
    QTest::qWait(100);
    EXPECT_EQ(HeapTrim::runs(), before) << "nothing was dropped yet";
    document.rememberFileText(big + u'2');
    EXPECT_EQ(document.earlierTexts().size(), 2);
    QTest::qWait(1000);
    document.rememberFileText(big + u'3');
    QTest::qWait(1500);
    EXPECT_EQ(HeapTrim::runs(), before) << "the writer is still at work";
    EXPECT_TRUE(QTest::qWaitFor([before] { return HeapTrim::runs() > before; }, 5000))
        << "the quiet file's dropped texts stay with the allocator";
}

TEST(SharedDocument, ARegistrysDocumentsTakeTheHandlesOfItsFactory)
{
    int made = 0;
    DocumentRegistry tagged([&made] { return std::make_shared<TaggedHandle>(++made); });
    SharedDocument document(url, QString(), tagged.makeUndoHandle());
    const auto* handle = dynamic_cast<TaggedHandle*>(document.undoHandle().get());
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->tag, 1);
    DocumentRegistry plain;
    EXPECT_EQ(dynamic_cast<TaggedHandle*>(plain.makeUndoHandle().get()), nullptr);
    EXPECT_EQ(dynamic_cast<TaggedHandle*>(SharedDocument(url, QString()).undoHandle().get()), nullptr);
    EXPECT_EQ(made, 1) << "a registry without the factory never calls it";
}

} // namespace
