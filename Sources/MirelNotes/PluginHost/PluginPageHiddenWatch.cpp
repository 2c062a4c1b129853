#include "PluginPageHiddenWatch.h"

#include <QFile>
#include <QWebEnginePage>

#include <csignal>
#include <unistd.h>

PluginPageHiddenWatch::PluginPageHiddenWatch(QWebEnginePage& page, QObject* parent)
    : QObject(parent)
    , m_page(page)
{
    m_checks.setInterval(checkIntervalMs);
    connect(&m_checks, &QTimer::timeout, this, &PluginPageHiddenWatch::check);
    connect(&page, &QWebEnginePage::visibleChanged, this, &PluginPageHiddenWatch::follow);
}

std::optional<std::chrono::milliseconds> PluginPageHiddenWatch::cpuTime(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return std::nullopt;
    // "pid (name) state …": the name may hold spaces and parentheses, so the
    // fields are counted from after its last ")"; the state is field 3,
    // utime field 14 and stime field 15.
    const QByteArray line = stat.readAll();
    const qsizetype nameEnd = line.lastIndexOf(')');
    if (nameEnd < 0)
        return std::nullopt;
    const QList<QByteArray> fields = line.mid(nameEnd + 1).simplified().split(' ');
    bool userOk = false;
    bool systemOk = false;
    const qint64 ticks = fields.value(11).toLongLong(&userOk) + fields.value(12).toLongLong(&systemOk);
    const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
    if (!userOk || !systemOk || ticksPerSecond <= 0)
        return std::nullopt;
    return std::chrono::milliseconds(ticks * 1000 / ticksPerSecond);
}

void PluginPageHiddenWatch::follow(bool visible)
{
    if (visible) {
        m_checks.stop();
        return;
    }
    restartCount();
    m_checks.start();
}

void PluginPageHiddenWatch::restartCount()
{
    m_pid = m_page.renderProcessPid();
    m_cpuAtStart = m_pid > 0 ? cpuTime(m_pid).value_or(std::chrono::milliseconds(0)) : std::chrono::milliseconds(0);
}

void PluginPageHiddenWatch::check()
{
    // The engine does not tell every new process: each check asks for the one the page has now.
    if (m_page.renderProcessPid() != m_pid) {
        restartCount();
        return;
    }
    if (m_pid <= 0)
        return;
    const std::optional<std::chrono::milliseconds> now = cpuTime(m_pid);
    if (!now || *now - m_cpuAtStart <= maxHiddenCpu)
        return;
    // As for memory: the engine has no call that ends a page's process.
    ::kill(pid_t(m_pid), SIGKILL);
    m_checks.stop();
    Q_EMIT ended(*now - m_cpuAtStart);
}
