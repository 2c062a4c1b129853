#include "TestEnvironment.h"

#include "MirelNotesCore/Platform/ProcessSignals.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <clocale>
#include <cstdlib>

namespace MirelTest {

QString isolateHome()
{
    // A write to a dead child or past the file-size limit must fail with an
    // error instead of ending the test program, as in the application.
    ProcessSignals::ignoreWriteFailureSignals();
    static QTemporaryDir home(QDir::tempPath() + QStringLiteral("/mirel-test-home-XXXXXX"));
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
    return root;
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
