#pragma once

struct PreviewProps;
class AppPreferences;
class NoteStore;

// Where a preview may find the images a note shows, as the editor pane gives
// its editor: the vault's image index and, as the only folders images may be
// loaded from, the vault and the file trees' roots. An owner building
// PreviewProps for a note of the store calls this; without the roots the
// renderer refuses every image.
namespace PreviewImageSources {

void apply(PreviewProps& props, const NoteStore& store, const AppPreferences& prefs);

} // namespace PreviewImageSources
