// DisplayPacer: which of a display's frames a page draws on, when the browser calls the game
// once per display frame and the game cannot wait in between.
#pragma once

// Natively the game waits until 15 ms have passed since the last frame. A page can only draw on
// a display frame or let it go, and skipping the frames that come before the 15 ms made a 75 Hz
// display run at 40 fps. The rule here instead: draw on every stride-th display frame, where
// stride is the whole number of display frames nearest the game's 15 ms among those that still
// make 60 frames a second (at least 1). A display up to 100 Hz draws on each of its frames (at
// 75 Hz, every 13.3 ms), a 120 Hz one on every second (16.7 ms), a 144 Hz one on every second
// (13.9 ms), a 240 Hz one on every fourth (16.7 ms): evenly spaced frames, 60 fps or more, as
// near the game's own pace as the display allows. The display's period is the median of the
// last intervals between calls, so a late frame now and then does not move it. A call that
// comes less than half a period after the display frame it should follow, or less than
// minimumGap after the last drawn one, is no display frame of its own and is not drawn on.
class DisplayPacer {
public:
    static constexpr int intervalCount = 15;
    static constexpr double minimumGap = 0.006;  // seconds: two fifths of the 15 ms floor

    // Called once per display frame with its time in seconds (any steady clock); whether to
    // draw on this one. The first call draws.
    bool isDrawFrame(double seconds);
    int getStride() const { return stride; }
    // The display's period in seconds as measured so far; 0 before two calls.
    double getPeriod() const { return period; }

private:
    void measure(double interval);

    double intervals[intervalCount] = {};
    int measured = 0;  // intervals recorded, at most intervalCount
    int nextSlot = 0;
    double last = -1.0;       // the last call
    double lastDrawn = -1.0;  // the last drawn one
    double period = 0.0;
    int stride = 1;
    int sinceDrawn = -1;  // display frames since the last drawn one; -1 before the first
};
