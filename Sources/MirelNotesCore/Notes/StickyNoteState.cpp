/*
 * Each setter stores the flag before it emits, so a slot reads the new value, and a slot that sets
 * the same value again ends at the comparison.
 */
#include "StickyNoteState.h"

StickyNoteState::StickyNoteState(QObject* parent)
    : QObject(parent)
{
}

void StickyNoteState::setCollapsed(bool collapsed)
{
    if (collapsed == m_isCollapsed)
        return;
    m_isCollapsed = collapsed;
    emit isCollapsedChanged(collapsed);
}

void StickyNoteState::setFloating(bool floating)
{
    if (floating == m_isFloating)
        return;
    m_isFloating = floating;
    emit isFloatingChanged(floating);
}

void StickyNoteState::setReadOnly(bool readOnly)
{
    if (readOnly == m_isReadOnly)
        return;
    m_isReadOnly = readOnly;
    emit isReadOnlyChanged(readOnly);
}
