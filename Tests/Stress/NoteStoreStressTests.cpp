// A long run of the note saving against another program writing the same
// files: one editing session per note types lines into the upper half of its
// note while an outside writer adds lines to the lower half, by atomic
// replacement and by writing in place. Afterwards every line either side got
// onto the disk must be in the file. Built as its own program for
// `make stress`, never part of the everyday test run.

#include "MirelNotesCore/Notes/NoteEditingSession.h"
#include "MirelNotesCore/Notes/NoteFileCodec.h"

#include "Support/TempVault.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

constexpr int noteCount = 100;
const QString separator = QStringLiteral("----\n----\n----\n");

int runSeconds()
{
    bool ok = false;
    const int seconds = qEnvironmentVariableIntValue("MIREL_STRESS_SECONDS", &ok);
    return ok && seconds > 0 ? seconds : 120;
}

// The other program: appends its lines below the separator, half of the time
// by replacing the file and half of the time by rewriting it in place. Like a
// careful program it never writes over a text it has not read, and counts a
// line only once it saw it on disk after its write.
class OutsideWriter {
public:
    explicit OutsideWriter(QStringList paths)
        : m_paths(std::move(paths))
        , m_written(m_paths.size())
    {
    }

    void run(const std::atomic<bool>& stop)
    {
        QRandomGenerator random(7);
        for (int serial = 0; !stop; ++serial) {
            const int note = random.bounded(int(m_paths.size()));
            const QString line = QStringLiteral("o%1-%2\n").arg(note).arg(serial);
            const bool landed = serial % 2 == 0 ? replace(m_paths[note], line) : inPlace(m_paths[note], line);
            if (landed) {
                std::lock_guard lock(m_mutex);
                m_written[note].append(line);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(random.bounded(1, 6)));
        }
    }

    QStringList written(int note) const
    {
        std::lock_guard lock(m_mutex);
        return m_written[note];
    }

private:
    static bool replace(const QString& path, const QString& line)
    {
        const NoteFileReadResult read = NoteFileCodec::read(path);
        if (!read.note)
            return false;
        NoteSaveRequest request;
        request.path = path;
        request.text = read.note->text + line;
        request.knownTexts = {read.note->text};
        request.kind = NoteSaveRequest::Kind::immediate;
        return NoteSaveJob::run(request).status == NoteSaveOutcome::Status::written;
    }

    // Truncates, then writes: for a moment the file is empty, as with many
    // editors. The write counts if the file it went into is still the note.
    static bool inPlace(const QString& path, const QString& line)
    {
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
        if (fd < 0)
            return false;
        QFile file;
        file.open(fd, QIODevice::ReadWrite, QFileDevice::AutoCloseHandle);
        const QByteArray before = file.readAll();
        const QByteArray after = before + line.toUtf8();
        bool landed = file.resize(0) && file.seek(0) && file.write(after) == after.size() && file.flush();
        struct stat opened {};
        struct stat named {};
        landed = landed && ::fstat(fd, &opened) == 0 && ::stat(QFile::encodeName(path).constData(), &named) == 0
            && opened.st_ino == named.st_ino;
        file.close();
        return landed;
    }

    QStringList m_paths;
    mutable std::mutex m_mutex;
    QList<QStringList> m_written;
};

// The store's side: each note's session, and the lines typed into it.
struct TypedNote {
    std::unique_ptr<NoteEditingSession> session;
    QStringList typed;
    int conflicts = 0;
};

std::unique_ptr<NoteEditingSession> openNote(const QString& path)
{
    const QUrl url = QUrl::fromLocalFile(path);
    NoteEditingSession::Environment environment{
        [url] { return std::optional(url); },
        [] { return ConflictResolutionMode::alwaysAsk; },
        [] { return SaveRecipients{}; },
        {},
    };
    auto session = std::make_unique<NoteEditingSession>(environment, 50ms);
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
    QStringList paths;
    std::vector<TypedNote> notes(noteCount);
    for (int i = 0; i < noteCount; ++i) {
        paths.append(vault.path(QStringLiteral("note%1.md").arg(i)));
        QFile file(paths.last());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write((QStringLiteral("# note %1\n").arg(i) + separator).toUtf8());
        file.close();
        notes[i].session = openNote(paths.last());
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
    QTest::qWait(runSeconds() * 1000);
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
