#pragma once

#include <QString>

class UserDefaultsRegistry;

namespace MirelTest {

// Points HOME and the XDG folders at a fresh temporary folder before Qt reads
// them, so no test ever reads or writes the real user's settings or data.
// Returns the folder; it is removed when the process exits.
QString isolateHome();

// The running test's settings registry, over the test's private configuration
// folder: made on first use, ended (writing what is pending) when the test
// ends, so each test has its own, as the application has one for its run.
UserDefaultsRegistry& settings();

// Whether the tests run in continuous integration (CI is set and not empty),
// where a check that cannot run here fails instead of being skipped.
bool isCI();

// For a check that relies on file permissions, which root ignores. As root,
// runs the current test again in a child process as the unprivileged user
// "nobody" (through setpriv), adds a failure unless it passes there, and
// returns true: the caller returns at once. As any other user it returns false
// and the caller makes the check itself. The child runs from a copy of the
// program (and of the build's libraries) in a folder under /tmp that every user
// can enter, so the check runs wherever the clone is; a machine without that
// user or such a folder fails the check with what to change.
bool rerunUnprivileged();

// The source tree, for tests that read fixtures.
QString sourceDir();

// Where a test saves a screenshot of what the user sees (the folder is
// created). The shot is kept in <build>/screenshots/<name>.png when the test
// fails, or for every test when MIREL_SCREENSHOTS is set (MIREL_SCREENSHOTS=1);
// otherwise it is dropped when the test ends.
QString screenshotPath(const QString& name);
// The folder kept screenshots go to: <build>/screenshots.
QString keptScreenshotsFolder();

// Switches LC_NUMERIC to a German locale (decimal comma), compiling one into
// dir with localedef when the machine has none generated. False when neither
// works; the caller skips. The caller restores LC_NUMERIC to "C".
bool useGermanNumericLocale(const QString& dir);

} // namespace MirelTest
