#include "MirelNotes/Preview/PreviewUpdate.h"

namespace PreviewUpdate {

WholeTextSteps wholeText(Changes changes)
{
    return {changes.any(), changes.text || changes.theme, changes.text};
}

WindowStep window(Changes changes)
{
    if (changes.text)
        return WindowStep::loadFromTop;
    return changes.any() ? WindowStep::reloadAtOffset : WindowStep::none;
}

} // namespace PreviewUpdate
