#include "MirelNotesCore/Notes/DocumentRegistry.h"
#include "MirelNotesCore/Notes/ExternalChangeCheck.h"
#include "MirelNotesCore/Notes/SharedDocument.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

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
    EXPECT_EQ(ExternalChangeCheck::ontoMergedSave(posted, merged, typed, document.earlierTexts()), MergeResult::clean(typed))
        << "against every text the file held, the other program's line is lost";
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
