#pragma once

#include <functional>
#include <memory>

// The undo history of one note file, shared by every editor that shows it. The
// core cannot hold the real one (undo stacks and text documents live in QtGui),
// so it keeps this handle and the application subclasses it: the application
// makes its document registry with a factory whose handles carry, for example,
// the text document that the shade's editor and a sticky note on the same file
// both use. Without a factory a handle is this plain base, which carries nothing.
class UndoHandle {
public:
    using Factory = std::function<std::shared_ptr<UndoHandle>()>;

    virtual ~UndoHandle();
};
