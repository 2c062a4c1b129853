#pragma once

namespace MirelTest {

// How far settle() lets the program run before a test looks at its state.
struct Settling {
    // Turns of the event loop. Work a queued call posts in one turn runs in the
    // next, so a chain of n hand-overs needs n turns.
    int turns = 3;
    // Before each turn, waits for the global thread pool, so that every
    // background job has posted its result by the time the turn runs.
    bool waitForWorkers = false;
    // After the last turn, deletes what deleteLater() queued: processEvents()
    // alone leaves that to an outer event loop, which tests do not run.
    bool deferredDeletes = false;
};

// Lets queued calls, zero-delay timers and (as asked) background jobs and
// deferred deletes run, without waiting on the clock.
void settle(Settling how = {});

} // namespace MirelTest
