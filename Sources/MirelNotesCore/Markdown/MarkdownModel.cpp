/*
 * Maps checkbox states to integers and back through two switches that must change together, or a
 * state would not survive the round trip.
 */
#include "MirelNotesCore/Markdown/MarkdownModel.h"

int intValue(CheckboxState state)
{
    switch (state) {
    case CheckboxState::unchecked:
        return 0;
    case CheckboxState::checked:
        return 1;
    case CheckboxState::indeterminate:
        return 2;
    }
    return 0;
}

CheckboxState checkboxStateFromInt(int value)
{
    switch (value) {
    case 1:
        return CheckboxState::checked;
    case 2:
        return CheckboxState::indeterminate;
    default:
        return CheckboxState::unchecked;
    }
}
