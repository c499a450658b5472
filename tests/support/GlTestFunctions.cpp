// GlTestFunctions: the lookup, through SDL, as for the game's table.
#include "support/GlTestFunctions.h"

#include <SDL.h>

namespace GLTestFunctions {
// Each entry is a null function pointer of its listed type until loadGLTestFunctions fills it.
#define VOLK_GL_TEST_DEFINE(used, version, result, name, parameters) \
    result(VOLK_GL_APIENTRY* name) parameters = nullptr;
VOLK_GL_TEST_FUNCTIONS(VOLK_GL_TEST_DEFINE)
#undef VOLK_GL_TEST_DEFINE
}  // namespace GLTestFunctions

const char* loadGLTestFunctions() {
    const char* missing = nullptr;
// Every entry is fetched even after one is missing; only the first missing name is kept, and any
// later ones stay null.
#define VOLK_GL_TEST_LOAD(used, version, result, name, parameters)                       \
    GLTestFunctions::name =                                                              \
        reinterpret_cast<decltype(GLTestFunctions::name)>(SDL_GL_GetProcAddress(#name)); \
    if (GLTestFunctions::name == nullptr && missing == nullptr) {                        \
        missing = #name;                                                                 \
    }
    VOLK_GL_TEST_FUNCTIONS(VOLK_GL_TEST_LOAD)
#undef VOLK_GL_TEST_LOAD
    return missing;
}
