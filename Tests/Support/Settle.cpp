#include "Settle.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThreadPool>

namespace MirelTest {

void settle(Settling how)
{
    for (int turn = 0; turn < how.turns; ++turn) {
        if (how.waitForWorkers)
            QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    }
    if (how.deferredDeletes)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace MirelTest
