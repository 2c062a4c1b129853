/*
 * Runs one git process under a single deadline: run() starts the child with the history's
 * environment, and collect() closes its input, drains its output and then fetches its exit status.
 * GitWorkspaceRepo hands its own children to collect() too.
 */
#include "GitProbe.h"

#include "GitEnvironment.h"

#include <QDeadlineTimer>

#include <chrono>

namespace GitProbe {

GitCommandResult run(const QString& gitPath, const QString& folder, const QStringList& args, double timeout)
{
    const std::shared_ptr<ChildProcess> child = ChildProcess::start({gitPath, args, folder, GitEnvironment::gitEnv()});
    if (!child)
        return {};
    return collect(child, timeout);
}

GitCommandResult collect(const std::shared_ptr<ChildProcess>& child, double timeout)
{
    child->closeInput();
    const auto limit = std::chrono::duration<double>(std::max(timeout, 0.0));
    const QDeadlineTimer deadline(std::chrono::duration_cast<std::chrono::milliseconds>(limit));
    GitCommandResult result;
    ChildProcess::ReadStatus status;
    do {
        status = child->read(result.output, deadline);
    } while (status == ChildProcess::ReadStatus::data);
    if (status == ChildProcess::ReadStatus::endOfFile)
        result.exitStatus = child->waitForExit(deadline);
    // Reached after a failed read, or when time ran out while reading or waiting for the exit.
    // Partial output is dropped so that it can't pass for a full answer.
    if (!result.exitStatus) {
        child->terminate();
        result.output.clear();
        result.timedOut = status != ChildProcess::ReadStatus::failed;
    }
    return result;
}

} // namespace GitProbe
