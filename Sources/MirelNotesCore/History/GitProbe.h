#pragma once

#include "GitWorkspaceRepo.h"

#include "MirelNotesCore/Platform/ChildProcess.h"

#include <QString>
#include <QStringList>

#include <memory>

// Runs git once without adopting a folder as a history repository: nothing is
// created, configured or written there. For asking whether git works at all and
// whether a folder's repository is one of ours before we touch it.
namespace GitProbe {

// The program at `gitPath` with `args` in `folder` (which must exist), with the
// history's git environment.
GitCommandResult run(const QString& gitPath, const QString& folder, const QStringList& args, double timeout);

// Reads a started child's output to its end and waits for its exit, both within
// `timeout` seconds. A child still running then is terminated and its output
// dropped: the result has no exit status and says whether time ran out.
GitCommandResult collect(const std::shared_ptr<ChildProcess>& child, double timeout);

} // namespace GitProbe
