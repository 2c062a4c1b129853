#pragma once

// The snapping of a slider to the steps of a range. Each step is a whole
// position of the slider; the value at a position is computed from the
// position alone (position × step, or position ÷ steps-per-unit for steps
// below 1), never summed step by step, so 7 steps of 0.05 read 0.35 and a
// truncated percentage shows 35, not 34.
struct SliderSteps {
    double minimum = 0;
    double maximum = 1;
    double step = 1;

    int firstPosition() const;
    int lastPosition() const;
    double valueAt(int position) const;
    // The position nearest the value, within the range; a value that is no
    // number at all (NaN) sits at the first position.
    int positionOf(double value) const;
};
