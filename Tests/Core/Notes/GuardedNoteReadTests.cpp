// Every holder of a note read through the one guarded read: while another
// program keeps renaming links over the note, one to a note inside the vault
// and one to a file outside it, the shade's tab, a sticky note and a save's
// check each open the note again and again, and none ever takes in a word of
// the outside file.
#include "MirelNotesCore/Notes/FileContentBinding.h"
#include "MirelNotesCore/Notes/NoteSaveJob.h"
#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Notes/NoteStoreTabs.h"
#include "NotesTestFiles.h"
#include "NotesTestSupport.h"
#include "Support/LinkSwapper.h"
#include "Support/StoreTestFixture.h"

#include <QDateTime>
#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace {

using namespace std::chrono_literals;

const QString insideWords = QStringLiteral("inside words\n");
const QString outsideWords = QStringLiteral("outside words");

// What one open of the note by a holder showed (or, for a save, wrote).
struct Opened {
    QString text;
};

class GuardedNoteReadTest : public StoreTestFixture {
protected:
    GuardedNoteReadTest()
        : StoreTestFixture(QStringLiteral("guarded.read"))
    {
        const QDateTime settled = QDateTime::currentDateTimeUtc().addSecs(-60);
        NotesTest::writeFile(vault.path(QStringLiteral("a.md")), "a\n", settled);
        NotesTest::writeFile(insideTarget, insideWords.toUtf8(), settled);
        NotesTest::writeFile(outsideTarget, (outsideWords + u'\n').toUtf8(), settled);
        NotesTest::writeFile(swappedPath, insideWords.toUtf8(), settled);
        prefs->setFileTrees({NotesTest::fileTree(vault.root())});
    }

    // The note opened in a shade tab, from another tab: the tab's text.
    Opened openInTab()
    {
        store->tabs().openTab(swappedUrl);
        const Opened opened{store->editingContent()};
        store->tabs().openTab(vault.url(QStringLiteral("a.md")));
        return opened;
    }

    // The note torn off as a sticky note: the sticky note's text.
    Opened openInStickyNote()
    {
        const FileContentBinding binding(swappedUrl, documents, FileContentBinding::Options{nullptr, nullptr, {vault.root()}});
        return Opened{binding.text()};
    }

    // A save of a typed line, its check reading the note first: what it
    // wrote, merged with what it read.
    Opened saveTypedLine() const
    {
        NoteSaveRequest request;
        request.path = swappedPath;
        request.roots = {vault.root()};
        request.text = insideWords + QStringLiteral("typed\n");
        request.base = insideWords;
        request.knownTexts = {insideWords};
        request.settleDelay = 5ms;
        request.kind = NoteSaveRequest::Kind::immediate;
        const NoteSaveOutcome outcome = NoteSaveJob::run(request);
        return Opened{outcome.status == NoteSaveOutcome::Status::written ? outcome.writtenText(request) : QString()};
    }

    // Files in the vault holding the outside words, the outside file's links aside.
    int vaultFilesWithOutsideWords() const
    {
        int found = 0;
        QDirIterator it(vault.root(), {QStringLiteral("*.md")}, QDir::Files | QDir::NoSymLinks, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            if (NotesTest::readFile(it.next()).contains(outsideWords.toUtf8()))
                ++found;
        }
        return found;
    }

    TempVault outside;
    QString outsideTarget = outside.path(QStringLiteral("secret.md"));
    QString insideTarget = vault.path(QStringLiteral("elsewhere.md"));
    QString swappedPath = vault.path(QStringLiteral("notes/Swapped.md"));
    QUrl swappedUrl = fileUrl(swappedPath);
};

// Each holder opens the note a few hundred times while the links swap at
// every read: the inside note's words come through (the opens met the
// swapper), the outside file's never.
TEST_F(GuardedNoteReadTest, NoHolderReadsThroughALinkSwappedOutOfTheVault)
{
    struct Case {
        const char* holder;
        std::function<Opened()> open;
    };
    const std::vector<Case> cases{
        {"a shade tab", [this] { return openInTab(); }},
        {"a sticky note", [this] { return openInStickyNote(); }},
        {"a save's check", [this] { return saveTypedLine(); }},
    };
    constexpr int opens = 400;
    makeStore();
    for (const Case& c : cases) {
        int insideShown = 0;
        int outsideShown = 0;
        {
            const LinkSwapper swapper(swappedPath, insideTarget, outsideTarget);
            for (int open = 0; open < opens; ++open) {
                const Opened opened = c.open();
                insideShown += opened.text.contains(u"inside words") ? 1 : 0;
                outsideShown += opened.text.contains(outsideWords) ? 1 : 0;
            }
        }
        EXPECT_EQ(outsideShown, 0) << c.holder << ": " << outsideShown << " of " << opens << " opens";
        EXPECT_GT(insideShown, 0) << c.holder << ": no open met the inside note";
        EXPECT_EQ(vaultFilesWithOutsideWords(), 0) << c.holder;
        EXPECT_EQ(NotesTest::readFile(outsideTarget), (outsideWords + u'\n').toUtf8()) << c.holder;
        QFile::remove(swappedPath);
        NotesTest::writeFile(insideTarget, insideWords.toUtf8());
    }
}

} // namespace
