#pragma once

#include <QUrl>

#include <functional>

class NoteStore;

// What the shell needs of the navigator window: its two callbacks, the note
// store it lists, bringing its panel forward and hiding it. The navigator's
// own window controller implements it; the launcher owns the one instance.
class NavigatorWindow {
public:
    // A note chosen in the navigator: its file, its group, and whether it
    // opens as a floating sticky note instead of a tab in the shade.
    using OpenFile = std::function<void(const QUrl& url, int groupIndex, bool inFloating)>;
    // The window is asked to close; it closes itself after the call returns.
    using Dispose = std::function<void()>;

    virtual ~NavigatorWindow() = default;

    virtual void setOnOpenFile(OpenFile callback) = 0;
    virtual void setOnDispose(Dispose callback) = 0;
    // Not owned: the navigator must not keep the store alive.
    virtual void setNoteStore(NoteStore* store) = 0;
    // Raises the panel as the active window and activates the application.
    virtual void bringForward() = 0;
    // Whether the navigator's content shows (its state's visibility flag).
    virtual void setContentVisible(bool visible) = 0;
    // Hides the navigator; it stays usable and keeps its state.
    virtual void close() = 0;
};
