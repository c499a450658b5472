// Entry point: start-up, the frame loop and shutdown.
#include <SDL.h>

#include <cstdio>
#include <string>

#include "app/FrameLoop.h"
#include "app/GLWindow.h"
#include "app/Platform.h"
#include "app/QuitSignals.h"
#include "app/Renderer.h"
#include "game/Game.h"

namespace {
// Starts the program: it sets up the standard streams and quit signals, creates the OpenGL window,
// sizes the viewport to the drawable and prepares the render state and the game. It then gives a
// Running bundle to the platform's main loop. Every start-up failure shows a message, restores the
// display and returns 1. The loop reaches Running only through a void pointer, handed to
// runToTheEnd and runOneIteration, which drive FrameLoop with the SDL clock, the window and
// GameFrame.
constexpr int windowWidth = 1280;
constexpr int windowHeight = 720;
constexpr int colourBits = 32;
constexpr int startupFailed = 1;  // the exit code of every start-up failure

// The frame loop's clock: SDL's high-resolution counter and its millisecond sleep.
struct SdlClock {
    std::int64_t readCounter() { return static_cast<std::int64_t>(SDL_GetPerformanceCounter()); }
    void sleep(int milliseconds) { SDL_Delay(static_cast<Uint32>(milliseconds)); }
};

// What the loop updates and draws each active frame.
struct GameFrame {
    Game& game;
    void update(float dt) { game.update(dt); }
    // The game draws between beginFrame and endFrame; checkErrors runs only in builds with
    // VOLK_GL_CHECKS set.
    void render() {
        renderer.beginFrame();
        game.render();
        renderer.endFrame();
#if VOLK_GL_CHECKS
        renderer.checkErrors();
#endif
    }
};

// Everything the loop runs with, for the platform's loop (runMainLoop).
struct Running {
    SdlClock counter;
    GLWindow& window;
    GameFrame frame;
    FrameLoop loop;
};

// state must be the Running built in main, which lives until runMainLoop returns.
void runToTheEnd(void* state) {
    auto* running = static_cast<Running*>(state);
    running->loop.run(running->counter, running->window, running->frame);
}

bool runOneIteration(void* state) {
    auto* running = static_cast<Running*>(state);
    return running->loop.runOnce(running->counter, running->window, running->frame);
}

}  // namespace

int main(int, char**) {
    initStandardStreams();
    installQuitSignals();
    Game game;
    GLWindow window;
    // game is declared before window, so it is destroyed after it and the pointer given here
    // outlives the window.
    window.setSizeListener(Game::forwardResize, &game);

    if (!window.create(windowWidth, windowHeight, colourBits, false)) {
        showErrorMessage("Unable to create the OpenGL Window", startupFailed);
        window.restoreDisplay();
        return startupFailed;
    }
    // Starts as the requested 1280 x 720 and may be overwritten with the drawable's size, which
    // both the viewport and game.resize then use.
    int drawableWidth = windowWidth;
    int drawableHeight = windowHeight;
    getStartingDrawableSize(window.getWindow(), drawableWidth, drawableHeight);
    renderer.setViewport(0, 0, drawableWidth, drawableHeight);
    if (!renderer.initRenderState()) {
        const std::string text =
            std::string("OpenGL function ") + renderer.getMissingFunction() + " is not available";
        showErrorMessage(text.c_str(), startupFailed);
        window.restoreDisplay();
        return startupFailed;
    }
    if (!game.init()) {
        showErrorMessage("Could not initialize the application", startupFailed);
        window.restoreDisplay();
        return startupFailed;
    }
    game.resize(drawableWidth, drawableHeight);

    Running running{SdlClock{}, window, GameFrame{game}, FrameLoop(stdout)};
    // The loop is started with the counter's ticks per second before the platform loop runs it.
    running.loop.start(running.counter, static_cast<std::int64_t>(SDL_GetPerformanceFrequency()));
    runMainLoop(MainLoop{&running, &runToTheEnd, &runOneIteration});
    window.restoreDisplay();
    return 0;
}
