#pragma once

#include <QtPlugin>

// A text view inside the shade that restyles its whole text on request, with
// no accent group and no precomputed structure: after any setting changed.
class RerenderableTextView {
public:
    virtual ~RerenderableTextView() = default;
    virtual void rerender() = 0;
};

#define RerenderableTextView_iid "dev.kmarlo.mirelnotes.RerenderableTextView"
Q_DECLARE_INTERFACE(RerenderableTextView, RerenderableTextView_iid)
