#pragma once

#include "MirelNotesCore/Notes/NoteEditingSession.h"

#include <QTest>

#include <chrono>

namespace MirelTest {

// Runs the event loop past the note store's save delay (and a margin for a
// busy machine): a save still pending would have written its file by then.
// Taken from the delay itself, so a longer delay keeps the wait past it.
inline void waitPastSaveDelay()
{
    using namespace std::chrono_literals;
    QTest::qWait(int((NoteEditingSession::defaultSaveDelay + 300ms).count()));
}

} // namespace MirelTest
