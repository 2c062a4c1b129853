#pragma once

#include "MirelNotes/Renderer/TextViewServices.h"

class AppState;
class NoteStore;

// What a built-in page acts on besides its database: the shade's note store,
// where the notes it names open in tabs, the application's state, where
// what it could not do shows as a toast, and what its editors draw with.
struct PageServices {
    NoteStore& noteStore;
    AppState& appState;
    TextViewServices textViews;
};
