#pragma once

namespace MirelTest {

// The inotify watches this process holds right now, as the kernel lists them
// for each inotify descriptor in /proc/self/fdinfo: what a watcher really
// costs of the user's max_user_watches, whatever it counts itself.
int inotifyWatchCount();

} // namespace MirelTest
