#pragma once

#include <epoxy/gl.h>

#include <string>
#include <unordered_map>

namespace engine {

// A linked vertex + fragment shader pair. Sources are GLSL 330 core bodies; Build prepends
// the version line and the given #define lines so one source serves several variants.
class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // False (with the driver's log as an error line naming the program) on failure.
    bool Build(const std::string& name, const char* vertexSource, const char* fragmentSource,
               const std::string& defines = "");
    void Use() const { glUseProgram(id_); }
    GLuint Id() const { return id_; }
    bool Valid() const { return id_ != 0; }
    const std::string& Name() const { return name_; }
    // -1 for a uniform the program does not use (GL ignores writes to -1).
    GLint Uniform(const char* name) const;

private:
    GLuint id_ = 0;
    std::string name_;
    mutable std::unordered_map<std::string, GLint> uniforms_;
};

}  // namespace engine
