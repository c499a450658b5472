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
    // The whole number of display frames nearest the game's own 15 ms, of those that still
    // make 60 frames a second. NOTE: half a millisecond over a 60th of a second is allowed,
    // so that a display whose frames come in exactly that (two at 120 Hz) keeps one stride
    // through the clock's jitter.
    const double slowest = 1.0 / 60.0 + 0.0005;
    stride = 1;
    for (int n = 2; n * period <= slowest; ++n) {
        if (std::fabs(n * period - FrameClock::minimumFrameTime) <
            std::fabs(stride * period - FrameClock::minimumFrameTime)) {
            stride = n;
        }
    }
}
