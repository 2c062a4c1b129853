#include "TestEnvironment.h"

#include "MirelNotesCore/Platform/LogStore.h"
#include "MirelNotesCore/Platform/ProcessSignals.h"
#include "MirelNotesCore/Platform/UserDefaultsRegistry.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <optional>
#include <utility>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The running test's settings, made on first use.
std::optional<UserDefaultsRegistry>& currentSettings()
{
    static std::optional<UserDefaultsRegistry> settings;
    return settings;
}

// The user a check that root would pass unnoticed runs as.
constexpr char unprivilegedUser[] = "nobody";
constexpr int childTimeoutMs = 120'000;
// Reached by path, never through TMPDIR: a TMPDIR only root can enter would
// refuse the unprivileged child as the build folder does.
constexpr char sharedTempFolder[] = "/tmp";
const QFile::Permissions openToAll = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
    | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;

// Whether a user other than the owner can reach and read the file: every
// folder on its path searchable by others, the file readable by them.
bool othersCanRead(const QString& path)
{
    QString reached = QFileInfo(path).absoluteFilePath();
    struct stat status {};
    if (::stat(QFile::encodeName(reached).constData(), &status) != 0 || !(status.st_mode & S_IROTH))
        return false;
    while (reached != QStringLiteral("/")) {
        reached = QFileInfo(reached).absolutePath();
        if (::stat(QFile::encodeName(reached).constData(), &status) != 0 || !(status.st_mode & S_IXOTH))
            return false;
    }
    return true;
}

// The shared libraries this program loaded from files others cannot read
// (the build tree's own when the clone is in a private folder).
QStringList privateLibraries()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return {};
    QStringList found;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const qsizetype start = line.indexOf('/');
        if (start < 0)
            continue;
        const QString path = QFile::decodeName(line.mid(start));
        if (QFileInfo(path).fileName().contains(QStringLiteral(".so")) && !found.contains(path) && !othersCanRead(path))
            found.append(path);
    }
    return found;
}

// Puts a file into the folder under its own name, readable and runnable by
// everyone: a hard link where the file system allows one and the file is
// open to others, a copy otherwise.
bool stage(const QString& file, const QString& folder)
{
    const QString target = folder + u'/' + QFileInfo(file).fileName();
    if (::link(QFile::encodeName(file).constData(), QFile::encodeName(target).constData()) == 0) {
        struct stat status {};
        if (::stat(QFile::encodeName(target).constData(), &status) == 0 && (status.st_mode & (S_IROTH | S_IXOTH)) == (S_IROTH | S_IXOTH))
            return true;
        QFile::remove(target);
    }
    return QFile::copy(file, target) && QFile::setPermissions(target, openToAll);
}

// A copy of this program and of the libraries it loaded that others cannot
// read, in a folder every user can enter: the unprivileged child runs from
// there wherever the clone is. Made once a process; removed at its exit.
struct StagedProgram {
    QString program;
    QString libraryFolder;
    QString error;
};

StagedProgram stageProgram()
{
    static std::optional<QTemporaryDir> folder;
    static StagedProgram staged;
    if (folder)
        return staged;
    const QString base = QString::fromLatin1(sharedTempFolder);
    folder.emplace(base + QStringLiteral("/mirel-unprivileged-XXXXXX"));
    const QString path = folder->path();
    if (!folder->isValid() || !QFile::setPermissions(path, openToAll) || !othersCanRead(path)) {
        staged.error = QStringLiteral("no folder every user can enter could be made in %1 (%2): make %1 a folder "
                                      "every user can enter (mode 1777), or run the tests as an ordinary user")
                           .arg(base, folder->errorString());
        return staged;
    }
    QStringList files = privateLibraries();
    files.prepend(QCoreApplication::applicationFilePath());
    for (const QString& file : std::as_const(files)) {
        if (!stage(file, path)) {
            staged.error = QStringLiteral("could not copy %1 into %2 for the unprivileged user").arg(file, path);
            return staged;
        }
    }
    staged.program = path + u'/' + QFileInfo(files.constFirst()).fileName();
    staged.libraryFolder = path;
    return staged;
}

// Where the running test's screenshots wait until the test ends: under the
// private home, outside the folders each test empties. Set by isolateHome().
QString& pendingScreenshots()
{
    static QString folder;
    return folder;
}

// Whether every test keeps its screenshots (MIREL_SCREENSHOTS set and not
// empty), not only a failing one.
bool screenshotsAsked()
{
    return !qEnvironmentVariableIsEmpty("MIREL_SCREENSHOTS");
}

// Moves the test's screenshots into <build>/screenshots, where a later run's
// of the same name replaces them.
void keepScreenshots()
{
    const QString kept = MirelTest::keptScreenshotsFolder();
    const QDir pending(pendingScreenshots());
    const QFileInfoList shots = pending.entryInfoList(QDir::Files);
    if (!shots.isEmpty())
        QDir().mkpath(kept);
    for (const QFileInfo& shot : shots) {
        const QString target = kept + u'/' + shot.fileName();
        QFile::remove(target);
        QFile::copy(shot.filePath(), target);
    }
}

// A test program runs many tests in one process (one per suite under CTest).
// Each test starts as a fresh process would: lines an earlier test logged (the
// logger appends them on a later turn of the event loop) are delivered and
// dropped, settings are read afresh through a registry of the test's own, and
// whatever an earlier test saved in the private home (settings, history,
// snapshots, notes, sockets) is gone. The cache (fonts) is the machine's, not
// a test's. Runs before the test's fixture is made; the test's registry ends
// after its fixture, writing what is still pending, as the application's
// does at quit.
class FreshStateForEachTest : public ::testing::EmptyTestEventListener {
public:
    explicit FreshStateForEachTest(QString root) : m_root(std::move(root)) {}

    void OnTestStart(const ::testing::TestInfo&) override
    {
        QCoreApplication::sendPostedEvents();
        LogStore::shared().clear();
        currentSettings().reset();
        for (const char* sub : {"home", "config", "data", "state", "runtime"})
            empty(m_root + QLatin1Char('/') + QLatin1String(sub));
    }

    // A screenshot is kept when its test failed, or when every test's is
    // asked for: a passing run leaves the build's folder as it was.
    void OnTestEnd(const ::testing::TestInfo& test) override
    {
        currentSettings().reset();
        if (test.result()->Failed() || screenshotsAsked())
            keepScreenshots();
        empty(pendingScreenshots());
    }

private:
    static void empty(const QString& folder)
    {
        // A test may leave read-only folders behind; their contents can only
        // go once they are writable again.
        QDirIterator folders(folder, QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                             QDirIterator::Subdirectories);
        while (folders.hasNext())
            QFile::setPermissions(folders.next(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QDir dir(folder);
        for (const QFileInfo& entry : dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            if (entry.isDir() && !entry.isSymLink())
                QDir(entry.filePath()).removeRecursively();
            else
                QFile::remove(entry.filePath());
        }
    }

    QString m_root;
};

} // namespace

namespace MirelTest {

QString isolateHome()
{
    // A write to a dead child or past the file-size limit must fail with an
    // error instead of ending the test program, as in the application.
    ProcessSignals::ignoreWriteFailureSignals();
    static QTemporaryDir home(QDir::tempPath() + QStringLiteral("/mirel-test-home-XXXXXX"));
    // Without a private folder the tests would point HOME at "/home" and empty
    // folders of the machine before each test: stop instead.
    if (!home.isValid())
        qFatal("no private home folder for the tests: %s", qPrintable(home.errorString()));
    const QString root = home.path();
    const auto point = [&root](const char* name, const char* sub) {
        const QString path = root + QLatin1Char('/') + QLatin1String(sub);
        QDir().mkpath(path);
        ::setenv(name, path.toLocal8Bit().constData(), 1);
    };
    point("HOME", "home");
    point("XDG_CONFIG_HOME", "config");
    point("XDG_DATA_HOME", "data");
    point("XDG_CACHE_HOME", "cache");
    point("XDG_STATE_HOME", "state");
    point("XDG_RUNTIME_DIR", "runtime");
    QFile::setPermissions(root + QStringLiteral("/runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    pendingScreenshots() = root + QStringLiteral("/screenshots");
    static bool listening = false;
    if (!listening) {
        ::testing::UnitTest::GetInstance()->listeners().Append(new FreshStateForEachTest(root));
        listening = true;
    }
    return root;
}

UserDefaultsRegistry& settings()
{
    std::optional<UserDefaultsRegistry>& current = currentSettings();
    if (!current)
        current.emplace();
    return *current;
}

bool isCI()
{
    return !qEnvironmentVariableIsEmpty("CI");
}

bool rerunUnprivileged()
{
    if (::geteuid() != 0)
        return false;
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString filter = QString::fromUtf8(test->test_suite_name()) + u'.' + QString::fromUtf8(test->name());
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (setpriv.isEmpty()) {
        ADD_FAILURE() << "running as root, and setpriv is missing to run this check as an unprivileged user: "
                         "install util-linux, or run the tests as an ordinary user";
        return true;
    }
    const passwd* user = ::getpwnam(unprivilegedUser);
    if (!user) {
        ADD_FAILURE() << "running as root, and this machine has no user \"" << unprivilegedUser
                      << "\" to run this check as: add one (useradd --system --no-create-home " << unprivilegedUser
                      << "), or run the tests as an ordinary user";
        return true;
    }
    const StagedProgram staged = stageProgram();
    if (!staged.error.isEmpty()) {
        ADD_FAILURE() << "running as root: " << staged.error.toStdString();
        return true;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), QString::fromLatin1(sharedTempFolder));
    const QString libraryPath = environment.value(QStringLiteral("LD_LIBRARY_PATH"));
    environment.insert(QStringLiteral("LD_LIBRARY_PATH"),
                       libraryPath.isEmpty() ? staged.libraryFolder : staged.libraryFolder + u':' + libraryPath);
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(setpriv, {QStringLiteral("--reuid=%1").arg(user->pw_uid), QStringLiteral("--regid=%1").arg(user->pw_gid),
                          QStringLiteral("--clear-groups"), staged.program, QStringLiteral("--gtest_filter=") + filter});
    const bool finished = child.waitForFinished(childTimeoutMs);
    if (!finished)
        child.kill();
    const QString output = QString::fromLocal8Bit(child.readAll());
    // A skipped child passes zero tests: only a run of this one test counts.
    const bool passed = finished && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0
        && output.contains(QStringLiteral("[  PASSED  ] 1 test."));
    EXPECT_TRUE(passed) << "as an unprivileged user:\n" << output.toStdString();
    return true;
}

QString sourceDir()
{
    return QStringLiteral(MIREL_TEST_SOURCE_DIR);
}

QString screenshotPath(const QString& name)
{
    const QString& folder = pendingScreenshots();
    QDir().mkpath(folder);
    return folder + QLatin1Char('/') + name + QStringLiteral(".png");
}

QString keptScreenshotsFolder()
{
    return QStringLiteral(MIREL_TEST_BUILD_DIR "/screenshots");
}

bool useGermanNumericLocale(const QString& dir)
{
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"}) {
        if (std::setlocale(LC_NUMERIC, name))
            return true;
    }
    const QString compiled = dir + QStringLiteral("/de_DE.UTF-8");
    const int status = QProcess::execute(QStringLiteral("localedef"),
                                         {QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"),
                                          QStringLiteral("UTF-8"), compiled});
    if (status < 0 || !QDir(compiled).exists())
        return false;
    qputenv("LOCPATH", QFile::encodeName(dir));
    return std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
}

} // namespace MirelTest
