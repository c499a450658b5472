// DisplayPacer: the display's period from the calls, and the stride from the period.
#include "app/DisplayPacer.h"

#include <algorithm>
#include <cmath>

#include "app/FrameClock.h"

bool DisplayPacer::isDrawFrame(double seconds) {
    if (last >= 0.0 && seconds > last) {
        measure(seconds - last);
    }
    last = seconds;
    if (sinceDrawn >= 0) {
        ++sinceDrawn;
        // NOTE: a call much sooner than the display's frames come is no display frame of its
        // own: a busy browser (a software renderer behind on its work) calls twice in a burst.
        const double soonest = std::max(minimumGap, (stride - 0.5) * period);
        if (sinceDrawn < stride || seconds - lastDrawn < soonest) {
            return false;
        }
    }
    sinceDrawn = 0;
    lastDrawn = seconds;
    return true;
}

void DisplayPacer::measure(double interval) {
    intervals[nextSlot] = interval;
    nextSlot = (nextSlot + 1) % intervalCount;
    measured = std::min(measured + 1, intervalCount);
    double sorted[intervalCount];
    std::copy(intervals, intervals + measured, sorted);
    std::nth_element(sorted, sorted + measured / 2, sorted + measured);
    period = sorted[measured / 2];
    // NOTE: a little over the whole frames, so that a display whose frames fit the floor nearly
    // exactly (130 to 133 Hz: two of 7.5 to 7.7 ms) keeps one stride through the clock's jitter.
    const double fit = FrameClock::minimumFrameTime / period + 0.05;
    stride = std::max(1, static_cast<int>(std::floor(fit)));
}
