// A sticky note's binding beside the note store: the store's loads, renames,
// moves and deletes take the binding's waiting edit along instead of losing it.
#include "MirelNotesCore/Notes/FileContentBinding.h"

#include "MirelNotesCore/Notes/DocumentRegistry.h"
#include "MirelNotesCore/Notes/FileNode.h"
#include "MirelNotesCore/Notes/NoteEditingSession.h"
#include "MirelNotesCore/Notes/NoteFileCodec.h"
#include "MirelNotesCore/Notes/NoteSaveJob.h"
#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Notes/TabAddress.h"
#include "NotesTestFiles.h"
#include "NotesTestSupport.h"
#include "SaveTestSupport.h"
#include "Support/StoreTestFixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <mutex>
#include <thread>

using namespace std::chrono_literals;

namespace {

using NotesTest::readFile;

std::unique_ptr<FileContentBinding> bindWaiting(const QUrl& url, DocumentRegistry& documents)
{
    auto debounce = std::make_unique<QTimer>();
    debounce->setInterval(1h); // written only by a flush
    return std::make_unique<FileContentBinding>(url, documents,
                                                FileContentBinding::Options{std::move(debounce), nullptr, {}});
}

void edit(FileContentBinding& binding, const QString& text)
{
    binding.setText(text);
    binding.scheduleSave();
}

// A store over a vault with a note the shade shows ("a.md") and one torn off
// into a sticky note ("Sticky.md", in the folder "notes").
class FileContentBindingHandOverTest : public StoreTestFixture {
protected:
    FileContentBindingHandOverTest()
        : StoreTestFixture(QStringLiteral("stickybinding.handover"))
    {
    }

    void SetUp() override
    {
        NotesTest::writeFile(vault.path(QStringLiteral("a.md")), "a");
        NotesTest::writeFile(stickyPath, "sticky\n");
        prefs->setFileTrees({NotesTest::fileTree(vault.root())});
        makeStore();
        store->tabs().closeAllTabs();
        store->tabs().openTab(vault.url(QStringLiteral("a.md")));
        binding = bindWaiting(stickyUrl, documents);
        ASSERT_TRUE(binding->isWatching());
    }

    QString stickyPath = vault.path(QStringLiteral("notes/Sticky.md"));
    QUrl stickyUrl = fileUrl(stickyPath);
    std::unique_ptr<FileContentBinding> binding;
};

TEST_F(FileContentBindingHandOverTest, OpeningTheFileInTheShadeTakesTheWaitingEdit)
{
    edit(*binding, QStringLiteral("typed just before the shade opened it\n"));
    store->tabs().openTab(stickyUrl);

    EXPECT_EQ(store->editingContent(), QStringLiteral("typed just before the shade opened it\n"));
    EXPECT_EQ(readFile(stickyPath), "typed just before the shade opened it\n");
    EXPECT_TRUE(binding->sharedDocument()->isManaged());
    EXPECT_FALSE(binding->isWatching());

    edit(*binding, QStringLiteral("typed while the shade shows it\n")); // saved by the store now
    EXPECT_EQ(store->editingContent(), QStringLiteral("typed while the shade shows it\n"));
    EXPECT_FALSE(binding->debounce().isActive());
    EXPECT_EQ(store->flushSave(), FlushResult::clean);
    EXPECT_EQ(readFile(stickyPath), "typed while the shade shows it\n");

    store->tabs().openTab(vault.url(QStringLiteral("a.md"))); // the shade lets go
    EXPECT_TRUE(binding->isWatching());
    edit(*binding, QStringLiteral("the sticky note saves again\n"));
    EXPECT_TRUE(binding->debounce().isActive());
    EXPECT_EQ(binding->flushPendingSave(), std::nullopt);
    EXPECT_EQ(readFile(stickyPath), "the sticky note saves again\n");
}

// Files beside the notes whose names tell of a conflict.
QStringList conflictCopiesIn(const QString& root)
{
    QStringList copies;
    QDirIterator files(root, {QStringLiteral("*(conflict *")}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext())
        copies.append(files.next());
    return copies;
}

// A link in the vault and the note it leads to, one in the shade and the other
// in a sticky note, either way round, are one note: the words typed on each
// side are the other's at once and reach the file, where the link stays a
// link; no save is taken for another program's change.
TEST_F(FileContentBindingHandOverTest, ALinkAndItsNoteAreOneNoteWhicheverSideHoldsWhich)
{
    const QString linkPath = vault.path(QStringLiteral("Alias.md"));
    ASSERT_TRUE(QFile::link(QStringLiteral("notes/Sticky.md"), linkPath));
    const QUrl linkUrl = fileUrl(linkPath);
    struct Shape {
        const char* label;
        QUrl shade;
        QUrl sticky;
    };
    const Shape shapes[] = {
        {"the link in the shade", linkUrl, stickyUrl},
        {"the link in the sticky note", stickyUrl, linkUrl},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.label);
        store->tabs().openTab(vault.url(QStringLiteral("a.md")));
        binding.reset();
        binding = bindWaiting(shape.sticky, documents);
        store->tabs().openTab(shape.shade);
        ASSERT_TRUE(binding->sharedDocument()->isManaged()) << "the shade holds another document of the file";
        const QString start = store->editingContent();
        EXPECT_EQ(binding->text(), start);

        store->updateContent(start + QStringLiteral("from the shade\n"));
        EXPECT_EQ(binding->text(), start + QStringLiteral("from the shade\n"));
        edit(*binding, binding->text() + QStringLiteral("from the sticky note\n"));
        const QString both = start + QStringLiteral("from the shade\nfrom the sticky note\n");
        EXPECT_EQ(store->editingContent(), both);
        EXPECT_EQ(store->flushSave(), FlushResult::clean);
        EXPECT_EQ(binding->flushPendingSave(), std::nullopt);

        EXPECT_EQ(readFile(stickyPath), both.toUtf8());
        EXPECT_TRUE(QFileInfo(linkPath).isSymLink());
        EXPECT_FALSE(store->mergeConflict().has_value());
        EXPECT_TRUE(binding->notice().isEmpty()) << binding->notice().toStdString();
        EXPECT_EQ(conflictCopiesIn(vault.root()), QStringList());
    }
}

TEST_F(FileContentBindingHandOverTest, ARenameCarriesTheWaitingEditAndLaterSavesToTheNewName)
{
    QSignalSpy moves(binding.get(), &FileContentBinding::urlChanged);
    edit(*binding, QStringLiteral("typed just before the rename\n"));

    const std::optional<QUrl> renamed = store->operations().renameFile(stickyUrl, QStringLiteral("Renamed"));
    ASSERT_TRUE(renamed.has_value());
    const QString newPath = renamed->toLocalFile();
    EXPECT_EQ(readFile(newPath), "typed just before the rename\n");
    EXPECT_EQ(binding->url(), *renamed);
    EXPECT_EQ(moves.size(), 1);

    edit(*binding, QStringLiteral("typed after the rename\n"));
    EXPECT_EQ(binding->flushPendingSave(), std::nullopt);
    EXPECT_EQ(readFile(newPath), "typed after the rename\n");
    SaveTest::writeAsOtherProgram(newPath, "outside, at the new name\n"); // the watch followed
    EXPECT_TRUE(QTest::qWaitFor([&] { return binding->text() == QStringLiteral("outside, at the new name\n"); }));
    EXPECT_FALSE(QFileInfo::exists(stickyPath));
}

TEST_F(FileContentBindingHandOverTest, MovingTheFolderCarriesTheWaitingEdit)
{
    vault.folder(QStringLiteral("archive"));
    edit(*binding, QStringLiteral("typed just before the move\n"));

    store->operations().moveItems({fileUrl(vault.path(QStringLiteral("notes")))}, vault.url(QStringLiteral("archive")), false);
    const QString moved = vault.path(QStringLiteral("archive/notes/Sticky.md"));
    EXPECT_EQ(readFile(moved), "typed just before the move\n");
    EXPECT_EQ(binding->url(), fileUrl(moved));
    EXPECT_FALSE(binding->debounce().isActive());
    EXPECT_FALSE(QFileInfo::exists(stickyPath));
}

TEST_F(FileContentBindingHandOverTest, ADeletedNoteIsNotWrittenAgainByAWaitingSave)
{
    edit(*binding, QStringLiteral("typed just before the delete\n"));
    EXPECT_TRUE(store->operations().deleteFiles({stickyUrl}).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(stickyPath));
    EXPECT_FALSE(binding->debounce().isActive()); // flushed into the trash, not waiting
    EXPECT_TRUE(QTest::qWaitFor([&] { return binding->loadState() == FileContentBinding::LoadState::missing; }));
    EXPECT_FALSE(QFileInfo::exists(stickyPath));
}

// Another program deletes the note shown in a shade tab and a sticky note, or
// renames it away: the keys typed afterwards in the sticky note reach a file
// at the note's address, and the renamed file keeps what it held.
TEST_F(FileContentBindingHandOverTest, KeysTypedAfterAnOutsideDeleteOrRenameReachAFile)
{
    store->tabs().openTab(stickyUrl);
    ASSERT_TRUE(binding->sharedDocument()->isManaged());
    const QString renamedPath = vault.path(QStringLiteral("notes/Elsewhere.md"));
    struct Case {
        const char* label;
        std::function<bool(const QString&)> act;
    };
    const Case cases[] = {
        {"deleted", [](const QString& path) { return QFile::remove(path); }},
        {"renamed away", [&renamedPath](const QString& path) { return QFile::rename(path, renamedPath); }},
    };
    for (const Case& outside : cases) {
        const QByteArray before = readFile(stickyPath);
        ASSERT_TRUE(outside.act(stickyPath)) << outside.label;
        const QString typed = QStringLiteral("typed after the note was %1\n").arg(QLatin1String(outside.label));
        edit(*binding, typed);
        EXPECT_TRUE(QTest::qWaitFor([&] { return readFile(stickyPath) == typed.toUtf8(); }))
            << outside.label << ": " << readFile(stickyPath).toStdString();
        EXPECT_EQ(store->editingContent(), typed) << outside.label;
        EXPECT_EQ(binding->saveFailure(), QString()) << outside.label;
        EXPECT_EQ(store->flushSave(), FlushResult::clean) << outside.label;
        if (QFileInfo::exists(renamedPath)) {
            EXPECT_EQ(readFile(renamedPath), before) << outside.label;
        }
    }
    EXPECT_TRUE(QFileInfo::exists(renamedPath));
}

// The note store reads an unreadable file first; a sticky note opened on it
// afterwards learns that from the document and never writes it.
TEST(FileContentBindingReadFailureTest, ASecondHolderOfAnUnreadableFileOpensReadOnly)
{
    TempVault vault;
    const QString path = vault.path(QStringLiteral("Latin.md"));
    NotesTest::writeFile(path, "caf\xE9\n");
    DocumentRegistry documents;
    NoteEditingSession session({[&] { return std::optional(fileUrl(path)); },
                                [] { return ConflictResolutionMode::alwaysAsk; }, [] { return SaveRecipients{}; },
                                {}},
                               documents);
    session.load(fileUrl(path));
    ASSERT_TRUE(session.activeDocument()->readFailure().has_value());

    auto binding = bindWaiting(fileUrl(path), documents);
    EXPECT_EQ(binding->loadState(), FileContentBinding::LoadState::unreadable);
    EXPECT_EQ(binding->loadFailure(), *session.activeDocument()->readFailure());
    edit(*binding, QStringLiteral("typed"));
    session.close(); // the shade lets go: the binding reads the file itself
    EXPECT_EQ(binding->loadState(), FileContentBinding::LoadState::unreadable);
    edit(*binding, QStringLiteral("typed again"));
    binding.reset();
    EXPECT_EQ(readFile(path), "caf\xE9\n");
}

} // namespace

namespace {

QStringList conflictCopies(const QString& folder, const QString& stem)
{
    return QDir(folder).entryList({stem + QStringLiteral(" (conflict *")}, QDir::Files);
}

// The note in a shade tab and a sticky note at once; the user types in the
// sticky note while another program writes the file. The store's one session
// settles the conflict where the user types: the file keeps the other
// program's text, the typed text is kept in a conflict copy, the sticky note
// says so, its later keys reach the file, and switching the shade away and
// back writes nothing over either side.
TEST_F(FileContentBindingHandOverTest, AConflictWhileTheStickyNoteTypesShowsThereAndLaterKeysAreSaved)
{
    store->tabs().openTab(stickyUrl);
    ASSERT_TRUE(binding->sharedDocument()->isManaged());
    QSignalSpy kept(binding.get(), &FileContentBinding::unsavedTextKept);

    edit(*binding, QStringLiteral("sticky\neggs\n"));
    SaveTest::writeAsOtherProgram(stickyPath, "sticky\nbread\n");

    ASSERT_TRUE(QTest::qWaitFor([&] { return !binding->notice().isEmpty(); })) << "the sticky note shows no conflict";
    EXPECT_TRUE(binding->notice().contains(QStringLiteral("Changed on disk"))) << binding->notice().toStdString();
    EXPECT_TRUE(binding->isNoticeHeld());
    EXPECT_FALSE(store->mergeConflict().has_value()) << "the conflict waits for an answer in the shade";
    EXPECT_EQ(binding->text(), QStringLiteral("sticky\nbread\n"));
    EXPECT_EQ(readFile(stickyPath), "sticky\nbread\n");
    const QStringList copies = conflictCopies(QFileInfo(stickyPath).absolutePath(), QStringLiteral("Sticky"));
    ASSERT_EQ(copies.size(), 1) << "the typed line is kept nowhere on disk";
    const QString copy = QFileInfo(stickyPath).dir().filePath(copies.first());
    EXPECT_EQ(readFile(copy), "sticky\neggs\n");
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept.first().first().toString(), copy);

    edit(*binding, QStringLiteral("sticky\nbread\njam\n"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return readFile(stickyPath) == "sticky\nbread\njam\n"; }))
        << "the keys after the conflict are not in the file: " << readFile(stickyPath).toStdString();

    store->tabs().openTab(TabAddress::pluginURL(QStringLiteral("builtin.recent"), QStringLiteral("Recent Notes")));
    store->tabs().openTab(stickyUrl);
    store->flushPendingWrites();
    EXPECT_EQ(readFile(stickyPath), "sticky\nbread\njam\n") << "switching views wrote over the file";
    EXPECT_EQ(store->editingContent(), QStringLiteral("sticky\nbread\njam\n"));
    EXPECT_EQ(readFile(copy), "sticky\neggs\n");
}

// The note in a sticky note and in a shade tab behind a page; the user types
// in the sticky note, another program writes the file, and the user switches
// the shade to the note's tab before either holder has looked at the file
// again. The switch hands the document over without writing blind: the other
// program's line and every typed word are kept, merged where they do not
// meet, else the typed words in a conflict copy.
TEST_F(FileContentBindingHandOverTest, SwitchingToTheTabRightAfterAnOutsideWriteLosesNoLine)
{
    struct Case {
        const char* label;
        QString typed;
        QByteArray theirs;
        QByteArray expected; // what the file holds; the typed line, if not in it, is in a copy
    };
    const QList<Case> cases{
        {"apart", QStringLiteral("eggs\nsticky\n"), "sticky\nbread\n", "eggs\nsticky\nbread\n"},
        {"both at the end", QStringLiteral("sticky\neggs\n"), "sticky\nbread\n", "sticky\nbread\n"},
    };
    const QUrl page = TabAddress::pluginURL(QStringLiteral("builtin.recent"), QStringLiteral("Recent Notes"));
    for (const Case& test : cases) {
        SaveTest::writeAsOtherProgram(stickyPath, "sticky\n");
        store->tabs().openTab(stickyUrl);
        store->tabs().openTab(page);
        ASSERT_TRUE(binding->sharedDocument()->isManaged()) << test.label;

        binding->sharedDocument()->setText(test.typed); // as the sticky note's editor hands its keys on
        SaveTest::writeAsOtherProgram(stickyPath, test.theirs);
        store->tabs().openTab(stickyUrl);
        EXPECT_EQ(store->flushSave(), FlushResult::clean) << test.label;
        EXPECT_EQ(binding->flushPendingSave(), std::nullopt) << test.label;

        EXPECT_EQ(readFile(stickyPath), test.expected) << test.label;
        QString everything = QString::fromUtf8(readFile(stickyPath));
        const QDir folder = QFileInfo(stickyPath).dir();
        for (const QString& copy : conflictCopies(folder.path(), QStringLiteral("Sticky")))
            everything += QString::fromUtf8(readFile(folder.filePath(copy)));
        EXPECT_TRUE(everything.contains(QStringLiteral("eggs"))) << test.label << ": the typed word is lost";
        EXPECT_EQ(store->editingContent(), QString::fromUtf8(test.expected)) << test.label;
        store->tabs().openTab(vault.url(QStringLiteral("a.md")));
        for (const QString& copy : conflictCopies(folder.path(), QStringLiteral("Sticky")))
            QFile::remove(folder.filePath(copy));
    }
}

// The shade lets go of the note (its tab switched to another note) after
// another program wrote the file and before the shade looked at it: the
// sticky note judges the file against what the shade last read, so it takes
// the other program's text instead of writing its own older one over it.
TEST_F(FileContentBindingHandOverTest, AHandBackJudgesTheFileAgainstTheShadesBase)
{
    store->tabs().openTab(stickyUrl);
    ASSERT_TRUE(binding->sharedDocument()->isManaged());
    SaveTest::writeAsOtherProgram(stickyPath, "sticky\nbread\n");
    store->tabs().openTab(vault.url(QStringLiteral("a.md")));
    ASSERT_FALSE(binding->sharedDocument()->isManaged());

    EXPECT_EQ(binding->flushPendingSave(), std::nullopt);
    EXPECT_EQ(readFile(stickyPath), "sticky\nbread\n") << "the hand-back wrote over the other program's line";
    EXPECT_EQ(binding->text(), QStringLiteral("sticky\nbread\n"));
}

// The note in a shade tab and a sticky note; the user types in the sticky
// note while the file cannot be written (a link out of the vault, a folder in
// its place). The shade's session refuses the save, and the sticky note where
// the keys came from tells why; a save that goes through later clears it.
TEST_F(FileContentBindingHandOverTest, ASaveTheShadeCannotMakeIsToldInTheStickyNote)
{
    TempVault outside;
    const QString target = outside.path(QStringLiteral("target.md"));
    NotesTest::writeFile(target, "outside words\n");
    struct Case {
        const char* label;
        std::function<void()> replace;
        QString reason;
    };
    const QList<Case> cases{
        {"link out of the vault", [&] { QFile::link(target, stickyPath); }, QStringLiteral("outside the vault")},
        {"folder", [&] { QDir().mkpath(stickyPath); }, QString()},
    };
    store->tabs().openTab(stickyUrl);
    for (const Case& test : cases) {
        ASSERT_TRUE(binding->sharedDocument()->isManaged()) << test.label;
        ASSERT_EQ(binding->saveState(), FileContentBinding::SaveState::saved) << test.label;
        ASSERT_TRUE(QFile::remove(stickyPath)) << test.label;
        test.replace();
        edit(*binding, QStringLiteral("typed in the sticky note: %1\n").arg(QLatin1String(test.label)));

        ASSERT_TRUE(QTest::qWaitFor([&] { return binding->saveState() == FileContentBinding::SaveState::failed; }))
            << test.label << ": the sticky note tells nothing";
        EXPECT_FALSE(binding->saveFailure().isEmpty()) << test.label;
        EXPECT_TRUE(binding->saveFailure().contains(test.reason)) << binding->saveFailure().toStdString();
        EXPECT_EQ(readFile(target), "outside words\n") << test.label;

        if (!QFile::remove(stickyPath))
            QDir(stickyPath).removeRecursively();
        EXPECT_EQ(store->flushSave(), FlushResult::clean) << test.label;
        EXPECT_EQ(readFile(stickyPath), binding->text().toUtf8()) << test.label;
        EXPECT_EQ(binding->saveState(), FileContentBinding::SaveState::saved) << test.label;
        EXPECT_TRUE(binding->saveFailure().isEmpty()) << test.label;
    }
}

} // namespace

namespace {

// Another program adding a line to the end of the note twenty times a second,
// as a careful program does: it never writes over a text it has not read,
// and counts a line only once it is written.
class PacedWriter {
public:
    explicit PacedWriter(QString path) : m_path(std::move(path)) {}
    ~PacedWriter() { stop(); }

    void start()
    {
        m_thread = std::thread([this] {
            for (int serial = 0; !m_stop; ++serial) {
                const QString line = QStringLiteral("o%1\n").arg(serial);
                if (append(line)) {
                    std::lock_guard lock(m_mutex);
                    m_written.append(line);
                }
                std::this_thread::sleep_for(50ms);
            }
        });
    }
    void stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    QStringList written() const
    {
        std::lock_guard lock(m_mutex);
        return m_written;
    }

private:
    bool append(const QString& line) const
    {
        const NoteFileReadResult read = NoteFileCodec::read(m_path);
        if (!read.note)
            return false;
        NoteSaveRequest request;
        request.path = m_path;
        request.text = read.note->text + line;
        request.knownTexts = {read.note->text};
        request.kind = NoteSaveRequest::Kind::immediate;
        return NoteSaveJob::run(request).status == NoteSaveOutcome::Status::written;
    }

    const QString m_path;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    QStringList m_written;
};

// How many lines the stress below types: MIREL_SHARED_STRESS_LINES (a long
// run by hand), else a short run for every test pass.
int stressLines()
{
    bool ok = false;
    const int lines = qEnvironmentVariableIntValue("MIREL_SHARED_STRESS_LINES", &ok);
    return ok && lines > 0 ? lines : 40;
}

// The note in a shade tab and a sticky note while another program adds lines
// to its end twenty times a second; the user types a line above them every
// 25 ms, in the shade and in the sticky note by turns. Every line of either
// side ends in the note (or, should the two ever clash, in a conflict copy).
TEST_F(FileContentBindingHandOverTest, BothViewsTypingWhileAnotherProgramWritesLoseNoLine)
{
    const QString separator = QStringLiteral("----\n");
    SaveTest::writeAsOtherProgram(stickyPath, ("# Sticky\n" + separator).toUtf8());
    store->tabs().openTab(stickyUrl);
    ASSERT_TRUE(binding->sharedDocument()->isManaged());
    PacedWriter writer(stickyPath);
    writer.start();

    QStringList typed;
    int conflicts = 0;
    QTimer typist;
    QObject::connect(&typist, &QTimer::timeout, [&] {
        if (store->mergeConflict()) {
            ++conflicts;
            store->resolveConflict(true);
        }
        QString text = binding->text();
        const qsizetype at = text.indexOf(separator);
        if (at < 0)
            return;
        const QString line = QStringLiteral("s%1\n").arg(typed.size());
        text.insert(at, line);
        if (typed.size() % 2 == 0)
            store->updateContent(text);
        else
            edit(*binding, text);
        if (binding->text() == text)
            typed.append(line);
        if (typed.size() >= stressLines())
            typist.stop();
    });
    typist.start(25);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !typist.isActive(); }, stressLines() * 1000));
    writer.stop();

    const auto everything = [&] {
        QString all = QString::fromUtf8(readFile(stickyPath));
        const QDir folder = QFileInfo(stickyPath).dir();
        for (const QString& copy : folder.entryList({QStringLiteral("Sticky (conflict *")}, QDir::Files))
            all += QString::fromUtf8(readFile(folder.filePath(copy)));
        return all;
    };
    const auto missing = [&] {
        QStringList lost;
        const QString all = everything();
        for (const QString& line : typed + writer.written()) {
            if (!all.contains(line))
                lost.append(line.trimmed());
        }
        return lost;
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return missing().isEmpty(); }, 10000))
        << "lost: " << missing().join(u' ').toStdString();
    EXPECT_EQ(store->flushSave(), FlushResult::clean);
    EXPECT_EQ(binding->flushPendingSave(), std::nullopt);
    EXPECT_EQ(missing(), QStringList());
    EXPECT_EQ(typed.size(), stressLines());
    EXPECT_GT(writer.written().size(), 0);
    std::printf("typed %lld lines, the other program wrote %lld; conflicts asked %d\n", qlonglong(typed.size()),
                qlonglong(writer.written().size()), conflicts);
}

} // namespace
