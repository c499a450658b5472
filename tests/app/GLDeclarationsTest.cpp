// The GL types, values and entry points the program declares itself (gl/GLFunctions.h, and the
// tests' own table) against the system's GL headers, at compile time: a value that differs is
// a macro redefined (an error, as every test build turns warnings into errors), and an entry
// whose parameters or result differ fails its static_assert. A wrong one would compile and
// call the driver with the wrong arguments.
// NOTE: Linux only: the reference is Mesa's copy of the Khronos headers; mingw-w64's spell the
// same values differently.
#if defined(__linux__)
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <type_traits>

#include "gl/GLFunctions.h"
#include "support/GlTestFunctions.h"

#define VOLK_SAME_AS_SYSTEM(used, version, result, name, parameters)              \
    static_assert(std::is_same_v<decltype(GLFunctions::name), decltype(&::name)>, \
                  #name " is declared unlike the system's GL headers declare it");
VOLK_GL_FUNCTIONS(VOLK_SAME_AS_SYSTEM)
#undef VOLK_SAME_AS_SYSTEM

#define VOLK_SAME_AS_SYSTEM(used, version, result, name, parameters)                  \
    static_assert(std::is_same_v<decltype(GLTestFunctions::name), decltype(&::name)>, \
                  #name " is declared unlike the system's GL headers declare it");
VOLK_GL_TEST_FUNCTIONS(VOLK_SAME_AS_SYSTEM)
#undef VOLK_SAME_AS_SYSTEM
#endif
