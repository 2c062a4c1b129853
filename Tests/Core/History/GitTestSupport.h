#pragma once

// Helpers shared by the git history tests: a real git, fake git scripts, log lines.

#include "MirelNotesCore/History/GitEnvironment.h"
#include "MirelNotesCore/Platform/LogStore.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <optional>

namespace GitTest {

inline const QString realGit = QStringLiteral("/usr/bin/git");

// Writes an executable /bin/sh script standing in for git.
inline QString writeFakeGit(const QString& folder, const QString& body)
{
    const QString path = folder + QStringLiteral("/fake-git");
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write("#!/bin/sh\n" + body.toUtf8() + '\n');
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// Runs the real git for checks and set-up, isolated like the history's own runs.
inline QString runGit(const QString& folder, const QStringList& args, int* exitCode = nullptr)
{
    QProcess process;
    QProcessEnvironment environment;
    const GitEnvironment::Environment& env = GitEnvironment::gitEnv();
    for (auto it = env.cbegin(); it != env.cend(); ++it)
        environment.insert(it.key(), it.value());
    environment.insert(QStringLiteral("GIT_CEILING_DIRECTORIES"), folder + QStringLiteral("/.."));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(folder);
    process.start(realGit, args);
    process.waitForFinished(30000);
    if (exitCode)
        *exitCode = process.exitCode();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The "git" log entries written since the last call (or since the test began).
inline QList<LogEntry> takeGitEntries()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QList<LogEntry> entries;
    for (const LogEntry& entry : LogStore::shared().entries()) {
        if (entry.category == QLatin1String("git"))
            entries.append(entry);
    }
    LogStore::shared().clear();
    return entries;
}

inline QStringList takeGitLines()
{
    QStringList lines;
    for (const LogEntry& entry : takeGitEntries())
        lines.append(entry.message);
    return lines;
}

inline int countMatching(const QStringList& lines, const QString& pattern)
{
    return int(lines.filter(QRegularExpression(pattern)).size());
}

// The process identifier in a "cat-file process started (pid N)" line.
inline std::optional<pid_t> startedPid(const QStringList& lines)
{
    static const QRegularExpression started(QStringLiteral("^cat-file process started \\(pid (\\d+)\\)$"));
    for (const QString& line : lines) {
        const QRegularExpressionMatch match = started.match(line);
        if (match.hasMatch())
            return pid_t(match.captured(1).toInt());
    }
    return std::nullopt;
}

// Whether no process with this identifier exists any more (not even a zombie).
inline bool processIsGone(pid_t pid, int waitMilliseconds = 5000)
{
    for (int waited = 0; waited <= waitMilliseconds; waited += 20) {
        if (::kill(pid, 0) < 0 && errno == ESRCH)
            return true;
        QThread::msleep(20);
    }
    return false;
}

// Waits until our child has ended and waits only to be reaped (state "Z").
inline bool waitUntilEnded(pid_t pid, int waitMilliseconds = 5000)
{
    for (int waited = 0; waited <= waitMilliseconds; waited += 5) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return true;
        const QByteArray text = stat.readAll();
        const qsizetype close = text.lastIndexOf(')');
        if (close < 0 || text.mid(close + 2, 1) == "Z")
            return true;
        QThread::msleep(5);
    }
    return false;
}

inline std::optional<pid_t> readPidFile(const QString& path, int waitMilliseconds = 5000)
{
    for (int waited = 0; waited <= waitMilliseconds; waited += 20) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray text = file.readAll().trimmed();
            if (!text.isEmpty())
                return pid_t(text.toInt());
        }
        QThread::msleep(20);
    }
    return std::nullopt;
}

} // namespace GitTest
