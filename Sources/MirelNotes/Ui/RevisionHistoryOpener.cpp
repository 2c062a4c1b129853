/*
 * Keeps one process-wide opener pointer, replaced at each registration and cleared by registering
 * null.
 */
#include "RevisionHistoryOpener.h"

namespace {

RevisionHistoryOpener* current = nullptr;

} // namespace

RevisionHistoryOpener* RevisionHistoryOpener::registered()
{
    return current;
}

void RevisionHistoryOpener::setRegistered(RevisionHistoryOpener* opener)
{
    current = opener;
}
