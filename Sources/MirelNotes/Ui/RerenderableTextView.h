#pragma once

// A text view inside the shade that restyles its whole text on request, with
// no accent group and no precomputed structure: after any setting changed.
// A widget implements it beside QWidget; the shade finds it with dynamic_cast,
// so implementers need no meta-object declaration for it.
class RerenderableTextView {
public:
    virtual ~RerenderableTextView() = default;
    virtual void rerender() = 0;
};
