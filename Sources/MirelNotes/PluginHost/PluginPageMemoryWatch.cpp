#include "PluginPageMemoryWatch.h"

#include <QFile>
#include <QWebEnginePage>

#include <csignal>

PluginPageMemoryWatch::PluginPageMemoryWatch(QWebEnginePage& page, qint64 capBytes, QObject* parent)
    : QObject(parent)
    , m_page(page)
    , m_capBytes(capBytes)
{
    m_checks.setInterval(checkIntervalMs);
    connect(&m_checks, &QTimer::timeout, this, &PluginPageMemoryWatch::check);
    m_checks.start();
}

std::optional<qint64> PluginPageMemoryWatch::anonymousBytes(qint64 pid)
{
    // "status" is readable even for a sandboxed process that cannot be traced.
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray prefix = QByteArrayLiteral("RssAnon:");
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (!line.startsWith(prefix))
            continue;
        const QList<QByteArray> words = line.mid(prefix.size()).simplified().split(' ');
        bool ok = false;
        const qint64 kib = words.value(0).toLongLong(&ok);
        if (ok && words.value(1) == "kB")
            return kib * 1024;
    }
    return std::nullopt;
}

void PluginPageMemoryWatch::check()
{
    // The engine does not tell every new process (the first one comes
    // without a word): each check asks for the one the page has now.
    const qint64 pid = m_page.renderProcessPid();
    if (pid <= 0 || pid == m_endedPid)
        return;
    const std::optional<qint64> used = anonymousBytes(pid);
    if (!used || *used <= m_capBytes)
        return;
    // The engine has no call that ends a page's process; it tells the page
    // of the end as of a crash, and a reload starts a new one.
    ::kill(pid_t(pid), SIGKILL);
    m_endedPid = pid;
    Q_EMIT stopped(*used);
}
