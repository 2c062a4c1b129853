#include "XvfbChildTest.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

namespace {

const QString marker = QStringLiteral("MIREL_XVFB_CHILD");

} // namespace

namespace XvfbChildTest {

bool isChild()
{
    return qEnvironmentVariable("MIREL_XVFB_CHILD") == QLatin1String("1");
}

Result run(const QByteArray& display, const QString& filter, int timeoutMs)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(marker, QStringLiteral("1"));
    environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + filter});
    Result result;
    if (!child.waitForFinished(timeoutMs)) {
        child.kill();
        child.waitForFinished();
        result.output = QString::fromLocal8Bit(child.readAll()) + QStringLiteral("\n(timed out)");
        return result;
    }
    result.output = QString::fromLocal8Bit(child.readAll());
    result.exitCode = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
    return result;
}

bool pointerTo(QPoint global, int button)
{
    QStringList arguments = {QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y())};
    if (button > 0)
        arguments << QStringLiteral("click") << QString::number(button);
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

} // namespace XvfbChildTest
