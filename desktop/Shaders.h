#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "desktop/Gl.h"

namespace rh::gfx {

/// Which GLSL a context takes: desktop OpenGL 3.3 core, or OpenGL ES 3.0 as on phones. Every
/// shader is written in the language both share; only the header differs.
enum class GlslDialect { Desktop330, Es300 };

/// One shader file of desktop/shaders, carried inside the program.
struct ShaderFile {
    std::string_view name;  ///< "mesh.vert"
    std::string_view body;  ///< the source without its #version line
};

/// Every shader file, in name order.
const std::vector<ShaderFile>& shaderFiles();
/// The body of the named shader file; empty when there is none.
[[nodiscard]] std::string_view shaderBody(std::string_view name);
/// The complete source for a dialect: its #version line and precisions, then the body.
[[nodiscard]] std::string shaderSource(std::string_view body, GlslDialect dialect);

/// A linked program from two shader files; 0 and a reason when it does not compile or link.
[[nodiscard]] GLuint buildProgram(std::string_view vertexFile, std::string_view fragmentFile, GlslDialect dialect,
                                  std::string& error);

}  // namespace rh::gfx
