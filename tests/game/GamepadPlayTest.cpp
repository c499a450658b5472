// The game played with a pad: a virtual one, through SDL's event path, the input layer and
// Game::update, as the frame loop runs them.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "app/Input.h"
#include "app/Keyboard.h"
#include "game/Game.h"
#include "support/VirtualPad.h"

namespace {

bool noKey(int) { return false; }
int zeroRand() { return 0; }

class GamepadPlay : public ::testing::Test {
protected:
    void SetUp() override {
        // NOTE: SDL drops a pad's presses while none of the process's windows has the focus;
        // the tests' windows never have it.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        input.start();
        keyboard.setKeyState(&noKey);
        game = std::make_unique<Game>();
        game->resetLevel(&zeroRand);
    }
    void TearDown() override { keyboard.setKeyState(nullptr); }
    // One frame: the window's message pump, then the update; the presses the pump made.
    ActionSet frame(float dt = 0.1f) {
        SDL_Event event;
        ActionSet pressed = 0;
        while (SDL_PollEvent(&event) != 0) {
            pressed |= input.handleEvent(event);
        }
        game->update(dt);
        return pressed;
    }
    const CameraRig& rig() const { return game->getCameraRig(); }

    std::unique_ptr<Game> game;
};

}  // namespace

TEST_F(GamepadPlay, ThePadPansOrbitsZoomsCyclesSwitchesAndPauses) {
    VirtualPad pad;
    ASSERT_TRUE(pad.isPlugged()) << SDL_GetError();
    frame();

    // Pan with the d-pad: 10 units a second, as the arrow keys.
    pad.press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    frame(0.5f);
    EXPECT_FLOAT_EQ(rig().getGroundOffset().x, 5.0f);
    pad.press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);

    // South cycles the mode once however long it is held; orbit with the stick.
    pad.press(SDL_CONTROLLER_BUTTON_A);
    frame();
    frame();
    frame();
    EXPECT_EQ(rig().getMode(), cameraOrbit);
    pad.press(SDL_CONTROLLER_BUTTON_A, false);
    pad.tilt(SDL_CONTROLLER_AXIS_LEFTX, -32768);
    frame(0.5f);
    EXPECT_FLOAT_EQ(rig().getAngles().x, -0.5f);
    pad.tilt(SDL_CONTROLLER_AXIS_LEFTX, 0);
    pad.tilt(SDL_CONTROLLER_AXIS_LEFTY, 32767);  // down, diagonals as the keys give them
    pad.tilt(SDL_CONTROLLER_AXIS_LEFTX, 30000);
    frame(1.0f);
    EXPECT_FLOAT_EQ(rig().getAngles().y, -0.707f);
    pad.tilt(SDL_CONTROLLER_AXIS_LEFTX, 0);
    pad.tilt(SDL_CONTROLLER_AXIS_LEFTY, 0);

    // Zoom.
    frame();
    pad.press(SDL_CONTROLLER_BUTTON_A);
    frame();
    pad.press(SDL_CONTROLLER_BUTTON_A, false);
    EXPECT_EQ(rig().getMode(), cameraZoom);
    pad.press(SDL_CONTROLLER_BUTTON_DPAD_UP);
    frame(0.5f);
    EXPECT_FLOAT_EQ(rig().getTerrainRay(), 20.0f);
    pad.press(SDL_CONTROLLER_BUTTON_DPAD_UP, false);

    // North switches the projection, once per press.
    pad.press(SDL_CONTROLLER_BUTTON_Y);
    frame();
    frame();
    EXPECT_FALSE(rig().isPerspective());
    pad.press(SDL_CONTROLLER_BUTTON_Y, false);
    frame();
    pad.press(SDL_CONTROLLER_BUTTON_Y);
    frame();
    EXPECT_TRUE(rig().isPerspective());

    // Start: the window's pause press, once per press.
    pad.press(SDL_CONTROLLER_BUTTON_START);
    EXPECT_EQ(frame() & windowActions, actionBit(Action::pause));
    EXPECT_EQ(frame() & windowActions, 0u);
}
