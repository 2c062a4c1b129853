// The note's saving as a whole process meets it: killed while the user types,
// or held to a file-size limit. Each case runs a small store in a child (this
// test program started again for one test) and looks at the file afterwards.

#include "MirelNotesCore/Notes/DocumentRegistry.h"
#include "MirelNotesCore/Notes/NoteEditingSession.h"

#include "NotesTestFiles.h"
#include "Support/TempVault.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <sys/resource.h>

using namespace std::chrono_literals;

namespace {

const char* const noteVariable = "MIREL_TEST_SAVING_NOTE";

std::optional<QString> childNote()
{
    const QByteArray note = qgetenv(noteVariable);
    return note.isEmpty() ? std::nullopt : std::optional(QString::fromLocal8Bit(note));
}

std::unique_ptr<NoteEditingSession> openSession(const QString& path, DocumentRegistry& documents,
                                                std::chrono::milliseconds delay)
{
    const QUrl url = QUrl::fromLocalFile(path);
    NoteEditingSession::Environment environment{
        [url] { return std::optional(url); },
        [] { return ConflictResolutionMode::alwaysAsk; },
        [] { return SaveRecipients{}; },
        {},
    };
    auto session = std::make_unique<NoteEditingSession>(environment, documents, delay);
    session->load(url);
    return session;
}

class ChildRun {
public:
    ChildRun(const QString& test, const QString& note)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(noteVariable), note);
        m_child.setProcessEnvironment(environment);
        m_child.setProcessChannelMode(QProcess::MergedChannels);
        m_child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + test});
    }
    ~ChildRun()
    {
        if (m_child.state() != QProcess::NotRunning) {
            m_child.kill();
            m_child.waitForFinished();
        }
    }
    QProcess& process() { return m_child; }

private:
    QProcess m_child;
};

// ---- In the child

TEST(NoteSavingChild, TypesUntilKilled)
{
    const std::optional<QString> note = childNote();
    if (!note)
        GTEST_SKIP() << "runs as a child of KilledWhileTypingKeepsAllButTheLastMoments";
    DocumentRegistry documents;
    const auto session = openSession(*note, documents, NoteEditingSession::defaultSaveDelay);
    QString text;
    int word = 0;
    QTimer typist;
    QObject::connect(&typist, &QTimer::timeout, [&] {
        text += QStringLiteral("w%1 ").arg(word++);
        session->updateContent(text);
    });
    typist.start(10);
    QTest::qWait(120'000); // until the parent kills it
    FAIL() << "was not killed";
}

TEST(NoteSavingChild, SavesPastTheFileSizeLimit)
{
    const std::optional<QString> note = childNote();
    if (!note)
        GTEST_SKIP() << "runs as a child of AFileSizeLimitFailsTheSaveAndKeepsTheOldFile";
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    DocumentRegistry documents;
    const auto session = openSession(*note, documents, 0ms);
    session->updateContent(QString(8192, u'x'));
    ASSERT_TRUE(QTest::qWaitFor([&] { return session->fileErrorNotice().has_value(); }, 20'000));
    EXPECT_TRUE(session->fileErrorNotice()->startsWith(QStringLiteral("Could not save")));
    EXPECT_TRUE(session->hasUnsavedChanges());
    EXPECT_EQ(NotesTest::readFile(*note), "old text");
}

// ---- In the test program

// Typing without a pause, killed at any moment: what was typed up to about a
// save delay before the kill is on disk, as one whole earlier text.
TEST(NoteSavingProcess, KilledWhileTypingKeepsAllButTheLastMoments)
{
    TempVault vault;
    const QString note = vault.path(QStringLiteral("Typed.md"));
    NotesTest::writeFile(note, QByteArray());
    ChildRun child(QStringLiteral("NoteSavingChild.TypesUntilKilled"), note);
    ASSERT_TRUE(child.process().waitForStarted());
    QSet<QByteArray> seen;
    const bool savedWhileTyping = QTest::qWaitFor(
        [&] {
            seen.insert(NotesTest::readFile(note));
            return seen.size() >= 4 || child.process().state() == QProcess::NotRunning;
        },
        30'000);
    ASSERT_EQ(child.process().state(), QProcess::Running) << child.process().readAll().toStdString();
    child.process().kill();
    ASSERT_TRUE(child.process().waitForFinished());
    ASSERT_TRUE(savedWhileTyping) << "the file changed " << seen.size() - 1 << " times while typing";
    const QByteArray saved = NotesTest::readFile(note);
    ASSERT_FALSE(saved.isEmpty());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^(w\\d+ )+$")).match(QString::fromUtf8(saved)).hasMatch());
    const QList<QByteArray> words = saved.trimmed().split(' ');
    for (qsizetype i = 0; i < words.size(); ++i)
        ASSERT_EQ(words[i], "w" + QByteArray::number(i)) << "the words are one typed text, in order";
}

// With a file-size limit the save fails with an error instead of ending the
// program: the old file stays, the user is told, the text stays unsaved.
TEST(NoteSavingProcess, AFileSizeLimitFailsTheSaveAndKeepsTheOldFile)
{
    TempVault vault;
    const QString note = vault.path(QStringLiteral("Big.md"));
    NotesTest::writeFile(note, "old text");
    ChildRun child(QStringLiteral("NoteSavingChild.SavesPastTheFileSizeLimit"), note);
    ASSERT_TRUE(child.process().waitForFinished(60'000));
    const QByteArray output = child.process().readAll();
    EXPECT_EQ(child.process().exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(child.process().exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
    EXPECT_EQ(NotesTest::readFile(note), "old text");
    EXPECT_EQ(QDir(vault.root()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Big.md")});
}

} // namespace
