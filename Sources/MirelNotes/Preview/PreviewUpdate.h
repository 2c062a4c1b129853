#pragma once

// What a preview's update does, from which of its three compared values
// changed since the last restyle: the text, the render key, the raw flag.
// Nothing else an owner passes restyles on its own.
namespace PreviewUpdate {

struct Changes {
    bool text = false;
    bool theme = false;
    bool raw = false;

    bool any() const { return text || theme || raw; }
};

// The whole-text back end: a restyle for any change; a repaint of the
// whole view when the text or the key changed (a raw switch repaints through
// its restyle alone); a new text is shown from the top with an empty
// selection at its start.
struct WholeTextSteps {
    bool restyle = false;
    bool redisplay = false;
    bool showFromTop = false;

    friend bool operator==(const WholeTextSteps&, const WholeTextSteps&) = default;
};
WholeTextSteps wholeText(Changes changes);

// The virtual back end: a new text loads its first window at the top; a key
// or raw switch reloads the window at the current offset.
enum class WindowStep { none, reloadAtOffset, loadFromTop };
WindowStep window(Changes changes);

} // namespace PreviewUpdate
