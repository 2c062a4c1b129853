#pragma once

#include <QMap>
#include <QString>

// The environment of every git child of the note history.
namespace GitEnvironment {

using Environment = QMap<QString, QString>;

// The inherited environment without any GIT_* variable (an inherited GIT_DIR,
// GIT_WORK_TREE, GIT_INDEX_FILE or GIT_CONFIG_* would send commits elsewhere),
// with no pager or prompt, optional locks off, pathspecs taken literally, and
// neither the system's nor the user's git configuration, ignore patterns or
// attributes: signing, hooks, ignored names, line ending conversion and filters
// of the user must not touch the history.
Environment build(const Environment& inherited);

// build() over the process environment, computed once on first use.
const Environment& gitEnv();

} // namespace GitEnvironment
