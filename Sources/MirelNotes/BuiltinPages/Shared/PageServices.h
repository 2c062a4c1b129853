#pragma once

class AppState;
class NoteStore;

// What a built-in page acts on besides its database: the shade's note store,
// where the notes it names open in tabs, and the application's state, where
// what it could not do shows as a toast.
struct PageServices {
    NoteStore& noteStore;
    AppState& appState;
};
