/*
 * Signal dispositions belong to the process, so existing threads are covered too.
 */
#include "ProcessSignals.h"

#include <csignal>

namespace ProcessSignals {

void ignoreWriteFailureSignals()
{
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

} // namespace ProcessSignals
