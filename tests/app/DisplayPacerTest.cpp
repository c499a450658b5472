// Tests of the page's pace: which display frames it draws on at each display's rate.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/DisplayPacer.h"

namespace {

// The times of the drawn frames among `frames` display frames of a display at `hertz`, each
// call late by up to `jitter` seconds (a fixed, uneven pattern).
std::vector<double> drawnFrames(double hertz, int frames, double jitter = 0.0) {
    DisplayPacer pacer;
    std::vector<double> drawn;
    for (int i = 0; i < frames; ++i) {
        const double late = jitter * ((i * 7919) % 11) / 10.0;
        const double at = i / hertz + late;
        if (pacer.isDrawFrame(at)) {
            drawn.push_back(at);
        }
    }
    return drawn;
}

}  // namespace

TEST(DisplayPacer, EveryRateDrawsEvenlySpacedFramesAtSixtyOrMore) {
    const struct {
        double hertz;
        int stride;  // draws on every stride-th display frame
    } displays[] = {{50, 1},  {60, 1},  {75, 1},  {90, 1}, {100, 1},
                    {120, 2}, {144, 2}, {165, 2}, {240, 4}};
    for (const auto& d : displays) {
        const std::vector<double> drawn = drawnFrames(d.hertz, 600, 0.0008);
        // After the first half second the stride is settled: frames evenly spaced.
        std::vector<double> gaps;
        for (std::size_t i = 1; i < drawn.size(); ++i) {
            if (drawn[i] > 0.5) {
                gaps.push_back(drawn[i] - drawn[i - 1]);
            }
        }
        ASSERT_FALSE(gaps.empty());
        for (const double gap : gaps) {
            EXPECT_NEAR(gap, d.stride / d.hertz, 0.0011) << d.hertz << " Hz";
        }
        const double fps = static_cast<double>(gaps.size()) / (drawn.back() - 0.5);
        EXPECT_GE(fps, d.hertz < 60 ? d.hertz - 1 : 59.0) << d.hertz << " Hz";
    }
}

TEST(DisplayPacer, TheFirstFrameDrawsAndALateFrameNowAndThenKeepsTheStride) {
    DisplayPacer pacer;
    EXPECT_TRUE(pacer.isDrawFrame(100.0));
    EXPECT_EQ(pacer.getPeriod(), 0.0);
    // A 144 Hz display, with one frame in ten coming a whole frame late (a busy page).
    double at = 100.0;
    for (int i = 1; i < 200; ++i) {
        at += (i % 10 == 0 ? 2.0 : 1.0) / 144.0;
        pacer.isDrawFrame(at);
    }
    EXPECT_NEAR(pacer.getPeriod(), 1.0 / 144.0, 1e-6);
    EXPECT_EQ(pacer.getStride(), 2);
    // A clock that steps back (or stands still) measures nothing.
    pacer.isDrawFrame(at - 1.0);
    pacer.isDrawFrame(at - 1.0);
    EXPECT_NEAR(pacer.getPeriod(), 1.0 / 144.0, 1e-6);
}

TEST(DisplayPacer, AGameThatTakesTwoFramesDrawsOnEveryCall) {
    // The page's own work holds each call to every second frame of a 144 Hz display: the
    // intervals the pacer sees are 13.9 ms, and it must not halve the rate again.
    const std::vector<double> drawn = drawnFrames(72, 200);
    EXPECT_EQ(drawn.size(), 200u);
}

TEST(DisplayPacer, ABrowserThatCallsInBurstsIsNotDrawnTwiceInABurst) {
    // A software renderer behind on its work, at 60 Hz: calls every few display frames, and
    // now and then a second one a few milliseconds after the first.
    DisplayPacer pacer;
    double at = 0.0;
    std::vector<double> drawn;
    for (int i = 0; i < 200; ++i) {
        at += i % 5 == 4 ? 0.003 : (i % 3 + 2) / 60.0;
        if (pacer.isDrawFrame(at)) {
            drawn.push_back(at);
        }
    }
    for (std::size_t i = 1; i < drawn.size(); ++i) {
        EXPECT_GT(drawn[i] - drawn[i - 1], 0.03) << i;
    }
    EXPECT_GE(drawn.size(), 155u);  // every call but the bursts' second ones
}
