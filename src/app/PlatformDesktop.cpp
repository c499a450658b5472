// The shell of a native program (Linux, Windows): a blocking frame loop, SDL's error box, and
// a desktop GL context with its legacy fallback.
#include <SDL.h>

#include "app/Diagnostics.h"
#include "app/Platform.h"
#include "app/QuitSignals.h"

std::uint32_t platformWindowFlags() { return 0; }

GLContextRequest platformGLContext() { return {0, true}; }

// The drawing buffer is the window's size.
void getStartingDrawableSize(SDL_Window*, int&, int&) {}

// NOTE: the desktop's fullscreen: the window covers the screen at the display's own mode. The
// size change reaches the game through the window's resize path, and leaving gives back the
// window's earlier size.
void toggleFullscreen(SDL_Window* window) {
    const bool whole = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
    if (SDL_SetWindowFullscreen(window, whole ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        writeDiagnostic(stderr, "The window cannot switch to fullscreen: %s", SDL_GetError());
    }
}

bool showErrorBox(const char* caption, const char* text, int quitExitCode) {
    // NOTE: SDL's X11 box fails at once (-1, nothing printed) when the X server has no core
    // font it can draw with, as on a bare Debian without xfonts-base, or when there is no
    // display at all. Then nobody answered anything: the caller goes on as after a dismissed
    // box, and no second line follows, since SDL's reason gives the user nothing to act on.
    beginQuitExits(quitExitCode);
    const bool shown = SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption, text, nullptr) == 0;
    endQuitExits();
    return shown;
}

void runMainLoop(const MainLoop& loop) { loop.run(loop.state); }
