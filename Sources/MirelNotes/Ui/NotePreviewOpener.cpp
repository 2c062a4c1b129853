#include "NotePreviewOpener.h"

namespace {

NotePreviewOpener* registeredPreviewOpener = nullptr;

} // namespace

NotePreviewOpener* NotePreviewOpener::registered()
{
    return registeredPreviewOpener;
}

void NotePreviewOpener::setRegistered(NotePreviewOpener* opener)
{
    registeredPreviewOpener = opener;
}
