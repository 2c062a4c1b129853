/*
 * Defines the virtual destructor that lets subclasses be destroyed through the base.
 */
#include "UndoHandle.h"

UndoHandle::~UndoHandle() = default;
