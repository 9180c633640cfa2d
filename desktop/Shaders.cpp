/*
 * Builds OpenGL programs from shader bodies looked up by name. buildProgram compiles both stages,
 * each with a header chosen for the GLSL dialect, then links them. Failure is reported as 0 with
 * the reason in error, which is left untouched on success. A current OpenGL context is needed.
 */
#include "desktop/Shaders.h"

namespace rh::gfx {
namespace {

std::string infoLog(GLuint object, bool program) {
    GLint length = 0;
    program ? glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length) : glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // The reported length includes the closing zero, which the loop below strips along with
    // trailing newlines.
    std::string text(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    program ? glGetProgramInfoLog(object, length, nullptr, text.data())
            : glGetShaderInfoLog(object, length, nullptr, text.data());
    while (!text.empty() && (text.back() == '\0' || text.back() == '\n')) text.pop_back();
    return text;
}

GLuint compile(GLenum stage, std::string_view file, GlslDialect dialect, std::string& error) {
    const std::string_view body = shaderBody(file);
    // An empty body is treated the same as an unknown name.
    if (body.empty()) {
        error = "no shader named " + std::string(file);
        return 0;
    }
    const std::string source = shaderSource(body, dialect);
    const GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        error = std::string(file) + ": " + infoLog(shader, false);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

std::string_view shaderBody(std::string_view name) {
    for (const ShaderFile& f : shaderFiles())
        if (f.name == name) return f.body;
    return {};
}

std::string shaderSource(std::string_view body, GlslDialect dialect) {
    // The version line has to come first, so a body must not bring its own. GLSL ES has no default
    // float precision in fragment shaders, hence the precision lines.
    std::string s = dialect == GlslDialect::Desktop330
                        ? "#version 330 core\n"
                        : "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                          "precision highp sampler2D;\nprecision highp sampler2DShadow;\n";
    // Restarts the numbering, so compile errors count from the body's first line instead of the
    // added header.
    s += "#line 1\n";
    s += body;
    return s;
}

GLuint buildProgram(std::string_view vertexFile, std::string_view fragmentFile, GlslDialect dialect,
                    std::string& error) {
    const GLuint vs = compile(GL_VERTEX_SHADER, vertexFile, dialect, error);
    if (!vs) return 0;
    const GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentFile, dialect, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Attached shaders are only marked here; OpenGL frees them together with the program, so this
    // covers the failed link too.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        error = std::string(vertexFile) + " + " + std::string(fragmentFile) + ": " + infoLog(program, true);
        glDeleteProgram(program);
        return 0;
    }
    // The caller owns the program and has to delete it.
    return program;
}

}  // namespace rh::gfx
