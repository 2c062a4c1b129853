#include "MirelNotes/Preview/PreviewImageSources.h"

#include "MirelNotes/Preview/PreviewProps.h"
#include "MirelNotesCore/Notes/ImageFileResolver.h"
#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Settings/AppPreferences.h"

namespace PreviewImageSources {

void apply(PreviewProps& props, const NoteStore& store, const AppPreferences& prefs)
{
    props.imageRoots = ImageFileResolver::rootsFor(store.vaultURL(), prefs.fileTrees());
    props.imageIndex = store.imageIndex();
}

} // namespace PreviewImageSources
