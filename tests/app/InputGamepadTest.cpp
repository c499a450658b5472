// Tests of gamepads as an input source, with SDL's virtual joysticks of the game controller
// type: attached, pressed and pulled out through SDL's own event path, as a real pad is.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "app/Input.h"
#include "support/CapturedStream.h"
#include "support/VirtualPad.h"

namespace {

class InputGamepad : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // NOTE: SDL drops a pad's presses while none of the process's windows has the focus,
        // as a game in the background should; this process's windows (the tests' hidden GL
        // window) never have it.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        input.start();
    }
    void TearDown() override {
        pump();
        input.poll();
    }
    // The window's message pump: every event through the input; the presses they made.
    static ActionSet pump() {
        SDL_Event event;
        ActionSet pressed = 0;
        while (SDL_PollEvent(&event) != 0) {
            pressed |= input.handleEvent(event);
        }
        return pressed;
    }
    static ActionSet held() {
        pump();
        input.poll();
        return input.getHeld();
    }
};

constexpr ActionSet bit(Action action) { return actionBit(action); }

}  // namespace

TEST_F(InputGamepad, ButtonsAndTheDPadAreTheGamesActions) {
    VirtualPad pad;
    ASSERT_TRUE(pad.isPlugged()) << SDL_GetError();
    EXPECT_EQ(held(), 0u);
    pad.press(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(held(), bit(Action::cameraMode));
    pad.press(SDL_CONTROLLER_BUTTON_A, false);
    pad.press(SDL_CONTROLLER_BUTTON_Y);
    EXPECT_EQ(held(), bit(Action::projection));
    pad.press(SDL_CONTROLLER_BUTTON_Y, false);
    pad.press(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    pad.press(SDL_CONTROLLER_BUTTON_DPAD_UP);
    EXPECT_EQ(held(), bit(Action::left) | bit(Action::up));
    EXPECT_EQ(input.getDirection().x, -1.0f);
    EXPECT_EQ(input.getDirection().y, 1.0f);
    pad.press(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
    pad.press(SDL_CONTROLLER_BUTTON_DPAD_UP, false);
    // B, X and the shoulders act on nothing.
    pad.press(SDL_CONTROLLER_BUTTON_B);
    pad.press(SDL_CONTROLLER_BUTTON_X);
    pad.press(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
    EXPECT_EQ(held(), 0u);
}

TEST_F(InputGamepad, StartIsAPausePressHeldOrNot) {
    VirtualPad pad;
    pump();
    pad.press(SDL_CONTROLLER_BUTTON_START);
    EXPECT_EQ(pump(), bit(Action::pause));
    EXPECT_EQ(pump(), 0u) << "held, it pressed once";
    pad.press(SDL_CONTROLLER_BUTTON_START, false);
    EXPECT_EQ(pump(), 0u);
    pad.press(SDL_CONTROLLER_BUTTON_START);
    EXPECT_EQ(pump(), bit(Action::pause));
}

TEST_F(InputGamepad, TheStickPastItsDeadZoneIsOneOfTheEightArrowDirections) {
    VirtualPad pad;
    const struct {
        Sint16 x, y;  // SDL's: y grows downwards
        ActionSet expected;
    } tilts[] = {
        {0, 0, 0},
        {6000, -6000, 0},  // inside the dead zone
        {32767, 0, bit(Action::right)},
        {-32768, 0, bit(Action::left)},  // the far end of the range
        {0, -32768, bit(Action::up)},
        {0, 32767, bit(Action::down)},
        {23000, -23000, bit(Action::right) | bit(Action::up)},
        {-23000, 23000, bit(Action::left) | bit(Action::down)},
        {30000, -6000, bit(Action::right)},  // 11 degrees off the axis: the axis alone
        {6000, 30000, bit(Action::down)},
    };
    for (const auto& t : tilts) {
        pad.tilt(SDL_CONTROLLER_AXIS_LEFTX, t.x);
        pad.tilt(SDL_CONTROLLER_AXIS_LEFTY, t.y);
        EXPECT_EQ(held(), t.expected) << t.x << ", " << t.y;
    }
    // The right stick and the triggers act on nothing.
    pad.tilt(SDL_CONTROLLER_AXIS_LEFTX, 0);
    pad.tilt(SDL_CONTROLLER_AXIS_LEFTY, 0);
    pad.tilt(SDL_CONTROLLER_AXIS_RIGHTX, 32767);
    pad.tilt(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
    EXPECT_EQ(held(), 0u);
}

TEST_F(InputGamepad, TwoPadsAtOnceAndOnePulledOutMidPress) {
    auto first = std::make_unique<VirtualPad>();
    VirtualPad second;
    first->press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    second.press(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(held(), bit(Action::right) | bit(Action::cameraMode));
    first.reset();  // gone with its button down
    EXPECT_EQ(held(), bit(Action::cameraMode));
    second.press(SDL_CONTROLLER_BUTTON_A, false);
    EXPECT_EQ(held(), 0u);
    // Plugged in again, it is a pad like any other.
    VirtualPad again;
    again.press(SDL_CONTROLLER_BUTTON_Y);
    EXPECT_EQ(held(), bit(Action::projection));
}

TEST_F(InputGamepad, WhatAPadHoldsWhenTheFocusLeavesCountsAsReleased) {
    VirtualPad pad;
    pad.press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    pad.tilt(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    EXPECT_EQ(held(), bit(Action::down) | bit(Action::right));
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&event);
    EXPECT_EQ(held(), 0u);
    EXPECT_EQ(held(), 0u) << "still held on the pad, still released for the game";
    // Let go of and pressed again, each counts again; the other stays released until then.
    pad.press(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
    EXPECT_EQ(held(), 0u);
    pad.press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_EQ(held(), bit(Action::down));
    pad.tilt(SDL_CONTROLLER_AXIS_LEFTX, 0);
    EXPECT_EQ(held(), bit(Action::down));
    pad.tilt(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    EXPECT_EQ(held(), bit(Action::down) | bit(Action::right));
}

TEST_F(InputGamepad, APadOfNonsenseDoesNotStopTheGame) {
    // A hundred buttons, no axes: the game controller sees what it can map and nothing else.
    VirtualPad odd(100, 0);
    ASSERT_TRUE(odd.isPlugged()) << SDL_GetError();
    for (int b = 0; b < 100; ++b) {
        SDL_JoystickSetVirtualButton(nullptr, b, 1);  // no joystick: refused, nothing else
    }
    EXPECT_EQ(held(), 0u);
    odd.press(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(held(), bit(Action::cameraMode));
    odd.unplug();
    EXPECT_EQ(held(), 0u);
}

TEST_F(InputGamepad, APadPastTheLastOneIsNamedOnceAndLeftOut) {
    CapturedStream err(2);
    std::unique_ptr<VirtualPad> pads[9];
    for (auto& pad : pads) {
        pad = std::make_unique<VirtualPad>();
    }
    pump();
    pads[8]->press(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(held(), 0u);
    pads[7]->press(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(held(), bit(Action::cameraMode));
    EXPECT_EQ(err.finish(), "Gamepad virtual pad: more than 8 at once, not used\n");
}
