// A long run of the note saving against another program writing the same
// files: one editing session per note types lines into the upper half of its
// note while an outside writer adds lines to the lower half, by atomic
// replacement and by writing in place. Afterwards every line either side got
// onto the disk must be in the file. Built as its own program for
// `make stress`, never part of the everyday test run.

#include "MirelNotesCore/Notes/DocumentRegistry.h"
#include "MirelNotesCore/Notes/NoteEditingSession.h"
#include "MirelNotesCore/Notes/NoteFileCodec.h"

#include "OutsideWriter.h"

#include "Support/TempVault.h"

#include <QFile>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <thread>

using namespace std::chrono_literals;

namespace {

constexpr int noteCount = 100;
const QString separator = QStringLiteral("----\n----\n----\n");

// The store's side: each note's session, and the lines typed into it.
struct TypedNote {
    std::unique_ptr<NoteEditingSession> session;
    QStringList typed;
    int conflicts = 0;
};

std::unique_ptr<NoteEditingSession> openNote(const QString& path, DocumentRegistry& documents)
{
    const QUrl url = QUrl::fromLocalFile(path);
    NoteEditingSession::Environment environment{
        [url] { return std::optional(url); },
        [] { return ConflictResolutionMode::alwaysAsk; },
        [] { return SaveRecipients{}; },
        {},
    };
    auto session = std::make_unique<NoteEditingSession>(environment, documents, 50ms);
    session->load(url);
    return session;
}

// Types one line just above the separator, as the user would.
void typeLine(TypedNote& note, int index, int serial)
{
    QString text = note.session->editingContent();
    const qsizetype at = text.indexOf(separator);
    if (at < 0 || note.session->mergeConflict())
        return;
    const QString line = QStringLiteral("s%1-%2\n").arg(index).arg(serial);
    text.insert(at, line);
    if (note.session->updateContent(text))
        note.typed.append(line);
}

TEST(NoteStoreStress, ConcurrentOutsideWriterLosesNoWordOnEitherSide)
{
    TempVault vault;
    DocumentRegistry documents;
    QStringList paths;
    std::vector<TypedNote> notes(noteCount);
    for (int i = 0; i < noteCount; ++i) {
        paths.append(vault.path(QStringLiteral("note%1.md").arg(i)));
        QFile file(paths.last());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write((QStringLiteral("# note %1\n").arg(i) + separator).toUtf8());
        file.close();
        notes[i].session = openNote(paths.last(), documents);
        QObject::connect(notes[i].session.get(), &NoteEditingSession::mergeConflictChanged,
                         [&note = notes[i]](const std::optional<MergeConflict>& conflict) {
                             if (conflict) {
                                 if (qEnvironmentVariableIsSet("MIREL_STRESS_DEBUG"))
                                     std::printf("BASE<<%s>>\nOURS<<%s>>\nTHEIRS<<%s>>\n", qPrintable(conflict->base),
                                                 qPrintable(conflict->ours), qPrintable(conflict->theirs));
                                 ++note.conflicts;
                                 note.session->resolveConflict(true);
                             }
                         });
    }

    std::atomic<bool> stop{false};
    OutsideWriter writer(paths);
    std::thread outside([&] { writer.run(stop); });
    QRandomGenerator random(11);
    int serial = 0;
    QTimer typist;
    QObject::connect(&typist, &QTimer::timeout, [&] {
        const int index = random.bounded(noteCount);
        typeLine(notes[index], index, serial++);
    });
    typist.start(2);
    QTest::qWait(stressRunSeconds() * 1000);
    typist.stop();
    stop = true;
    outside.join();

    // Outside changes still arriving are merged, then everything is written.
    QTest::qWait(1000);
    int lostTyped = 0;
    int lostOutside = 0;
    int conflicts = 0;
    for (int i = 0; i < noteCount; ++i) {
        TypedNote& note = notes[i];
        note.session->reloadCurrentFileIfChanged();
        EXPECT_TRUE(QTest::qWaitFor([&note] { return !note.session->isCheckingFile(); }, 10'000)) << i;
        EXPECT_EQ(note.session->flushSave(), FlushResult::clean) << i;
        const QString onDisk = NoteFileCodec::read(paths[i]).note.value_or(NoteFileText{}).text;
        for (const QString& line : note.typed)
            lostTyped += onDisk.contains(line) ? 0 : 1;
        for (const QString& line : writer.written(i))
            lostOutside += onDisk.contains(line) ? 0 : 1;
        conflicts += note.conflicts;
    }
    qsizetype typed = 0;
    qsizetype outsideLines = 0;
    for (int i = 0; i < noteCount; ++i) {
        typed += notes[i].typed.size();
        outsideLines += writer.written(i).size();
    }
    std::printf("typed %lld lines, the other program wrote %lld; lost: typed %d, other %d; conflicts %d\n",
                qlonglong(typed), qlonglong(outsideLines), lostTyped, lostOutside, conflicts);
    EXPECT_GT(typed, 0);
    EXPECT_GT(outsideLines, 0);
    EXPECT_EQ(lostTyped, 0);
    EXPECT_EQ(lostOutside, 0);
    EXPECT_EQ(conflicts, 0); // disjoint edits: each one would have asked the user
}

} // namespace
