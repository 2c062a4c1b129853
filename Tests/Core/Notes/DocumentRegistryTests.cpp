#include "MirelNotesCore/Notes/DocumentRegistry.h"

#include "MirelNotesCore/Notes/FileNode.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

QUrl note(const QString& name)
{
    return fileUrl(QStringLiteral("/vault/") + name);
}

std::shared_ptr<SharedDocument> registered(const QUrl& url, const QString& text = QString())
{
    auto document = std::make_shared<SharedDocument>(url, text);
    DocumentRegistry::shared().registerDocument(document);
    return document;
}

TEST(DocumentRegistry, IsOneInstance)
{
    EXPECT_EQ(&DocumentRegistry::shared(), &DocumentRegistry::shared());
}

TEST(DocumentRegistry, AnUnregisteredUrlFindsNothing)
{
    EXPECT_EQ(DocumentRegistry::shared().document(note(QStringLiteral("never.md"))), nullptr);
    const auto document = registered(note(QStringLiteral("a.md")));
    EXPECT_EQ(DocumentRegistry::shared().document(note(QStringLiteral("never.md"))), nullptr);
    EXPECT_EQ(DocumentRegistry::shared().document(note(QStringLiteral("a.md"))), document);
}

TEST(DocumentRegistry, NeverKeepsADocumentAlive)
{
    std::weak_ptr<SharedDocument> watch;
    {
        const auto document = registered(note(QStringLiteral("a.md")));
        watch = document;
    }
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(DocumentRegistry::shared().document(note(QStringLiteral("a.md"))), nullptr);
    EXPECT_EQ(DocumentRegistry::shared().document(note(QStringLiteral("a.md"))), nullptr);
    // The next holder starts a new buffer that the registry finds again.
    const auto next = registered(note(QStringLiteral("a.md")), QStringLiteral("again"));
    EXPECT_EQ(DocumentRegistry::shared().document(note(QStringLiteral("a.md"))), next);
}

TEST(DocumentRegistry, RegisteringReplacesALiveEntry)
{
    const auto first = registered(note(QStringLiteral("a.md")), QStringLiteral("first"));
    const auto second = registered(note(QStringLiteral("a.md")), QStringLiteral("second"));
    EXPECT_EQ(DocumentRegistry::shared().document(note(QStringLiteral("a.md"))), second);
    EXPECT_EQ(first->text(), QStringLiteral("first")); // lives on, unshared
}

TEST(DocumentRegistry, TwoFormsOfOnePathAreTwoDocuments)
{
    const QUrl clean = note(QStringLiteral("a.md"));
    const QUrl uncleaned = QUrl::fromLocalFile(QStringLiteral("/vault/./a.md"));
    const auto first = registered(clean);
    const auto second = registered(uncleaned);
    EXPECT_EQ(DocumentRegistry::shared().document(clean), first);
    EXPECT_EQ(DocumentRegistry::shared().document(uncleaned), second);
}

TEST(DocumentRegistry, AllHoldersShareOneUndoHandlePerDocument)
{
    const auto document = registered(note(QStringLiteral("a.md")));
    const auto shade = DocumentRegistry::shared().document(note(QStringLiteral("a.md")));
    const auto sticky = DocumentRegistry::shared().document(note(QStringLiteral("a.md")));
    EXPECT_EQ(shade->undoHandle(), document->undoHandle());
    EXPECT_EQ(sticky->undoHandle(), document->undoHandle());
}

TEST(DocumentRegistry, RekeyMovesALiveDocumentToTheNewUrl)
{
    const auto document = registered(note(QStringLiteral("old.md")), QStringLiteral("kept"));
    const auto undo = document->undoHandle();
    EXPECT_EQ(DocumentRegistry::shared().rekey(note(QStringLiteral("old.md")), note(QStringLiteral("new.md"))),
              document);
    EXPECT_EQ(document->url(), note(QStringLiteral("new.md")));
    EXPECT_EQ(document->undoHandle(), undo);
    EXPECT_EQ(DocumentRegistry::shared().document(note(QStringLiteral("new.md"))), document);
    EXPECT_EQ(DocumentRegistry::shared().document(note(QStringLiteral("old.md"))), nullptr);
    EXPECT_EQ(DocumentRegistry::shared().rekey(note(QStringLiteral("gone.md")), note(QStringLiteral("x.md"))),
              nullptr);
    EXPECT_EQ(DocumentRegistry::shared().document(note(QStringLiteral("x.md"))), nullptr);
}

TEST(DocumentRegistry, LookUpsAndRegistrationsFromManyThreads)
{
    constexpr int threadCount = 8;
    constexpr int rounds = 500;
    std::atomic<int> mismatches = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([t, &mismatches] {
            // Each thread owns its documents (a QObject dies on its own thread) and
            // also reads a URL every thread writes.
            const QUrl own = note(QStringLiteral("own-%1.md").arg(t));
            const QUrl common = note(QStringLiteral("common.md"));
            for (int i = 0; i < rounds; ++i) {
                const auto mine = registered(own);
                if (DocumentRegistry::shared().document(own) != mine)
                    ++mismatches;
                const auto shared = registered(common);
                const auto found = DocumentRegistry::shared().document(common);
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
