/*
 * Keeps one process-wide pointer in a function-local static, null at first and then whatever was
 * registered last.
 */
#include "RevisionWindowControl.h"

namespace {

RevisionWindowControl*& current()
{
    static RevisionWindowControl* control = nullptr;
    return control;
}

} // namespace

RevisionWindowControl* RevisionWindowControl::registered()
{
    return current();
}

void RevisionWindowControl::setRegistered(RevisionWindowControl* control)
{
    current() = control;
}
