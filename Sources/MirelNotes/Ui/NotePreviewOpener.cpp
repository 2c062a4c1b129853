#include "NotePreviewOpener.h"

namespace {

NotePreviewOpener* current = nullptr;

} // namespace

NotePreviewOpener* NotePreviewOpener::registered()
{
    return current;
}

void NotePreviewOpener::setRegistered(NotePreviewOpener* opener)
{
    current = opener;
}
