// docs/ARCHITECTURE.md checked against the source tree: what each folder may include, and the
// folders it lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace rh::test {
namespace {

namespace fs = std::filesystem;

/// Source files by their path from the source root ("city/DriftControl.cpp") and their text.
using Tree = std::map<std::string, std::string>;

// Folders held to the strictest rule: they may include each other, platform/ and the standard
// library. A new game folder must be added here, or folderRule applies no rule to its files.
const std::set<std::string> kGameFolders{"progress", "menu",   "city", "onfoot",  "challenges",
                                         "online",   "ads",    "effects", "content"};
// With the game folders, these decide what counts as our own include. A header in a folder named
// in neither set is taken for third-party.
const std::set<std::string> kOtherFolders{"platform", "engine", "headless", "desktop", "app", "vehicle", "tests", "bench"};

// A path without a slash comes back whole, because find then gives npos and substr runs to the
// end.
std::string topFolder(std::string_view path) { return std::string(path.substr(0, path.find('/'))); }
// The slash after the folder is required, so "engine/physics2/A.h" is not under "engine/physics".
// The length test comes first and keeps the index in range.
bool under(std::string_view path, std::string_view folder) {
    return path.size() > folder.size() && path.starts_with(folder) && path[folder.size()] == '/';
}

/// A path into our own tree, as our includes are written ("engine/World.h").
bool ours(std::string_view name) {
    // "enet/enet.h" has a slash but an unknown top folder, so it is not ours; a bare "platform"
    // has no slash and is not ours either.
    const std::string top = topFolder(name);
    return name.find('/') != std::string_view::npos && (kGameFolders.contains(top) || kOtherFolders.contains(top));
}
/// The C++ standard library's headers have no extension.
bool standard(std::string_view name) { return name.find('.') == std::string_view::npos && name.find('/') == std::string_view::npos; }

/// The libraries that belong to one place each, and that place.
struct Library {
    // Printed in the reports and also part of the cache key in reaches(), so each library needs a
    // different name.
    const char* name;
    const char* home;  // the only folder whose files may include it
    // Sealed in its home: no header of ours outside it may reach the library through headers
    // of the home either. The window's libraries show through the desktop's headers, which
    // only the program includes.
    bool sealed;
    // Gets the include's name without its quotes or angle brackets.
    bool (*matches)(std::string_view include);
};
// Adding a library here is enough to have it checked: broken() tries every row against every
// include outside that row's home.
const Library kLibraries[] = {
    {"Bullet", "engine/physics", true,
     [](std::string_view i) {
         // Two letters are a loose prefix, so the name must end in .h as well:
         // "btBulletDynamicsCommon.h" matches.
         return (i.starts_with("bt") && i.ends_with(".h")) || i.starts_with("BulletCollision/") ||
                i.starts_with("BulletDynamics/") || i.starts_with("LinearMath/") || i.starts_with("bullet/");
     }},
    {"Recast/Detour", "engine/navigation", true,
     [](std::string_view i) { return i.starts_with("Recast") || i.starts_with("Detour") || i.starts_with("recastnavigation/"); }},
    {"SQLite", "engine/store", true, [](std::string_view i) { return i == "sqlite3.h"; }},
    {"SDL", "desktop", false, [](std::string_view i) { return i.starts_with("SDL"); }},
    {"OpenGL", "desktop", false,
     [](std::string_view i) { return i.starts_with("GL/") || i.starts_with("GLES") || i.starts_with("EGL/") || i.starts_with("KHR/"); }},
};

// The name is stored without its delimiters, and the line counts from 1 so that a report can point
// at it.
struct Include {
    std::string name;
    int line;
};

/// Every #include of a file's text, in order.
std::vector<Include> includesOf(const std::string& text) {
    std::vector<Include> found;
    std::istringstream in(text);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        // A view that is trimmed from the front as the line is parsed. It points into line, so it
        // is good only until the next getline.
        std::string_view s = line;
        auto skipSpace = [&] {
            while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
        };
        skipSpace();
        // The hash must be the first thing on the line after spaces and tabs, which is why an
        // include behind // is not counted. Nothing is preprocessed, so includes in every branch
        // of an #if count.
        if (!s.starts_with('#')) continue;
        s.remove_prefix(1);
        // Spaces are allowed on both sides of the hash, so "  #  include <GL/glcorearb.h>" is
        // found too.
        skipSpace();
        if (!s.starts_with("include")) continue;
        s.remove_prefix(7);
        skipSpace();
        // An include spelled through a macro has no delimiter here and is passed over.
        if (s.empty() || (s.front() != '<' && s.front() != '"')) continue;
        const char close = s.front() == '<' ? '>' : '"';
        // Starts at 1 because a quote would otherwise match itself. For "a/b.h" in quotes the
        // closing one is at 6, and substr(1, 5) gives a/b.h.
        const std::size_t end = s.find(close, 1);
        if (end == std::string_view::npos) continue;
        found.push_back({std::string(s.substr(1, end - 1)), number});
    }
    return found;
}

/// Why a file of this folder may not include this header, or nothing when it may.
std::optional<std::string> folderRule(const std::string& path, const std::string& name) {
    const std::string from = topFolder(path);
    // Empty for standard and third-party headers alike, so the tests on the target folder below
    // must check for it first.
    const std::string to = ours(name) ? topFolder(name) : "";
    const bool thirdParty = !ours(name) && !standard(name);
    if (kGameFolders.contains(from)) {
        if (thirdParty) return "game code includes no third-party header";
        if (!to.empty() && to != "platform" && !kGameFolders.contains(to))
            return "game code reaches the engine only through platform/ headers";
    } else if (from == "platform") {
        if (thirdParty || (!to.empty() && to != "platform")) return "platform/ headers include only platform/ and the standard library";
    } else if (from == "vehicle") {
        if (thirdParty || (!to.empty() && to != "platform" && to != "vehicle"))
            return "the vehicle package includes only platform/, its own headers and the standard library";
    } else if (from == "engine") {
        // Third-party headers are not refused here, because the engine's subfolders are the homes
        // of some of them; the library table decides which file may include which.
        if (!to.empty() && to != "engine" && to != "platform") return "the engine includes no back end, program or game header";
    } else if (from == "headless" || from == "desktop") {
        if (!to.empty() && to != "engine" && to != "platform" && to != from)
            return "a back end includes only engine/, platform/ and its own headers";
    }
    // Files in "app" get this far without a folder rule, so only the library table limits them.
    return std::nullopt;
}

// Applies both kinds of rule to one tree: folderRule looks at the two folders, and the library
// table looks at what a header brings with it. Answers about headers are remembered between files,
// so the tree must stay unchanged and outlive the checker.
class IncludeChecker {
public:
    explicit IncludeChecker(const Tree& tree) : tree_(tree) {}

    /// One line per broken rule: "file:line includes name: why".
    std::vector<std::string> broken() {
        // The tree is a sorted map and includes are read top to bottom, so the reports come out in
        // the same order on every run.
        std::vector<std::string> out;
        for (const auto& [path, text] : tree_) {
            // Tests, benchmarks, fuzzers and the soak reach anything.
            if (under(path, "tests") || under(path, "bench") || under(path, "fuzz") || under(path, "soak")) continue;
            for (const Include& inc : includesOf(text)) {
                const std::string where = path + ":" + std::to_string(inc.line) + " includes " + inc.name + ": ";
                // One include may be reported twice: <SDL.h> in menu/Shop.cpp breaks the game
                // folder rule and also belongs to desktop/ alone.
                if (auto why = folderRule(path, inc.name)) out.push_back(where + *why);
                for (const Library& lib : kLibraries) {
                    // Files in the library's home may include it directly or through any header,
                    // so neither check below applies to them.
                    if (under(path, lib.home)) continue;
                    // A direct include is reported for every library, an indirect one only for
                    // sealed libraries. That is why app/main.cpp may include desktop/Gl.h but not
                    // <GL/glcorearb.h>.
                    if (lib.matches(inc.name)) out.push_back(where + lib.name + " belongs to " + lib.home + "/ alone");
                    else if (lib.sealed && ours(inc.name) && reaches(inc.name, lib))
                        out.push_back(where + "it reaches " + lib.name + ", which belongs to " + lib.home + "/ alone");
                }
            }
        }
        return out;
    }

private:
    /// Whether a header of ours includes the library, itself or through headers of ours.
    bool reaches(const std::string& header, const Library& lib) {
        // The answer depends on the library as well as the header, so both go into the key.
        const std::string key = header + "|" + lib.name;
        if (const auto known = reached_.find(key); known != reached_.end()) return known->second;
        reached_[key] = false;  // a cycle of includes adds nothing
        const auto file = tree_.find(header);
        // Stays false for a header the tree does not hold, such as "engine/Math.h" in the table
        // test below.
        bool found = false;
        if (file != tree_.end())
            for (const Include& inc : includesOf(file->second))
                if (lib.matches(inc.name) || (ours(inc.name) && reaches(inc.name, lib))) {
                    found = true;
                    break;
                }
        // Replaces the false stored before the search, so later files that include this header get
        // the answer without reading it again.
        return reached_[key] = found;
    }

    const Tree& tree_;
    std::map<std::string, bool> reached_;
};

// A new checker for each call, so answers remembered for one tree are never used for another. The
// table test depends on this, as it checks many small trees in a row.
std::vector<std::string> brokenRules(const Tree& tree) { return IncludeChecker(tree).broken(); }

/// Every C++ source and header of the tree, but not those of build trees inside it.
Tree sourceTree(const fs::path& root) {
    Tree tree;
    // Written with an explicit iterator because skipping a folder means calling
    // disable_recursion_pending on the iterator itself.
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const fs::path& p = it->path();
        if (it->is_directory()) {
            const std::string name = p.filename().string();
            // A CMakeCache.txt marks a build tree. Only folders inside the root are tested, so a
            // cache file directly in the root does not stop the scan.
            if (name.starts_with('.') || fs::exists(p / "CMakeCache.txt")) it.disable_recursion_pending();
            continue;
        }
        const std::string ext = p.extension().string();
        if (ext != ".h" && ext != ".cpp") continue;
        std::ifstream in(p);
        std::ostringstream text;
        text << in.rdbuf();
        // Forward slashes on every platform: topFolder and under split at '/', and reaches() looks
        // headers up exactly as the includes spell them.
        tree[fs::relative(p, root).generic_string()] = text.str();
    }
    return tree;
}

TEST(IncludeRules, ATableOfIncludesKeepsOrBreaksTheRules) {
    struct Case {
        const char* path;
        const char* text;
        bool allowed;
    };
    const Case cases[] = {
        // Game folders: platform/, each other's headers and the standard library.
        {"city/Drift.cpp", "#include \"platform/Physics.h\"\n#include <vector>\n#include \"menu/Shop.h\"\n", true},
        {"content/Scene.cpp", "// #include \"engine/World.h\" would break the rules\n", true},
        {"city/Drift.cpp", "#include \"engine/World.h\"\n", false},
        {"progress/Keys.cpp", "#include \"headless/HeadlessBackend.h\"\n", false},
        {"onfoot/Punch.cpp", "#include \"desktop/Window.h\"\n", false},
        {"challenges/Race.cpp", "#include \"app/Console.h\"\n", false},
        {"menu/Shop.cpp", "#include <SDL.h>\n", false},
        {"effects/Fade.h", "  #  include <GL/glcorearb.h>\n", false},
        {"content/Scene.cpp", "#include <btBulletDynamicsCommon.h>\n", false},
        {"city/Walkers.cpp", "#include <DetourCrowd.h>\n", false},
        {"online/Room.cpp", "#include <enet/enet.h>\n", false},
        {"ads/Banner.cpp", "#include <sqlite3.h>\n", false},
        // platform/ and the vehicle package.
        {"platform/Physics.h", "#include \"platform/Math.h\"\n#include <optional>\n", true},
        {"platform/Physics.h", "#include \"engine/World.h\"\n", false},
        {"platform/Ui.h", "#include <SDL.h>\n", false},
        {"vehicle/Car.cpp", "#include \"platform/Vehicle.h\"\n#include \"vehicle/TyreModel.h\"\n#include <cmath>\n", true},
        {"vehicle/Car.cpp", "#include \"engine/physics/PhysicsWorld.h\"\n", false},
        {"vehicle/Car.cpp", "#include \"city/CityManager.h\"\n", false},
        {"vehicle/Car.cpp", "#include <btBulletDynamicsCommon.h>\n", false},
        // The engine, its libraries and the back ends.
        {"engine/physics/PhysicsShapes.cpp", "#include <btBulletDynamicsCommon.h>\n#include \"engine/World.h\"\n", true},
        {"engine/store/ProgressTable.cpp", "#include <sqlite3.h>\n", true},
        {"engine/Engine.cpp", "#include <sqlite3.h>\n", false},
        {"engine/Engine.cpp", "#include <btBulletDynamicsCommon.h>\n", false},
        {"engine/Engine.cpp", "#include <SDL.h>\n", false},
        {"engine/World.cpp", "#include \"headless/HeadlessBackend.h\"\n", false},
        {"engine/World.cpp", "#include \"city/CityManager.h\"\n", false},
        {"desktop/Window.cpp", "#include <SDL.h>\n#include \"engine/Engine.h\"\n#include \"desktop/Gl.h\"\n", true},
        {"desktop/Window.cpp", "#include \"content/MenuScene.h\"\n", false},
        {"headless/HeadlessBackend.cpp", "#include \"desktop/Window.h\"\n", false},
        {"app/main.cpp", "#include \"desktop/DesktopFrontEnd.h\"\n#include \"content/GameContent.h\"\n", true},
        {"app/main.cpp", "#include <sqlite3.h>\n", false},
        // A header of ours that carries a library carries its rule along.
        {"engine/physics/PhysicsStep.cpp", "#include \"engine/physics/BulletParts.h\"\n", true},
        {"engine/Engine.cpp", "#include \"engine/physics/BulletParts.h\"\n", false},
        {"app/main.cpp", "#include \"engine/store/Rows.h\"\n", false},
        {"app/main.cpp", "#include \"desktop/Gl.h\"\n", true},
        {"app/main.cpp", "#include <GL/glcorearb.h>\n", false},
    };
    for (const Case& c : cases) {
        // The helper headers keep the rules themselves, so any report comes from the case's own
        // file. Rows.h reaches SQLite through Keys.h, which makes its case a chain of two headers.
        Tree tree{{c.path, c.text},
                  {"engine/physics/BulletParts.h", "#include \"engine/Math.h\"\n#include <btBulletDynamicsCommon.h>\n"},
                  {"engine/store/Rows.h", "#include \"engine/store/Keys.h\"\n"},
                  {"engine/store/Keys.h", "#include <sqlite3.h>\n"},
                  {"desktop/Gl.h", "#include <GL/glcorearb.h>\n"}};
        const std::vector<std::string> broken = brokenRules(tree);
        // The message is built only when the check fails, and then broken has at least one entry
        // for front() to return.
        if (c.allowed) EXPECT_TRUE(broken.empty()) << c.path << " with " << c.text << "\n" << broken.front();
        else {
            EXPECT_FALSE(broken.empty()) << c.path << " with " << c.text;
            for (const std::string& line : broken) EXPECT_TRUE(line.starts_with(std::string(c.path) + ":1 includes ")) << line;
        }
    }
}

TEST(IncludeRules, TheSourceTreeKeepsThem) {
    const Tree tree = sourceTree(RH_SOURCE_DIR);
    // The scan must have found the tree, not an empty folder.
    ASSERT_TRUE(tree.contains("platform/Physics.h"));
    ASSERT_TRUE(tree.contains("engine/physics/PhysicsWorld.cpp"));
    ASSERT_TRUE(tree.contains("city/CityManager.cpp"));
    // All reports are gathered into one string, so a failing run lists every broken rule at once.
    std::string report;
    for (const std::string& line : brokenRules(tree)) report += line + "\n";
    EXPECT_EQ(report, "");
}

/// The folders named in the first column of the "## Folders" table.
std::set<std::string> listedFolders(const fs::path& architecture) {
    // A file that cannot be opened yields no lines and so an empty set, which the test below turns
    // into a failure.
    std::ifstream in(architecture);
    std::set<std::string> names;
    std::string line;
    bool inTable = false;
    while (std::getline(in, line)) {
        // The exact heading opens the table and the next "## " heading closes it. A "### " heading
        // does not match the prefix and changes nothing.
        if (line.starts_with("## ")) inTable = line == "## Folders";
        // Rows count only if their first cell starts with a backtick, which leaves out the table's
        // title row and its line of dashes.
        if (!inTable || !line.starts_with("| `")) continue;
        // Takes the text between the first two bars, so names in backticks in later columns are
        // not picked up.
        const std::string cell = line.substr(1, line.find('|', 1) - 1);
        // A cell may hold several names: `menu/`, `ads/` gives menu and ads. A backtick that is
        // never closed ends the cell.
        for (std::size_t open = cell.find('`'); open != std::string::npos;) {
            const std::size_t close = cell.find('`', open + 1);
            if (close == std::string::npos) break;
            std::string name = cell.substr(open + 1, close - open - 1);
            // The slash is dropped so that the names compare equal to what topFolder returns.
            if (name.ends_with('/')) name.pop_back();
            names.insert(name);
            open = cell.find('`', close + 1);
        }
    }
    return names;
}

TEST(ArchitectureFolders, TheFolderTableListsTheFoldersThatHoldCode) {
    const fs::path root = RH_SOURCE_DIR;
    const std::set<std::string> listed = listedFolders(root / "docs/ARCHITECTURE.md");
    ASSERT_FALSE(listed.empty()) << "no folder table in docs/ARCHITECTURE.md";
    // This checks the table against the disk and the last loop checks the disk against the table.
    // Either alone would miss a folder that was removed or one that was added.
    for (const std::string& folder : listed) EXPECT_TRUE(fs::is_directory(root / folder)) << folder << " is listed but missing";
    // Only top-level folders are gathered, and files lying directly in the root belong to none, so
    // a nested folder never has to be listed.
    std::set<std::string> withCode;
    for (const auto& [path, text] : sourceTree(root))
        if (path.find('/') != std::string::npos) withCode.insert(topFolder(path));
    for (const std::string& folder : withCode) EXPECT_TRUE(listed.contains(folder)) << folder << "/ holds code but is not listed";
}

}  // namespace
}  // namespace rh::test
