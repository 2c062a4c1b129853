#pragma once

class AppState;
class ImageLoader;
class NoteStore;

// What a built-in page acts on besides its database: the shade's note store,
// where the notes it names open in tabs, the application's state, where
// what it could not do shows as a toast, and the loader its editors draw
// pictures with.
struct PageServices {
    NoteStore& noteStore;
    AppState& appState;
    ImageLoader& images;
};
