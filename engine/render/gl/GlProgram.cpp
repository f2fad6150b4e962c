/*
 * Compiles and links a shader pair and looks up its uniforms by name. Build drops the program it
 * held before, so after a failure the object is invalid rather than left on its old shaders.
 * Uniform asks the driver once per name and answers from its map afterwards.
 */
#include "engine/render/gl/GlProgram.h"

#include <vector>

#include "engine/core/Log.h"

namespace engine {

namespace {

GLuint Compile(const std::string& program, GLenum kind, const std::string& source) {
    GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // At least one byte, so the text passed to the log is terminated even when the driver
        // reports no length.
        std::vector<char> log(static_cast<size_t>(length > 1 ? length : 1));
        glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
        Log::Error("GL shader \"", program, "\" (", kind == GL_VERTEX_SHADER ? "vertex" : "fragment",
                   ") does not compile: ", log.data());
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
}

bool GlProgram::Build(const std::string& name, const char* vertexSource, const char* fragmentSource,
                      const std::string& defines) {
    name_ = name;
    // Locations belong to one linked program, so those remembered from an earlier build must go
    // with it.
    uniforms_.clear();
    if (id_) glDeleteProgram(id_);
    id_ = 0;
    const std::string head = "#version 330 core\n" + defines;
    // Both stages are compiled before either result is tested, so one run logs the errors of both.
    GLuint vs = Compile(name, GL_VERTEX_SHADER, head + vertexSource);
    GLuint fs = Compile(name, GL_FRAGMENT_SHADER, head + fragmentSource);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return false;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // While attached, the shaders are only marked for deletion; they go when the program does.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log(static_cast<size_t>(length > 1 ? length : 1));
        glGetProgramInfoLog(program, static_cast<GLsizei>(log.size()), nullptr, log.data());
        Log::Error("GL program \"", name, "\" does not link: ", log.data());
        glDeleteProgram(program);
        return false;
    }
    id_ = program;
    return true;
}

GLint GlProgram::Uniform(const char* name) const {
    auto it = uniforms_.find(name);
    if (it != uniforms_.end()) return it->second;
    // A missing name is remembered as -1 too, which spares asking the driver about it on every
    // frame.
    GLint loc = id_ ? glGetUniformLocation(id_, name) : -1;
    uniforms_.emplace(name, loc);
    return loc;
}

}  // namespace engine
