#pragma once

#include <QString>

namespace MirelTest {

// Points HOME and the XDG folders at a fresh temporary folder before Qt reads
// them, so no test ever reads or writes the real user's settings or data.
// Returns the folder; it is removed when the process exits.
QString isolateHome();

// The source tree, for tests that read fixtures.
QString sourceDir();

// The build folder's "screenshots" folder (made when missing): views' tests
// save what the user would see there, outside the source tree.
QString screenshotDir();

} // namespace MirelTest
