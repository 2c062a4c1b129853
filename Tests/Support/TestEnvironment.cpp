#include "TestEnvironment.h"

#include "MirelNotesCore/Platform/LogStore.h"
#include "MirelNotesCore/Platform/ProcessSignals.h"
#include "MirelNotesCore/Platform/UserDefaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <utility>

#include <unistd.h>

namespace {

// "nobody" on Debian and most other systems.
constexpr int unprivilegedId = 65534;
constexpr int childTimeoutMs = 120'000;

// A test program runs many tests in one process (one per suite under CTest).
// Each test starts as a fresh process would: lines an earlier test logged (the
// logger appends them on a later turn of the event loop) are delivered and
// dropped, settings are read afresh, and whatever an earlier test saved in the
// private home (settings, history, snapshots, notes, sockets) is gone. The
// cache (fonts) is the machine's, not a test's. Runs before the test's fixture
// is made, so no test holds a settings handle yet.
class FreshStateForEachTest : public ::testing::EmptyTestEventListener {
public:
    explicit FreshStateForEachTest(QString root) : m_root(std::move(root)) {}

    void OnTestStart(const ::testing::TestInfo&) override
    {
        QCoreApplication::sendPostedEvents();
        LogStore::shared().clear();
        UserDefaults::forgetSharedStateForTesting();
        for (const char* sub : {"home", "config", "data", "state", "runtime"})
            empty(m_root + QLatin1Char('/') + QLatin1String(sub));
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
    static bool listening = false;
    if (!listening) {
        ::testing::UnitTest::GetInstance()->listeners().Append(new FreshStateForEachTest(root));
        listening = true;
    }
    return root;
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
        ADD_FAILURE() << "running as root, and setpriv is missing to run this check as an unprivileged user";
        return true;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), QStringLiteral("/tmp")); // a root-only TMPDIR would refuse the child
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(setpriv, {QStringLiteral("--reuid=%1").arg(unprivilegedId), QStringLiteral("--regid=%1").arg(unprivilegedId),
                          QStringLiteral("--clear-groups"), QCoreApplication::applicationFilePath(),
                          QStringLiteral("--gtest_filter=") + filter});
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
    const QString folder = QStringLiteral(MIREL_TEST_BUILD_DIR "/screenshots");
    QDir().mkpath(folder);
    return folder + QLatin1Char('/') + name + QStringLiteral(".png");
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
