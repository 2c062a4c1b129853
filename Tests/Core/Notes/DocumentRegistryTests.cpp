#include "MirelNotesCore/Notes/DocumentRegistry.h"

#include "MirelNotesCore/Notes/FileNode.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

QUrl note(const QString& name)
{
    return fileUrl(QStringLiteral("/vault/") + name);
}

class DocumentRegistryTest : public ::testing::Test {
protected:
    std::shared_ptr<SharedDocument> registered(const QUrl& url, const QString& text = QString())
    {
        auto document = std::make_shared<SharedDocument>(url, text);
        registry.registerDocument(document);
        return document;
    }

    DocumentRegistry registry;
};

// Each vault session has its own: a document of one is never found in another.
TEST_F(DocumentRegistryTest, TwoRegistriesShareNothing)
{
    const auto document = registered(note(QStringLiteral("a.md")));
    DocumentRegistry other;
    EXPECT_EQ(other.document(note(QStringLiteral("a.md"))), nullptr);
    other.forgetBeneath(note(QString()));
    EXPECT_EQ(registry.document(note(QStringLiteral("a.md"))), document);
}

TEST_F(DocumentRegistryTest, AnUnregisteredUrlFindsNothing)
{
    EXPECT_EQ(registry.document(note(QStringLiteral("never.md"))), nullptr);
    const auto document = registered(note(QStringLiteral("a.md")));
    EXPECT_EQ(registry.document(note(QStringLiteral("never.md"))), nullptr);
    EXPECT_EQ(registry.document(note(QStringLiteral("a.md"))), document);
}

TEST_F(DocumentRegistryTest, NeverKeepsADocumentAlive)
{
    std::weak_ptr<SharedDocument> watch;
    {
        const auto document = registered(note(QStringLiteral("a.md")));
        watch = document;
    }
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(registry.document(note(QStringLiteral("a.md"))), nullptr);
    EXPECT_EQ(registry.document(note(QStringLiteral("a.md"))), nullptr);
    // The next holder starts a new buffer that the registry finds again.
    const auto next = registered(note(QStringLiteral("a.md")), QStringLiteral("again"));
    EXPECT_EQ(registry.document(note(QStringLiteral("a.md"))), next);
}

TEST_F(DocumentRegistryTest, RegisteringReplacesALiveEntry)
{
    const auto first = registered(note(QStringLiteral("a.md")), QStringLiteral("first"));
    const auto second = registered(note(QStringLiteral("a.md")), QStringLiteral("second"));
    EXPECT_EQ(registry.document(note(QStringLiteral("a.md"))), second);
    EXPECT_EQ(first->text(), QStringLiteral("first")); // lives on, unshared
}

TEST_F(DocumentRegistryTest, TwoFormsOfOnePathAreTwoDocuments)
{
    const QUrl clean = note(QStringLiteral("a.md"));
    const QUrl uncleaned = QUrl::fromLocalFile(QStringLiteral("/vault/./a.md"));
    const auto first = registered(clean);
    const auto second = registered(uncleaned);
    EXPECT_EQ(registry.document(clean), first);
    EXPECT_EQ(registry.document(uncleaned), second);
}

// Files on disk with more than one name: a link to a note, a link to that
// link, a folder reached through a link to it, and a file of its own.
class DocumentRegistryOnDisk : public DocumentRegistryTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(disk.isValid());
        ASSERT_TRUE(QDir(disk.path()).mkdir(QStringLiteral("Folder")));
        for (const char* name : {"Target.md", "Other.md", "Folder/Inner.md"}) {
            QFile file(path(QString::fromUtf8(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        ASSERT_TRUE(QFile::link(QStringLiteral("Target.md"), path(QStringLiteral("Alias.md"))));
        ASSERT_TRUE(QFile::link(QStringLiteral("Alias.md"), path(QStringLiteral("Chain.md"))));
        ASSERT_TRUE(QFile::link(QStringLiteral("Folder"), path(QStringLiteral("Linked"))));
    }

    QString path(const QString& name) const { return disk.filePath(name); }
    QUrl url(const QString& name) const { return fileUrl(path(name)); }

    QTemporaryDir disk;
};

// One file is one document, whichever of its names a holder opened it by and
// whichever name the next holder asks by; the document keeps its own URL.
TEST_F(DocumentRegistryOnDisk, EveryNameOfAFileFindsItsOneDocument)
{
    struct Case {
        const char* label;
        const char* entered;
        const char* asked;
        bool same;
    };
    const Case cases[] = {
        {"a link to the note", "Target.md", "Alias.md", true},
        {"the note a link leads to", "Alias.md", "Target.md", true},
        {"a link to a link", "Target.md", "Chain.md", true},
        {"two links", "Chain.md", "Alias.md", true},
        {"a note in a linked folder", "Folder/Inner.md", "Linked/Inner.md", true},
        {"a note not made yet, in a linked folder", "Linked/New.md", "Folder/New.md", true},
        {"another note", "Target.md", "Other.md", false},
        {"a link to another note", "Other.md", "Alias.md", false},
        {"another name in the linked folder", "Folder/Inner.md", "Linked/New.md", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        DocumentRegistry documents;
        const QUrl entered = url(QString::fromUtf8(c.entered));
        const QUrl asked = url(QString::fromUtf8(c.asked));
        const auto document = std::make_shared<SharedDocument>(entered, QString());
        documents.registerDocument(document);
        EXPECT_EQ(documents.document(asked) == document, c.same);
        EXPECT_EQ(DocumentRegistry::isSameFile(entered, asked), c.same);
        EXPECT_EQ(DocumentRegistry::isSameFile(asked, entered), c.same);
        EXPECT_EQ(document->url(), entered);
        EXPECT_EQ(documents.document(entered), document);
    }
}

// The names are followed at each look-up: a link pointed at another note
// leads to that note's document from then on, and a document gone is not
// found by any name.
TEST_F(DocumentRegistryOnDisk, ALinkLeadsToTheDocumentOfTheNoteItNowNames)
{
    const auto target = registered(url(QStringLiteral("Target.md")));
    auto other = registered(url(QStringLiteral("Other.md")));
    EXPECT_EQ(registry.document(url(QStringLiteral("Alias.md"))), target);

    ASSERT_TRUE(QFile::remove(path(QStringLiteral("Alias.md"))));
    ASSERT_TRUE(QFile::link(QStringLiteral("Other.md"), path(QStringLiteral("Alias.md"))));
    EXPECT_EQ(registry.document(url(QStringLiteral("Alias.md"))), other);
    EXPECT_EQ(registry.document(url(QStringLiteral("Chain.md"))), other);

    other.reset(); // its last holder lets it go
    EXPECT_EQ(registry.document(url(QStringLiteral("Alias.md"))), nullptr);
    EXPECT_EQ(registry.document(url(QStringLiteral("Target.md"))), target);
}

// Before the note goes or moves, a holder that opened it by a link (or a
// note of a folder by a link to it) writes its waiting edit too.
TEST_F(DocumentRegistryOnDisk, FlushBeneathAsksTheHoldersOfALinkToTheItem)
{
    struct Case {
        const char* label;
        const char* entered;
        const char* item;
        bool asked;
    };
    const Case cases[] = {
        {"a link to the note", "Alias.md", "Target.md", true},
        {"a link to a link to the note", "Chain.md", "Target.md", true},
        {"a note in a linked folder", "Linked/Inner.md", "Folder", true},
        {"a note in a folder, by the link to it", "Folder/Inner.md", "Linked", true},
        {"a link to another note", "Alias.md", "Other.md", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        DocumentRegistry documents;
        const auto document = std::make_shared<SharedDocument>(url(QString::fromUtf8(c.entered)), QString());
        documents.registerDocument(document);
        int requests = 0;
        QObject::connect(document.get(), &SharedDocument::flushRequested, [&requests] { ++requests; });
        documents.flushBeneath(url(QString::fromUtf8(c.item)));
        EXPECT_EQ(requests, c.asked ? 1 : 0);
    }
}

TEST_F(DocumentRegistryTest, AllHoldersShareOneUndoHandlePerDocument)
{
    const auto document = registered(note(QStringLiteral("a.md")));
    const auto shade = registry.document(note(QStringLiteral("a.md")));
    const auto sticky = registry.document(note(QStringLiteral("a.md")));
    EXPECT_EQ(shade->undoHandle(), document->undoHandle());
    EXPECT_EQ(sticky->undoHandle(), document->undoHandle());
}

TEST_F(DocumentRegistryTest, RekeyMovesALiveDocumentToTheNewUrl)
{
    const auto document = registered(note(QStringLiteral("old.md")), QStringLiteral("kept"));
    const auto undo = document->undoHandle();
    EXPECT_EQ(registry.rekeyBeneath(note(QStringLiteral("old.md")), note(QStringLiteral("new.md"))),
              QList{document});
    EXPECT_EQ(document->url(), note(QStringLiteral("new.md")));
    EXPECT_EQ(document->undoHandle(), undo);
    EXPECT_EQ(registry.document(note(QStringLiteral("new.md"))), document);
    EXPECT_EQ(registry.document(note(QStringLiteral("old.md"))), nullptr);
    EXPECT_TRUE(
        registry.rekeyBeneath(note(QStringLiteral("gone.md")), note(QStringLiteral("x.md"))).isEmpty());
    EXPECT_EQ(registry.document(note(QStringLiteral("x.md"))), nullptr);
}

// Holders learn the new address from the document itself; one that looks the
// registry up from the signal finds the document there already. A view that
// waits at the new address for a holder learns of it as of a registration.
TEST_F(DocumentRegistryTest, RekeyAnnouncesTheNewUrl)
{
    const auto document = registered(note(QStringLiteral("old.md")));
    const auto untouched = registered(note(QStringLiteral("other.md")));
    std::vector<std::shared_ptr<SharedDocument>> found;
    QObject::connect(document.get(), &SharedDocument::urlChanged, [this, &found](const QUrl& url) {
        found.push_back(registry.document(url));
    });
    std::vector<std::pair<QUrl, std::shared_ptr<SharedDocument>>> arrivals;
    QObject::connect(&registry, &DocumentRegistry::documentRegistered,
                     [&arrivals](const std::shared_ptr<SharedDocument>& arrived) {
                         arrivals.emplace_back(arrived->url(), arrived);
                     });
    registry.rekeyBeneath(note(QStringLiteral("old.md")), note(QStringLiteral("new.md")));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found.front(), document);
    ASSERT_EQ(arrivals.size(), 1u) << "only the moved document arrives";
    EXPECT_EQ(arrivals.front().first, note(QStringLiteral("new.md")));
    EXPECT_EQ(arrivals.front().second, document);
}

// A holder of a deleted note (a sticky note) keeps its buffer; a new note made
// later under the same name starts from its own file, not from that buffer.
TEST_F(DocumentRegistryTest, ForgetBeneathDropsTheItemAndEverythingInsideItOnly)
{
    const auto folderNote = registered(note(QStringLiteral("Folder/a.md")), QStringLiteral("deleted text"));
    const auto sibling = registered(note(QStringLiteral("Folder 2/b.md")));
    registry.forgetBeneath(note(QStringLiteral("Folder")));
    EXPECT_EQ(registry.document(note(QStringLiteral("Folder/a.md"))), nullptr);
    EXPECT_EQ(registry.document(note(QStringLiteral("Folder 2/b.md"))), sibling);
    EXPECT_EQ(folderNote->text(), QStringLiteral("deleted text"));
}

TEST_F(DocumentRegistryTest, FlushBeneathAsksTheItemAndEverythingInsideItOnly)
{
    struct Entry {
        const char* name;
        bool asked;
    };
    const Entry entries[] = {{"Flush/a.md", true}, {"Flush/deep/b.md", true}, {"Flush", true},
                             {"Flush 2/c.md", false}, {"Flushed.md", false}, {"d.md", false}};
    std::vector<std::shared_ptr<SharedDocument>> documents;
    std::vector<int> requests(std::size(entries), 0);
    for (size_t i = 0; i < std::size(entries); ++i) {
        documents.push_back(registered(note(QString::fromUtf8(entries[i].name))));
        QObject::connect(documents.back().get(), &SharedDocument::flushRequested, [&requests, i] { ++requests[i]; });
    }
    registry.flushBeneath(note(QStringLiteral("Flush")));
    for (size_t i = 0; i < std::size(entries); ++i)
        EXPECT_EQ(requests[i], entries[i].asked ? 1 : 0) << entries[i].name;
}

TEST_F(DocumentRegistryTest, RekeyBeneathMovesTheItemAndEverythingInsideIt)
{
    struct Entry {
        const char* name;
        const char* after; // null: stays
    };
    const std::vector<Entry> entries = {
        {"Folder", "Plans"},
        {"Folder/a.md", "Plans/a.md"},
        {"Folder/Sub/b.md", "Plans/Sub/b.md"},
        {"Folder 2/c.md", nullptr},
        {"Folder.md", nullptr},
        {"Other/Folder/d.md", nullptr},
    };
    std::vector<std::shared_ptr<SharedDocument>> documents;
    for (const Entry& entry : entries)
        documents.push_back(registered(note(QString::fromUtf8(entry.name)), QString::fromUtf8(entry.name)));
    const auto undo = documents[1]->undoHandle();
    QObject counter;
    int announced = 0;
    for (const auto& document : documents)
        QObject::connect(document.get(), &SharedDocument::urlChanged, &counter, [&announced] { ++announced; });

    const QList<std::shared_ptr<SharedDocument>> moved =
        registry.rekeyBeneath(note(QStringLiteral("Folder")), note(QStringLiteral("Plans")));

    EXPECT_EQ(moved.size(), 3);
    EXPECT_EQ(announced, 3);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const QUrl before = note(QString::fromUtf8(entries[i].name));
        const QUrl after = entries[i].after ? note(QString::fromUtf8(entries[i].after)) : before;
        EXPECT_EQ(documents[i]->url(), after) << entries[i].name;
        EXPECT_EQ(registry.document(after), documents[i]) << entries[i].name;
        EXPECT_EQ(documents[i]->text(), QString::fromUtf8(entries[i].name));
        if (entries[i].after) {
            EXPECT_EQ(registry.document(before), nullptr) << entries[i].name;
        }
    }
    EXPECT_EQ(documents[1]->undoHandle(), undo);
}

// A folder renamed to the name another folder gave up a moment ago: the
// documents that move in are not taken out with those that leave.
TEST_F(DocumentRegistryTest, RekeyBeneathOntoAnAddressJustLeft)
{
    const auto leaving = registered(note(QStringLiteral("B/x.md")));
    registry.rekeyBeneath(note(QStringLiteral("B")), note(QStringLiteral("C")));
    const auto arriving = registered(note(QStringLiteral("A/x.md")));
    registry.rekeyBeneath(note(QStringLiteral("A")), note(QStringLiteral("B")));
    EXPECT_EQ(registry.document(note(QStringLiteral("B/x.md"))), arriving);
    EXPECT_EQ(registry.document(note(QStringLiteral("C/x.md"))), leaving);
}

TEST_F(DocumentRegistryTest, LookUpsAndRegistrationsFromManyThreads)
{
    constexpr int threadCount = 8;
    constexpr int rounds = 500;
    std::atomic<int> mismatches = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([this, t, &mismatches] {
            // Each thread owns its documents (a QObject dies on its own thread) and
            // also reads a URL every thread writes.
            const QUrl own = note(QStringLiteral("own-%1.md").arg(t));
            const QUrl common = note(QStringLiteral("common.md"));
            for (int i = 0; i < rounds; ++i) {
                const auto mine = registered(own);
                if (registry.document(own) != mine)
                    ++mismatches;
                const auto shared = registered(common);
                const auto found = registry.document(common);
                if (found && found->url() != common)
                    ++mismatches;
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches, 0);
}

} // namespace
