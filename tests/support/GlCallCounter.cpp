// GlCallCounter: a counting stand-in for each entry of the GL table, made from the table's
// own list.
#include "support/GlCallCounter.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gl/GLFunctions.h"

namespace {

enum Entry : int {
#define VOLK_COUNTER_ENTRY(used, version, result, name, parameters) entry_##name,
    VOLK_GL_FUNCTIONS(VOLK_COUNTER_ENTRY)
#undef VOLK_COUNTER_ENTRY
        entryCount
};

const char* const entryNames[] = {
#define VOLK_COUNTER_NAME(used, version, result, name, parameters) #name,
    VOLK_GL_FUNCTIONS(VOLK_COUNTER_NAME)
#undef VOLK_COUNTER_NAME
};

long counts[entryCount] = {};
bool living = false;  // a counter's stand-ins are in the table

// The driver's entry behind each stand-in.
template <int index, typename Pointer>
Pointer& original() {
    static Pointer pointer = nullptr;
    return pointer;
}

template <int index, typename Pointer>
struct StandIn;

template <int index, typename Result, typename... Arguments>
struct StandIn<index, Result(VOLK_GL_APIENTRY*)(Arguments...)> {
    using Pointer = Result(VOLK_GL_APIENTRY*)(Arguments...);
    static Result VOLK_GL_APIENTRY call(Arguments... arguments) {
        ++counts[index];
        return original<index, Pointer>()(arguments...);
    }
};

// The lookup while a counter lives: the driver's entry becomes the original behind the
// entry's stand-in, which is what the table gets.
void* countingLookup(const char* name) {
    void* driver = SDL_GL_GetProcAddress(name);
#define VOLK_COUNTER_LOOKUP(used, version, result, entry, parameters)                              \
    if (std::strcmp(name, #entry) == 0) {                                                          \
        using Pointer = decltype(GLFunctions::entry);                                              \
        original<entry_##entry, Pointer>() = reinterpret_cast<Pointer>(driver);                    \
        return driver != nullptr ? reinterpret_cast<void*>(&StandIn<entry_##entry, Pointer>::call) \
                                 : nullptr;                                                        \
    }
    VOLK_GL_FUNCTIONS(VOLK_COUNTER_LOOKUP)
#undef VOLK_COUNTER_LOOKUP
    return driver;
}

}  // namespace

GlCallCounter::GlCallCounter() {
    // NOTE: a second one would take the first one's stand-ins for the driver's entries, and
    // each stand-in would call itself for ever.
    if (living) {
        std::fputs("GlCallCounter: another counter lives already; make one at a time\n", stderr);
        std::abort();
    }
    living = true;
    reset();
    // NOTE: an entry the driver lacks stays null, so the program's checks still see it.
#define VOLK_COUNTER_INSTALL(used, version, result, name, parameters)                  \
    original<entry_##name, decltype(GLFunctions::name)>() = GLFunctions::name;         \
    if (GLFunctions::name != nullptr) {                                                \
        GLFunctions::name = &StandIn<entry_##name, decltype(GLFunctions::name)>::call; \
    }
    VOLK_GL_FUNCTIONS(VOLK_COUNTER_INSTALL)
#undef VOLK_COUNTER_INSTALL
    setGLLookup(&countingLookup);
}

GlCallCounter::~GlCallCounter() {
    living = false;
    setGLLookup(nullptr);
#define VOLK_COUNTER_RESTORE(used, version, result, name, parameters) \
    GLFunctions::name = original<entry_##name, decltype(GLFunctions::name)>();
    VOLK_GL_FUNCTIONS(VOLK_COUNTER_RESTORE)
#undef VOLK_COUNTER_RESTORE
}

long GlCallCounter::count(const char* name) const {
    for (int i = 0; i < entryCount; ++i) {
        if (std::strcmp(entryNames[i], name) == 0) {
            return counts[i];
        }
    }
    return 0;
}

long GlCallCounter::total() const {
    long sum = 0;
    for (const long c : counts) {
        sum += c;
    }
    return sum;
}

void GlCallCounter::reset() {
    for (long& c : counts) {
        c = 0;
    }
}

std::string GlCallCounter::report() const {
    std::string lines;
    for (int i = 0; i < entryCount; ++i) {
        if (counts[i] != 0) {
            lines += std::string(entryNames[i]) + " " + std::to_string(counts[i]) + "\n";
        }
    }
    return lines;
}
