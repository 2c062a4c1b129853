// A sticky note's binding on a note that another program replaces, while the
// sticky note is open, with a link leading out of the vault and the file
// trees: the binding never reads through it, whichever read meets it.
#include "MirelNotesCore/Notes/FileContentBinding.h"

#include "MirelNotesCore/Notes/DocumentRegistry.h"
#include "MirelNotesCore/Notes/FileNode.h"
#include "MirelNotesCore/Notes/NoteStore.h"
#include "NotesTestFiles.h"
#include "NotesTestSupport.h"
#include "Support/LinkSwapper.h"
#include "Support/StoreTestFixture.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using LoadState = FileContentBinding::LoadState;

// A vault with the note a sticky note holds ("notes/Sticky.md", bound with
// the vault as its only root) and another the shade can show ("a.md"), and a
// note outside the vault whose words must never reach the sticky note.
class FileContentBindingLinkTest : public StoreTestFixture {
protected:
    FileContentBindingLinkTest()
        : StoreTestFixture(QStringLiteral("stickybinding.links"))
    {
    }

    // The vault's files as they start, the store, and the sticky note open.
    void open()
    {
        const QDateTime settled = QDateTime::currentDateTimeUtc().addSecs(-60);
        NotesTest::writeFile(vault.path(QStringLiteral("a.md")), "a\n", settled);
        NotesTest::writeFile(stickyPath, "sticky words\n", settled);
        NotesTest::writeFile(insideTarget, "inside words\n", settled);
        NotesTest::writeFile(outsideTarget, "outside words\n", settled);
        prefs->setFileTrees({NotesTest::fileTree(vault.root())});
        makeStore();
        store->tabs().closeAllTabs();
        store->tabs().openTab(vault.url(QStringLiteral("a.md")));
        binding = std::make_unique<FileContentBinding>(
            stickyUrl, documents, FileContentBinding::Options{nullptr, nullptr, {vault.root()}});
        ASSERT_EQ(binding->text(), QStringLiteral("sticky words\n"));
        QObject::connect(binding.get(), &FileContentBinding::textChanged, [this](const QString& text) {
            if (text.contains(u"outside words"))
                ++outsideTextsShown;
        });
    }

    void replaceByLinkOut() const
    {
        ASSERT_TRUE(QFile::remove(stickyPath));
        ASSERT_TRUE(QFile::link(outsideTarget, stickyPath));
    }

    TempVault outside;
    QString outsideTarget = outside.path(QStringLiteral("secret.md"));
    QString insideTarget = vault.path(QStringLiteral("elsewhere.md"));
    QString stickyPath = vault.path(QStringLiteral("notes/Sticky.md"));
    QUrl stickyUrl = fileUrl(stickyPath);
    std::unique_ptr<FileContentBinding> binding;
    int outsideTextsShown = 0;
};

// The sticky note refuses the link as the shade does: read-only, with the
// reason to show, its words as they were, the outside words never shown,
// whether it reads the file after a change it saw itself, or when the
// shade lets the file go back to it, or while another program keeps
// swapping links to a note inside and one outside.
TEST_F(FileContentBindingLinkTest, ALinkOutSwappedInWhileOpenIsRefusedAtEveryRead)
{
    struct Case {
        const char* label;
        std::function<void()> swap;
    };
    std::unique_ptr<LinkSwapper> swapper;
    const std::vector<Case> cases{
        {"while the sticky note holds it alone", [&] { replaceByLinkOut(); }},
        {"when the shade lets it go",
         [&] {
             store->tabs().openTab(stickyUrl);
             ASSERT_TRUE(binding->sharedDocument()->isManaged());
             replaceByLinkOut();
             store->tabs().openTab(vault.url(QStringLiteral("a.md")));
         }},
        {"while links inside and out keep swapping",
         [&] { swapper = std::make_unique<LinkSwapper>(stickyPath, insideTarget, outsideTarget); }},
    };
    for (const Case& c : cases) {
        outsideTextsShown = 0;
        open();
        c.swap();
        const quint64 readsBefore = binding->readsApplied();
        // Each read waits for the file to hold still, which a swapper seldom
        // lets it do: on a busy machine forty reads take a while.
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return swapper ? binding->readsApplied() >= readsBefore + 40 : binding->loadState() == LoadState::unreadable;
        }, 60000)) << c.label;
        swapper.reset();
        EXPECT_EQ(outsideTextsShown, 0) << c.label;
        EXPECT_FALSE(binding->sharedDocument()->text().contains(u"outside words")) << c.label;
        if (binding->loadState() == LoadState::unreadable) {
            EXPECT_TRUE(binding->loadFailure().contains(u"outside the vault")) << c.label;
        }
        binding.reset();
        store.reset();
        QFile::remove(stickyPath);
    }
}

// Words the sticky note shows, saved or still waiting, are in no file once a
// link leading out takes the note's place: the binding keeps them in a named
// copy beside the note at once, so that they outlive a quit, and says where.
TEST_F(FileContentBindingLinkTest, ARefusedNoteKeepsTheWordsItShowsInANamedCopy)
{
    struct Case {
        const char* label;
        QString typed; // none: the words shown are the saved ones
    };
    const std::vector<Case> cases{
        {"saved words", QString()},
        {"words waiting for their save", QStringLiteral("sticky words\ntyped\n")},
    };
    for (const Case& c : cases) {
        open();
        QString kept;
        QObject::connect(binding.get(), &FileContentBinding::unsavedTextKept,
                         [&kept](const QString& path) { kept = path; });
        if (!c.typed.isEmpty())
            binding->setText(c.typed);
        const QString shown = binding->sharedDocument()->text();
        replaceByLinkOut();
        ASSERT_TRUE(QTest::qWaitFor([&] { return binding->loadState() == LoadState::unreadable; })) << c.label;
        const QStringList copies =
            QDir(vault.path(QStringLiteral("notes"))).entryList({QStringLiteral("Sticky (conflict *")}, QDir::Files);
        ASSERT_EQ(copies.size(), 1) << c.label << ": the words shown are in no file";
        const QString copy = vault.path(QStringLiteral("notes/") + copies.first());
        EXPECT_EQ(NotesTest::readFile(copy), shown.toUtf8()) << c.label;
        EXPECT_EQ(kept, copy) << c.label;
        EXPECT_EQ(NotesTest::readFile(outsideTarget), "outside words\n") << c.label;
        binding.reset();
        store.reset();
        QFile::remove(copy);
        QFile::remove(stickyPath);
    }
}

} // namespace
