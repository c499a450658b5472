// Tests of the input layer: the game's keys as actions, the window's presses (pause,
// fullscreen), the direction, and the page's touch controls.
#include <SDL.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/Input.h"
#include "app/Keyboard.h"
#include "support/CapturedStream.h"

namespace {

std::set<int> held;
bool scripted(int scancode) { return held.count(scancode) != 0; }

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        held.clear();
        keyboard.setKeyState(&scripted);
        drain();
    }
    void TearDown() override {
        keyboard.setKeyState(nullptr);
        held.clear();
        drain();
        input.poll();
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
    }
    // Polls with exactly these keys down.
    void pollWith(std::set<int> keys) {
        held = std::move(keys);
        input.poll();
    }
    // What the window's pump would hand the input: every queued event; the presses they made.
    static ActionSet drain() {
        SDL_Event event;
        ActionSet pressed = 0;
        while (SDL_PollEvent(&event) != 0) {
            pressed |= input.handleEvent(event);
        }
        return pressed;
    }
};

SDL_Event keyEvent(Uint32 type, SDL_Scancode scancode, Uint16 mod = KMOD_NONE,
                   bool repeat = false) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
    event.key.keysym.mod = mod;
    event.key.repeat = repeat ? 1 : 0;
    return event;
}

SDL_Event focusLost() {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    return event;
}

}  // namespace

TEST_F(InputTest, EachHeldGameKeyIsItsActionAndTheWindowsKeysAreNeverHeld) {
    for (const GameKey& key : gameKeys) {
        const bool windowKey = (actionBit(key.action) & windowActions) != 0;
        pollWith({key.scancode});
        EXPECT_EQ(input.getHeld(), windowKey ? 0u : actionBit(key.action)) << key.domCode;
        if (!windowKey) {
            // A key added to the list but not to the keyboard's poll would never be held.
            bool polled = false;
            for (const Key k : Keyboard::polledKeys) {
                polled = polled || static_cast<int>(k) == static_cast<int>(key.scancode);
            }
            EXPECT_TRUE(polled) << key.domCode;
        }
    }
    // The keys the keyboard polls besides act on nothing.
    pollWith({keyF1, keyF3, keyF4, SDL_SCANCODE_A});
    EXPECT_EQ(input.getHeld(), 0u);
}

TEST_F(InputTest, DirectionFromTheHeldArrowsLeftAndUpWin) {
    pollWith({keyRight, keyUp});
    EXPECT_EQ(input.getDirection().x, 1.0f);
    EXPECT_EQ(input.getDirection().y, 1.0f);
    pollWith({keyLeft, keyRight, keyUp, keyDown});
    EXPECT_EQ(input.getDirection().x, -1.0f);
    EXPECT_EQ(input.getDirection().y, 1.0f);
    pollWith({keyDown});
    EXPECT_EQ(input.getDirection().x, 0.0f);
    EXPECT_EQ(input.getDirection().y, -1.0f);
    pollWith({});
    EXPECT_EQ(input.getDirection().x, 0.0f);
    EXPECT_EQ(input.getDirection().y, 0.0f);
    EXPECT_EQ(input.getHeld(), 0u);
}

TEST_F(InputTest, TheWindowsPressesComeFromKeyDowns) {
    const ActionSet pause = actionBit(Action::pause);
    const ActionSet fullscreen = actionBit(Action::fullscreen);
    // Escape: every key-down, auto-repeats included, as the game always paused.
    EXPECT_EQ(input.handleEvent(keyEvent(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE)), pause);
    EXPECT_EQ(input.handleEvent(keyEvent(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE, KMOD_NONE, true)),
              pause);
    EXPECT_EQ(input.handleEvent(keyEvent(SDL_KEYUP, SDL_SCANCODE_ESCAPE)), 0u);
    // F11 and Alt+Enter (either Alt), the first key-down only: a held key must not flicker.
    EXPECT_EQ(input.handleEvent(keyEvent(SDL_KEYDOWN, SDL_SCANCODE_F11)), fullscreen);
    EXPECT_EQ(input.handleEvent(keyEvent(SDL_KEYDOWN, SDL_SCANCODE_F11, KMOD_NONE, true)), 0u);
    EXPECT_EQ(input.handleEvent(keyEvent(SDL_KEYDOWN, SDL_SCANCODE_RETURN, KMOD_LALT)), fullscreen);
    EXPECT_EQ(input.handleEvent(keyEvent(SDL_KEYDOWN, SDL_SCANCODE_RETURN, KMOD_RALT)), fullscreen);
    EXPECT_EQ(input.handleEvent(keyEvent(SDL_KEYDOWN, SDL_SCANCODE_RETURN)), 0u);
    EXPECT_EQ(input.handleEvent(keyEvent(SDL_KEYDOWN, SDL_SCANCODE_RETURN, KMOD_LCTRL)), 0u);
    // The other game keys act through what is held when the game polls, not their events.
    EXPECT_EQ(input.handleEvent(keyEvent(SDL_KEYDOWN, SDL_SCANCODE_SPACE)), 0u);
    EXPECT_EQ(input.handleEvent(keyEvent(SDL_KEYDOWN, SDL_SCANCODE_F2)), 0u);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_EQ(input.handleEvent(quit), 0u);
}

TEST_F(InputTest, TouchControlsHoldWhileTouchedAndATapCountsOnce) {
    volk_touch("ArrowLeft", 1);
    EXPECT_EQ(drain(), 0u);
    input.poll();
    EXPECT_EQ(input.getDirection().x, -1.0f);
    input.poll();
    EXPECT_EQ(input.getDirection().x, -1.0f) << "held while the finger stays";

    // Another finger taps the mode button, down and up before the game polls: one press.
    volk_touch("Space", 1);
    volk_touch("Space", 0);
    drain();
    input.poll();
    EXPECT_EQ(input.getHeld(), actionBit(Action::left) | actionBit(Action::cameraMode));
    input.poll();
    EXPECT_EQ(input.getHeld(), actionBit(Action::left));

    volk_touch("ArrowLeft", 0);
    drain();
    input.poll();
    EXPECT_EQ(input.getHeld(), 0u);

    // The pause button is a press for the window, as Escape's key-down is.
    volk_touch("Escape", 1);
    EXPECT_EQ(drain(), actionBit(Action::pause));
    volk_touch("Escape", 0);
    drain();
}

TEST_F(InputTest, AFingerOnAControlWhenTheFocusLeavesCountsAsLifted) {
    volk_touch("ArrowUp", 1);
    volk_touch("F2", 1);
    drain();
    input.handleEvent(focusLost());
    input.poll();
    EXPECT_EQ(input.getHeld(), 0u);
    // The finger comes off later, wherever the focus is: nothing changes.
    volk_touch("ArrowUp", 0);
    volk_touch("F2", 0);
    drain();
    input.poll();
    EXPECT_EQ(input.getHeld(), 0u);
}

TEST_F(InputTest, ATouchForNoGameKeyIsOneLine) {
    CapturedStream err(2);
    volk_touch("KeyQ", 1);
    volk_touch(nullptr, 1);
    EXPECT_EQ(err.finish(),
              "Touch control for no game key: KeyQ\nTouch control for no game key: (none)\n");
    EXPECT_EQ(drain(), 0u);
    input.poll();
    EXPECT_EQ(input.getHeld(), 0u);
}
