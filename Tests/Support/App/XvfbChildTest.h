#pragma once

#include <QByteArray>
#include <QPoint>
#include <QString>

// Runs one test of the current test program again in a child process whose
// windows live on a private X server (the xcb platform), while the rest of the
// program stays offscreen. The child test drives its windows with real X input
// (xdotool) and reports by its exit status.
namespace XvfbChildTest {

// Whether this process is such a child; the child tests skip otherwise.
bool isChild();

struct Result {
    int exitCode = -1;
    QString output;
};

// Runs the tests matching `filter` on `display` and waits for them.
Result run(const QByteArray& display, const QString& filter, int timeoutMs = 120'000);

// In a child: moves the X pointer to the global position, then clicks the
// button (1 left, 3 right) when one is given; waits for xdotool.
bool pointerTo(QPoint global, int button = 0);

} // namespace XvfbChildTest
