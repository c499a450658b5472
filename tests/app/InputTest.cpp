// Tests of the input layer: the game's keys as actions, Escape's presses, the direction.
#include <gtest/gtest.h>

#include <set>

#include "app/Input.h"
#include "app/Keyboard.h"

namespace {

std::set<int> held;
bool scripted(int scancode) { return held.count(scancode) != 0; }

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        held.clear();
        keyboard.setKeyState(&scripted);
    }
    void TearDown() override {
        keyboard.setKeyState(nullptr);
        held.clear();
        input.poll();
    }
    // Polls with exactly these keys down.
    void pollWith(std::set<int> keys) {
        held = std::move(keys);
        input.poll();
    }
};

SDL_Event keyEvent(Uint32 type, SDL_Scancode scancode, bool repeat = false) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
    event.key.repeat = repeat ? 1 : 0;
    return event;
}

}  // namespace

TEST_F(InputTest, EachGameKeyHeldIsItsActionAndNothingElse) {
    for (const GameKey& key : gameKeys) {
        if (key.action == Action::pause) {
            continue;  // taken from its events, below
        }
        pollWith({key.scancode});
        EXPECT_EQ(input.getHeld(), actionBit(key.action)) << key.domCode;
    }
    // The keys the keyboard polls besides act on nothing; neither does Escape held.
    pollWith({keyF1, keyF3, keyF4, SDL_SCANCODE_ESCAPE, SDL_SCANCODE_A});
    EXPECT_EQ(input.getHeld(), 0u);
}

TEST_F(InputTest, EveryHeldGameKeyIsOneTheKeyboardPolls) {
    // A key added to the list but not to the keyboard's poll would never be held.
    for (const GameKey& key : gameKeys) {
        if (key.action == Action::pause) {
            continue;
        }
        bool polled = false;
        for (const Key k : Keyboard::polledKeys) {
            polled = polled || static_cast<int>(k) == static_cast<int>(key.scancode);
        }
        EXPECT_TRUE(polled) << key.domCode;
    }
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

TEST_F(InputTest, EscapeKeyDownsArePausePressesRepeatsIncluded) {
    const ActionSet pause = actionBit(Action::pause);
    EXPECT_EQ(input.handleEvent(keyEvent(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE)), pause);
    EXPECT_EQ(input.handleEvent(keyEvent(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE, true)), pause);
    EXPECT_EQ(input.handleEvent(keyEvent(SDL_KEYUP, SDL_SCANCODE_ESCAPE)), 0u);
    // The other game keys act through what is held when the game polls, not their events.
    EXPECT_EQ(input.handleEvent(keyEvent(SDL_KEYDOWN, SDL_SCANCODE_SPACE)), 0u);
    EXPECT_EQ(input.handleEvent(keyEvent(SDL_KEYDOWN, SDL_SCANCODE_F2)), 0u);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_EQ(input.handleEvent(quit), 0u);
}
