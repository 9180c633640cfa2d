// Every shader the game carries must compile as GLSL 3.30 (desktop) and GLSL ES 3.00 (phones).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "desktop/Shaders.h"
#include "tests/support/TempDir.h"

#ifndef RH_GLSLANG
#error "RH_GLSLANG must name glslangValidator"
#endif
#ifndef RH_SHADER_DIR
#error "RH_SHADER_DIR must name desktop/shaders"
#endif

namespace rh::test {
namespace {

// The output holds what the validator printed, so a failed expectation can show the compile
// errors.
struct Verdict {
    bool ok;
    std::string output;
};

/// Runs glslangValidator on one complete shader source; its stage comes from the file name.
Verdict validate(const TempDir& dir, std::string_view fileName, const std::string& source, const char* form) {
    // The form goes in front so that the stage extension stays last, as in "gl330.probe.frag", and
    // the two forms of one shader get separate files.
    const std::filesystem::path file = dir / (std::string(form) + "." + std::string(fileName));
    // The temporary stream closes at the end of this statement, so the whole source is on disk
    // before the validator reads it.
    std::ofstream(file) << source;
    const std::filesystem::path log = dir / (std::string(form) + "." + std::string(fileName) + ".log");
    const std::string command = std::string(RH_GLSLANG) + " " + file.string() + " > " + log.string() + " 2>&1";
    const int rc = std::system(command.c_str());
    std::stringstream text;
    text << std::ifstream(log).rdbuf();
    return {rc == 0, text.str()};
}

TEST(Shaders, EveryShaderCompilesForDesktopAndPhones) {
    TempDir dir;
    // With an empty list the loop below would pass without compiling anything.
    ASSERT_FALSE(gfx::shaderFiles().empty());
    for (const gfx::ShaderFile& f : gfx::shaderFiles()) {
        for (auto [dialect, form] : {std::pair{gfx::GlslDialect::Desktop330, "gl330"}, std::pair{gfx::GlslDialect::Es300, "es300"}}) {
            const Verdict v = validate(dir, f.name, gfx::shaderSource(f.body, dialect), form);
            EXPECT_TRUE(v.ok) << f.name << " as " << form << ":\n" << v.output;
        }
    }
}

TEST(Shaders, TheValidatorRejectsWhatOnlyDesktopGlAccepts) {
    // Implicit int-to-float conversion is fine in GLSL 3.30 and an error in GLSL ES 3.00, which
    // is why both forms are checked.
    TempDir dir;
    const std::string body = "layout(location = 0) out vec4 c;\nvoid main() { float x = 1; c = vec4(x); }\n";
    // The same body goes through both dialects, so the different verdicts come from the language
    // rules and not from the shader.
    EXPECT_TRUE(validate(dir, "probe.frag", gfx::shaderSource(body, gfx::GlslDialect::Desktop330), "gl330").ok);
    EXPECT_FALSE(validate(dir, "probe.frag", gfx::shaderSource(body, gfx::GlslDialect::Es300), "es300").ok);
}

TEST(Shaders, TheProgramCarriesEveryShaderFileAsItIsNow) {
    std::set<std::string> onDisk;
    for (const auto& entry : std::filesystem::directory_iterator(RH_SHADER_DIR)) {
        const std::string name = entry.path().filename().string();
        onDisk.insert(name);
        std::stringstream text;
        text << std::ifstream(entry.path()).rdbuf();
        // Catches a shader edited on disk after it was embedded.
        EXPECT_EQ(gfx::shaderBody(name), text.str()) << name << " differs from the embedded copy";
    }
    std::set<std::string> embedded;
    for (const gfx::ShaderFile& f : gfx::shaderFiles()) embedded.insert(std::string(f.name));
    // The loop above starts from the files on disk, so an embedded shader whose file is gone shows
    // up only in this comparison, which needs the two sets of names to be equal.
    EXPECT_EQ(embedded, onDisk);
}

}  // namespace
}  // namespace rh::test
