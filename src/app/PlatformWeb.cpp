// The shell of the page in a browser (emscripten, WebGL2): the browser owns the loop, the
// context is OpenGL ES 3.0, the drawing buffer follows the device's pixels, and the error box
// is part of the page (packaging/web/index.html).
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <string>

#include "app/DisplayPacer.h"
#include "app/Input.h"
#include "app/Platform.h"

namespace {

// The page's own error box (index.html's Module.volkShowError).
EM_JS(void, showErrorInPage, (const char* caption, const char* text), {
    if (Module.volkShowError) {
        Module.volkShowError(UTF8ToString(caption), UTF8ToString(text));
    }
});

// The browser calls back once per display frame; the pacer says which of them to draw on.
DisplayPacer pacer;

void runIteration(void* target) {
    if (!pacer.isDrawFrame(emscripten_get_now() / 1000.0)) {
        return;
    }
    const auto* loop = static_cast<const MainLoop*>(target);
    if (!loop->runOnce(loop->state)) {
        emscripten_cancel_main_loop();
    }
}

}  // namespace

// A page's canvas holds width x height CSS pixels; its drawing buffer gets the device pixels
// behind them, up to 2560 x 1440 (emscripten_get_device_pixel_ratio below).
std::uint32_t platformWindowFlags() { return SDL_WINDOW_ALLOW_HIGHDPI; }

namespace {

EM_JS(double, browserDevicePixelRatio, (),
      { return (typeof devicePixelRatio == 'number' && devicePixelRatio) || 1.0; });

}  // namespace

// NOTE: SDL sizes the canvas's drawing buffer as its CSS size times this, each time the canvas
// is made or resized; the page's own definition stands in for emscripten's. A high-density
// screen gets its device pixels up to 2560 x 1440, four times the game's 1280 x 720 (a 4x
// phone would draw 5120 x 2880, sixteen times: more than a frame can afford on a software
// renderer or a weak GPU); past that the browser scales the picture up.
extern "C" double emscripten_get_device_pixel_ratio() {
    constexpr double maxWidth = 2560.0;
    constexpr double maxHeight = 1440.0;
    double cssWidth = 0.0;
    double cssHeight = 0.0;
    if (emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight) !=
            EMSCRIPTEN_RESULT_SUCCESS ||
        cssWidth < 1.0 || cssHeight < 1.0) {
        cssWidth = 1280.0;
        cssHeight = 720.0;
    }
    return std::min({browserDevicePixelRatio(), maxWidth / cssWidth, maxHeight / cssHeight});
}

// NOTE: a page's GL is WebGL2, which is OpenGL ES 3.0. Asked for anything but the ES profile,
// SDL makes no context and the legacy retry would get WebGL 1. Without WebGL2 there is no
// fallback: the page says the window cannot be made.
GLContextRequest platformGLContext() { return {SDL_GL_CONTEXT_PROFILE_ES, false}; }

// NOTE: in a page the drawing buffer is the canvas's size times the device pixel ratio, which
// keeps the picture sharp on a high-density screen; the viewport covers all of it.
void getStartingDrawableSize(SDL_Window* window, int& width, int& height) {
    SDL_GL_GetDrawableSize(window, &width, &height);
}

void toggleFullscreen(SDL_Window*) {}

// In a page the box is part of the page, not a blocking alert(): the message stays beside the
// canvas. Nothing blocks, so no quit can come in.
bool showErrorBox(const char* caption, const char* text, int) {
    showErrorInPage(caption, text);
    return true;
}

// NOTE: a browser owns the loop: the page calls one iteration per display frame, and a
// blocking loop would freeze the page (SDL_Delay there spins). The caller's locals stay alive:
// emscripten leaves main by an exception that unwinds nothing.
void runMainLoop(const MainLoop& loop) {
    emscripten_set_main_loop_arg(runIteration, const_cast<MainLoop*>(&loop), 0, 1);
}

// The game's keys for the page, as a JSON array of {"code": DOM code, "action": name, "alt":
// whether Alt goes with it}: the page keeps the browser's own use of these keys (scrolling,
// its shortcuts) away from the game, and takes the fullscreen keys itself. (Exported to the
// page by cmake/Web.cmake.)
extern "C" const char* volk_game_keys() {
    static std::string list;
    if (list.empty()) {
        for (const GameKey& key : gameKeys) {
            list += std::string(list.empty() ? "[" : ",") + "{\"code\":\"" + key.domCode +
                    "\",\"action\":\"" + getActionName(key.action) +
                    "\",\"alt\":" + ((key.modifiers & KMOD_ALT) != 0 ? "true" : "false") + "}";
        }
        list += "]";
    }
    return list.c_str();
}
