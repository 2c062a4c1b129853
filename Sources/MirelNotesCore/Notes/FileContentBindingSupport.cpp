/*
 * Numbers for save jobs come from one atomic counter, starting at 1.
 */
#include "FileContentBindingSupport.h"

#include <atomic>

namespace FileContentBindingSupport {

quint64 nextGeneration()
{
    static std::atomic<quint64> counter{0};
    return ++counter;
}

} // namespace FileContentBindingSupport
