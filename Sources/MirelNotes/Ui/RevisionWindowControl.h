#pragma once

// What the editor's Escape needs of the revision-history window: whether it
// is shown, and closing it. The window registers itself while it exists.
class RevisionWindowControl {
public:
    virtual ~RevisionWindowControl() = default;
    virtual bool isWindowVisible() const = 0;
    virtual void closeWindow() = 0;

    // The registered window, or null. Registering does not pass ownership.
    // A registry, not a constructor argument: the window is in Windows/, above
    // the editor whose Escape closes it.
    static RevisionWindowControl* registered();
    static void setRegistered(RevisionWindowControl* control);
};
