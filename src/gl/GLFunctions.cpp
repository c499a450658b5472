// GLFunctions: the lookup of the entry points, the check for missing ones, and reading the
// context's version and extension texts.
#include "gl/GLFunctions.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>

namespace GLFunctions {
// NOLINTBEGIN(bugprone-macro-parentheses): a type and a declarator, not expressions
#define VOLK_GL_DEFINE(used, version, result, name, parameters) \
    result(VOLK_GL_APIENTRY* name) parameters = nullptr;
// NOLINTEND(bugprone-macro-parentheses)
VOLK_GL_FUNCTIONS(VOLK_GL_DEFINE)
#undef VOLK_GL_DEFINE
}  // namespace GLFunctions

namespace {
GLLookup lookupFunction = &SDL_GL_GetProcAddress;
}  // namespace

void setGLLookup(GLLookup lookup) {
    lookupFunction = lookup != nullptr ? lookup : &SDL_GL_GetProcAddress;
}

void loadGLFunctions() {
    // NOTE: a function pointer cannot be converted from void* implicitly; decltype names the
    // entry's own pointer type.
#define VOLK_GL_LOAD(used, version, result, name, parameters) \
    GLFunctions::name = reinterpret_cast<decltype(GLFunctions::name)>(lookupFunction(#name));
    VOLK_GL_FUNCTIONS(VOLK_GL_LOAD)
#undef VOLK_GL_LOAD
}

const char* missingGLFunction(int contextVersion) {
#define VOLK_GL_CHECK(used, since, result, name, parameters)                    \
    if ((used) && (GLFunctions::name == nullptr || contextVersion < (since))) { \
        return #name;                                                           \
    }
    VOLK_GL_FUNCTIONS(VOLK_GL_CHECK)
#undef VOLK_GL_CHECK
    return nullptr;
}

namespace {
// Desktop GL_VERSION starts "major.minor"; OpenGL ES starts "OpenGL ES major.minor" (ES 1.x
// wrote "OpenGL ES-CM 1.1").
const char* const esPrefix = "OpenGL ES";
}  // namespace

bool isOpenGLESVersion(const char* text) {
    return text != nullptr && std::strncmp(text, esPrefix, std::strlen(esPrefix)) == 0;
}

int parseGLVersion(const char* text) {
    if (text == nullptr) {
        return 0;
    }
    if (isOpenGLESVersion(text)) {
        text += std::strlen(esPrefix);
        if (*text == '-') {
            text += std::strcspn(text, " ");
        }
        if (*text != ' ') {
            return 0;
        }
    }
    int major = 0;
    int minor = 0;
    if (std::sscanf(text, "%d.%d", &major, &minor) != 2 || major < 0 || minor < 0 || minor > 9 ||
        major > 99) {
        return 0;
    }
    return major * 10 + minor;
}

bool hasExtension(const char* extensions, const char* name) {
    const std::size_t length = std::strlen(name);
    // One name can be the start of another: only a whole word counts.
    for (const char* at = extensions; at != nullptr && (at = std::strstr(at, name)) != nullptr;
         at += length) {
        const bool starts = at == extensions || at[-1] == ' ';
        if (starts && (at[length] == ' ' || at[length] == '\0')) {
            return true;
        }
    }
    return false;
}
