// ShaderProgram: loading, compiling and linking a shader pair, and its tables.
#include "render/ShaderProgram.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <new>
#include <vector>

#include "app/Diagnostics.h"
#include "app/Renderer.h"
#include "assets/AssetFile.h"
#include "gl/GLFunctions.h"

using namespace GLFunctions;

ShaderProgram* ShaderProgram::current = nullptr;

namespace {

// The fixed attribute rows; buffer i of a mesh's buffer set feeds row i, at the location the
// linked program has for it. Row i is bound to location i before linking, unless the source
// places its attributes itself.
const ShaderVariable attributeRows[] = {
    {"inVertex", 0, 3},
    {"inTexCoord", 0, 2},
    {"inNormal", 0, 3},
};

// Whole file as text; on failure the message and an empty string. ok tells which.
std::string readSource(const std::string& path, bool& ok) {
    AssetFile file;
    std::string problem;
    ok = file.read(path, AssetKind::shader, problem);
    if (ok) {
        // NOTE: GL takes the source up to its first NUL, so a file holding one would compile
        // as something else than it says, or as nothing with an empty log.
        const void* nul = std::memchr(file.getData(), 0, file.getSize());
        if (nul != nullptr) {
            ok = false;
            problem = "holds a NUL byte at offset " +
                      std::to_string(static_cast<const char*>(nul) - file.getData()) +
                      "; a shader source is text";
        }
    }
    if (!ok) {
        // The game's own words first, the reason on the same line: one problem, one line.
        writeDiagnostic(stderr, "Could not load shader: %s (%s)", path.c_str(), problem.c_str());
        return std::string();
    }
    return std::string(file.getData(), file.getSize());
}

bool isIdentifierCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Whether text holds word with no identifier character either side.
bool holdsWord(const std::string& text, const char* word) {
    const std::size_t length = std::strlen(word);
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        const bool starts = at == 0 || !isIdentifierCharacter(text[at - 1]);
        const bool ends = at + length == text.size() || !isIdentifierCharacter(text[at + length]);
        if (starts && ends) {
            return true;
        }
    }
    return false;
}

// A source that names no #version gets the context's version lines in front (see
// versionPrelude); one that names its own is given as it is, and so is an empty one (a file
// that could not be read fails to compile as before).
void giveSource(GLuint shader, GLenum stage, const std::string& text) {
    const GLchar* sources[2] = {text.c_str(), nullptr};
    GLsizei count = 1;
    if (!text.empty() && !ShaderProgram::namesVersion(text)) {
        sources[0] =
            ShaderProgram::versionPrelude(stage == GL_FRAGMENT_SHADER, renderer.isOpenGLES());
        sources[1] = text.c_str();
        count = 2;
    }
    glShaderSource(shader, count, sources, nullptr);
}

// Compiles one shader; prints and deletes it (zeroing the handle) when GL gives a log.
bool compileShader(GLuint& shader, const char* label, GLenum type) {
    glCompileShader(shader);
    GLint status = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status == GL_TRUE) {
        return true;
    }
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    if (length <= 0) {
        return false;
    }
    // NOTE: a log too large to hold only skips the message; the shader is deleted either way.
    std::vector<char> log;
    try {
        log.resize(static_cast<std::size_t>(length));
    } catch (const std::bad_alloc&) {
        log.clear();
    }
    if (!log.empty()) {
        glGetShaderInfoLog(shader, length, nullptr, log.data());
        log.back() = '\0';
        writeDiagnostic(stdout, "Could not compile %s %u:\n%s", label, static_cast<unsigned>(type),
                        log.data());
    }
    glDeleteShader(shader);
    shader = 0;
    return false;
}

}  // namespace

ShaderProgram::~ShaderProgram() {
    // NOTE: a program that is gone must not stay current, or the next use() would call
    // disableAttributes() on freed memory.
    if (current == this) {
        current = nullptr;
    }
    // The game is destroyed after its window and context; GL objects died with the context.
    if (handles.program == 0 || SDL_GL_GetCurrentContext() == nullptr) {
        return;
    }
    renderer.useProgram(0);
    if (handles.vertexShader != 0) {
        glDetachShader(handles.program, handles.vertexShader);
    }
    if (handles.fragmentShader != 0) {
        glDetachShader(handles.program, handles.fragmentShader);
    }
}

bool ShaderProgram::load(const std::string& baseName) {
    name = baseName;
    handles.vertexShader = glCreateShader(GL_VERTEX_SHADER);
    handles.fragmentShader = glCreateShader(GL_FRAGMENT_SHADER);
    handles.program = glCreateProgram();
    bool vertexOk = false;
    bool fragmentOk = false;
    const std::string vertexText = readSource(name + ".vert", vertexOk);
    // NOTE: a location bound by the game would alias one the source gives another attribute.
    placesAttributes = holdsWord(vertexText, "layout");
    giveSource(handles.vertexShader, GL_VERTEX_SHADER, vertexText);
    giveSource(handles.fragmentShader, GL_FRAGMENT_SHADER, readSource(name + ".frag", fragmentOk));
    return vertexOk && fragmentOk;
}

void ShaderProgram::setVariables(const ShaderVariable* uniformRows, unsigned uniformCount) {
    attributes.assign(std::begin(attributeRows), std::end(attributeRows));
    uniforms.clear();
    if (uniformRows != nullptr) {
        uniforms.assign(uniformRows, uniformRows + uniformCount);
    }
    if (linkedAtAll) {
        resolveLocations();
    }
}

const char* ShaderProgram::versionPrelude(bool fragmentStage, bool openGLES) {
    // NOTE: "#line N" numbers the next line N + 1 in GLSL 1.20 but N in GLSL ES 1.00 (and in
    // GLSL 3.30 and later): either way the source's own first line is line 1 in a log.
    if (!openGLES) {
        return "#version 120\n#line 0\n";
    }
    // NOTE: GLSL ES fragment shaders have no default float precision; vertex shaders do.
    return fragmentStage ? "#version 100\nprecision highp float;\n#line 1\n"
                         : "#version 100\n#line 1\n";
}

bool ShaderProgram::namesVersion(const std::string& text) {
    // Only white space and comments may stand before "#version" (in GLSL and GLSL ES alike),
    // and blanks between its "#" and "version".
    std::size_t at = 0;
    const std::size_t size = text.size();
    while (at < size) {
        const char c = text[at];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v') {
            ++at;
        } else if (text.compare(at, 2, "//") == 0) {
            at = text.find('\n', at);
        } else if (text.compare(at, 2, "/*") == 0) {
            at = text.find("*/", at + 2);
            at = at == std::string::npos ? at : at + 2;
        } else {
            break;
        }
    }
    if (at >= size || text[at] != '#') {
        return false;
    }
    at = text.find_first_not_of(" \t", at + 1);
    constexpr std::size_t length = 7;  // "version"
    return at != std::string::npos && text.compare(at, length, "version") == 0 &&
           (at + length == size || !isIdentifierCharacter(text[at + length]));
}

void ShaderProgram::clearCurrent() {
    current = nullptr;
    renderer.forgetProgram();
}

bool ShaderProgram::compileAndLink() {
    const bool vertexOk = compileShader(handles.vertexShader, "vertexShader", GL_VERTEX_SHADER);
    const bool fragmentOk =
        compileShader(handles.fragmentShader, "fragmentShader", GL_FRAGMENT_SHADER);
    // NOTE: a deleted (zeroed) shader is not attached: that would only raise a GL error.
    if (handles.vertexShader != 0) {
        glAttachShader(handles.program, handles.vertexShader);
    }
    if (handles.fragmentShader != 0) {
        glAttachShader(handles.program, handles.fragmentShader);
    }
    attributes.assign(std::begin(attributeRows), std::end(attributeRows));
    if (!placesAttributes) {
        for (std::size_t i = 0; i < std::size(attributeRows); ++i) {
            glBindAttribLocation(handles.program, static_cast<GLuint>(i),
                                 attributeRows[i].name.c_str());
        }
    }
    glLinkProgram(handles.program);
    GLint linkStatus = GL_FALSE;
    glGetProgramiv(handles.program, GL_LINK_STATUS, &linkStatus);
    linkedAtAll = linkStatus != 0;
    resolveLocations();
    // Only a complete pair is checked for missing names: with a stage missing, that failure
    // was already said and is why attributes and uniforms went unused.
    linked = linkStatus != 0 && vertexOk && fragmentOk && handles.vertexShader != 0 &&
             handles.fragmentShader != 0;
    // NOTE: a pair with a stage that did not compile is not used either, though desktop GL
    // links a stage alone (with the fixed function for the other): WebGL does not, and its
    // picture would be the fixed function's, not the file's.
    usable = false;
    if (linkStatus == 0) {
        writeDiagnostic(stdout, "programme non linke");
    } else if (linked) {
        const std::string problem = attributeProblem();
        usable = problem.empty();
        if (usable) {
            reportMissingAttributes();
        } else {
            AssetFile::report(name, problem + "; the program is not used");
        }
    }
    return vertexOk && fragmentOk && usable;
}

void ShaderProgram::resolveLocations() {
    // NOTE: an unlinked program has no locations to ask for (GL would raise an error); -1,
    // which every GL call ignores, stands for them.
    attributeMask = 0;
    attributeLayout = 0;
    activeAttributes = 0;
    if (linkedAtAll) {
        GLint count = 0;
        glGetProgramiv(handles.program, GL_ACTIVE_ATTRIBUTES, &count);
        activeAttributes = count;
    }
    for (std::size_t i = 0; i < attributes.size(); ++i) {
        ShaderVariable& row = attributes[i];
        row.location = linkedAtAll ? glGetAttribLocation(handles.program, row.name.c_str()) : -1;
        if (row.location >= 0 && row.location < maxFedLocation) {
            attributeMask |= 1u << row.location;
            attributeLayout |= static_cast<AttributeLayout>(row.location + 1) << (8 * i);
        }
    }
    for (ShaderVariable& row : uniforms) {
        row.location = linkedAtAll ? glGetUniformLocation(handles.program, row.name.c_str()) : -1;
    }
}

std::string ShaderProgram::attributeProblem() const {
    // A mesh's buffer holds floats, one vector a vertex, which only a float or float vector
    // attribute reads as written.
    GLint longest = 0;
    glGetProgramiv(handles.program, GL_ACTIVE_ATTRIBUTE_MAX_LENGTH, &longest);
    std::vector<GLchar> text(static_cast<std::size_t>(std::max(longest, 1)) + 1, '\0');
    for (int index = 0; index < activeAttributes; ++index) {
        GLint elements = 0;
        GLenum type = 0;
        text[0] = '\0';
        glGetActiveAttrib(handles.program, static_cast<GLuint>(index),
                          static_cast<GLsizei>(text.size()), nullptr, &elements, &type,
                          text.data());
        text.back() = '\0';
        const std::string attribute(text.data());
        for (const ShaderVariable& row : attributes) {
            if (attribute != row.name && attribute != row.name + "[0]") {
                continue;
            }
            const bool floats = type == GL_FLOAT || type == GL_FLOAT_VEC2 ||
                                type == GL_FLOAT_VEC3 || type == GL_FLOAT_VEC4;
            if (!floats || elements != 1) {
                return "the attribute \"" + row.name +
                       "\" is not a float, vec2, vec3 or vec4, which is what a mesh feeds";
            }
        }
    }
    for (std::size_t i = 0; i < attributes.size(); ++i) {
        const ShaderVariable& row = attributes[i];
        if (row.location >= maxFedLocation) {
            return "the attribute \"" + row.name + "\" is at location " +
                   std::to_string(row.location) + ", past the " + std::to_string(maxFedLocation) +
                   " a mesh can feed";
        }
        for (std::size_t j = 0; j < i; ++j) {
            if (row.location >= 0 && attributes[j].location == row.location) {
                return "the attributes \"" + attributes[j].name + "\" and \"" + row.name +
                       "\" share location " + std::to_string(row.location);
            }
        }
    }
    return std::string();
}

void ShaderProgram::reportMissingAttributes() const {
    // NOTE: every mesh draw feeds all three attributes; a program that links without one
    // (misspelt, or dropped as unused) draws nothing or draws wrong, and GL says nothing.
    std::string missing;
    for (const ShaderVariable& row : attributes) {
        if (row.location < 0) {
            missing += (missing.empty() ? "\"" : ", \"") + row.name + "\"";
        }
    }
    if (!missing.empty()) {
        AssetFile::report(name, "the linked program has no active attribute " + missing);
    }
}

void ShaderProgram::use() {
    current = this;
    // NOTE: a program that did not link is never made current: WebGL would answer each
    // frame's attempt with a console line, desktop GL with an error, and its lines were said
    // once. Nothing is drawn through it (isDrawable) and no uniform is written.
    if (!usable) {
        return;
    }
    renderer.useProgram(handles.program);
    // NOTE: an attribute the linker dropped (-1) is left disabled: enabling -1 would only
    // raise GL_INVALID_VALUE.
    renderer.setAttributeArrays(attributeMask);
}

void ShaderProgram::disableAttributes() {
    renderer.setAttributeArrays(renderer.getAttributeArrays() & ~attributeMask);
}

int ShaderProgram::uniformLocation(const char* uniformName) const {
    for (const ShaderVariable& row : uniforms) {
        if (std::strcmp(row.name.c_str(), uniformName) == 0) {
            return row.location;
        }
    }
    // NOTE: not 0: that is a real location, so a misspelt name would overwrite whichever
    // uniform sits there. GL ignores every write to -1.
    return -1;
}

int ShaderProgram::locationToSet(const char* uniformName) {
    // NOTE: an unusable program is not GL's current one: its locations would land elsewhere.
    if (!usable) {
        return -1;
    }
    for (ShaderVariable& row : uniforms) {
        if (std::strcmp(row.name.c_str(), uniformName) == 0) {
            // Only a program that linked: a failed one was reported already, and has no
            // uniforms at all.
            if (row.location < 0 && linked && !row.absenceReported) {
                row.absenceReported = true;
                AssetFile::report(name,
                                  "the linked program has no active uniform \"" + row.name + "\"");
            }
            return row.location;
        }
    }
    return -1;
}

// NOTE: GL ignores a write to -1; it is not made at all, so that none reaches whichever
// program GL has current while an unusable one is ShaderProgram::current.

void ShaderProgram::setUniformMatrix4(const char* uniformName, const Matrix4& m) {
    const int location = locationToSet(uniformName);
    if (location >= 0) {
        glUniformMatrix4fv(location, 1, GL_FALSE, m.data());
    }
}

void ShaderProgram::setUniform1f(const char* uniformName, float v) {
    const int location = locationToSet(uniformName);
    if (location >= 0) {
        glUniform1f(location, v);
    }
}

void ShaderProgram::setUniform2f(const char* uniformName, const Vector2& v) {
    const int location = locationToSet(uniformName);
    if (location >= 0) {
        glUniform2f(location, v.x, v.y);
    }
}
