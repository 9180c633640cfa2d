// The process-wide values: each is declared once with the value it starts with, and the one
// reset (which every engine runs when it goes) puts every one of them back, so a test or a
// second engine starts as a fresh launch of the game does.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "content/online/OnlineVehicles.h"
#include "online/NetworkVehicleList.h"
#include "tests/support/GameFixture.h"
#include "tests/support/GameProgram.h"
#include "tests/support/TempDir.h"

#ifndef RH_SOURCE_DIR
#error "RH_SOURCE_DIR must name the source tree"
#endif

namespace rh::test {
namespace {

namespace fs = std::filesystem;

/// Every value the game declares as the console's state command answers it now (a test's own
/// values, declared in the same registry, are left out).
std::map<std::string, std::string> answersNow(const std::map<std::string, std::string>& game) {
    std::map<std::string, std::string> answers;
    for (const auto& value : TypeRegistry::instance().sharedValues()) {
        if (!game.contains(value.field.name)) continue;
        const auto text = value.field.read(nullptr, std::nullopt);
        answers[value.field.name] = text ? "ok " + *text : "error value cannot be shown";
    }
    return answers;
}

/// What a fresh launch of the game answers for every value it declares.
std::map<std::string, std::string> freshLaunchAnswers() {
    TempDir dir;
    std::ostringstream script;
    std::vector<std::string> names;
    for (const auto& value : TypeRegistry::instance().sharedValues()) {
        names.push_back(value.field.name);
        script << "state " << value.field.name << "\n";
    }
    script << "quit\n";
    std::ofstream(dir / "script.txt") << script.str();
    GameRun run = runGameProgram({"--headless", "--data-dir", (dir / "data").string(), "--script",
                                  (dir / "script.txt").string()});
    EXPECT_EQ(run.exitCode, 0);
    std::map<std::string, std::string> answers;
    for (std::size_t i = 0; i < names.size() && i < run.out.size(); ++i)
        if (!run.out[i].starts_with("error no shared value")) answers[names[i]] = run.out[i];
    EXPECT_EQ(run.out.size(), names.size() + 1);  // and "ok" for quit
    return answers;
}

class SharedValues : public GameFixture {
protected:
    /// Changes every declared value away from its fresh-launch answer: the city publishes its
    /// sounds, start vehicle and car, and every other value that takes a text gets another one.
    void changeEverything(const std::map<std::string, std::string>& fresh) {
        if (!engine->hasScene(2)) registerGameScenes();
        ASSERT_EQ(run("load 2"), "ok scene 2");
        frames(30);
        // The online room's list of network cars is loaded on first use, as its Spawn does.
        OnlineVehicles::registerAll();
        ASSERT_NE(NetworkVehicleList::Instance(), nullptr);
        const auto now = answersNow(fresh);
        for (const auto& value : TypeRegistry::instance().sharedValues()) {
            if (!fresh.contains(value.field.name) || now.at(value.field.name) != fresh.at(value.field.name)) continue;
            for (const char* text : {"true", "7", "2.5", "3 4"})
                if ("ok " + std::string(text) != fresh.at(value.field.name) && value.field.write(nullptr, text)) break;
        }
    }
};

TEST_F(SharedValues, TheResetPutsEveryDeclaredValueBackToWhatAFreshLaunchHas) {
    const auto fresh = freshLaunchAnswers();
    ASSERT_TRUE(fresh.contains("CityManager.CarSelect") && fresh.contains("StaticSpeed"));

    changeEverything(fresh);
    for (const auto& [name, answer] : answersNow(fresh))
        EXPECT_NE(answer, fresh.at(name)) << name << " was not changed, so the check below says nothing of it";

    TypeRegistry::instance().resetShared();  // while the scene that published the references still runs
    EXPECT_EQ(answersNow(fresh), fresh);

    // The engine runs the same reset when it goes: the next one starts afresh.
    changeEverything(fresh);
    console.reset();  // it leaves the engine's log first
    engine.reset();
    EngineOptions options;
    options.backend = &backend;
    engine = std::make_unique<Engine>(std::move(options));
    console = std::make_unique<Console>(*engine);
    EXPECT_EQ(answersNow(fresh), fresh);
}

/// The source files of the game, the platform headers and the vehicle package.
std::vector<fs::path> gameSources() {
    std::vector<fs::path> files;
    for (const char* folder : {"progress", "menu", "city", "onfoot", "challenges", "online", "ads", "effects",
                               "content", "platform", "vehicle"}) {
        const fs::path root = fs::path(RH_SOURCE_DIR) / folder;
        if (!fs::exists(root)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root))
            if (entry.path().extension() == ".h" || entry.path().extension() == ".cpp") files.push_back(entry.path());
    }
    return files;
}

/// The mutable static values in those files, as "Owner::name" (the class or struct last opened
/// above it) with the file and line they are in. References (aliases of another value),
/// constants and functions are left out.
std::map<std::string, std::string> staticValuesInTheSource() {
    static const std::regex owner(R"(\b(?:class|struct)\s+(\w+)[^;]*$)");
    static const std::regex value(R"(\bstatic\s+(?:inline\s+)?([\w:<>]+(?:\s*<[^;()]*>)?)\s+(\w+(?:\s*,\s*\w+)*)\s*[;={])");
    std::map<std::string, std::string> found;
    for (const fs::path& file : gameSources()) {
        std::ifstream in(file);
        std::string line, currentOwner = "(none)";
        for (int number = 1; std::getline(in, line); ++number) {
            line = line.substr(0, line.find("//"));
            std::smatch m;
            if (std::regex_search(line, m, owner)) currentOwner = m[1];
            if (!std::regex_search(line, m, value)) continue;
            if (std::string(m[1]).starts_with("const")) continue;
            std::stringstream names(m[2]);
            for (std::string name; std::getline(names, name, ',');) {
                name.erase(0, name.find_first_not_of(' '));
                found[currentOwner + "::" + name] =
                    fs::relative(file, RH_SOURCE_DIR).string() + ":" + std::to_string(number);
            }
        }
    }
    return found;
}

/// Every "Owner::name" that a registration list in those files declares as a shared value.
std::set<std::string> declaredInTheSource() {
    static const std::regex declared(R"(shared\(\s*"[^"]+"\s*,\s*&([\w:]+)\))");
    std::set<std::string> names;
    for (const fs::path& file : gameSources()) {
        std::ifstream in(file);
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        for (std::sregex_iterator it(text.begin(), text.end(), declared), end; it != end; ++it) {
            // "&A::B::name" names the owner B and the value.
            const std::string qualified = (*it)[1];
            const auto last = qualified.rfind("::");
            const auto before = last == std::string::npos || last == 0 ? std::string::npos : qualified.rfind("::", last - 1);
            names.insert(before == std::string::npos ? qualified : qualified.substr(before + 2));
        }
    }
    return names;
}

TEST(SharedValueDeclarations, EveryStaticValueInTheGameIsDeclaredSoTheResetCoversIt) {
    const auto values = staticValuesInTheSource();
    const auto declared = declaredInTheSource();
    ASSERT_TRUE(values.contains("CityManager::UseDoorSoundStatic"));  // the scan sees what it must
    ASSERT_TRUE(values.contains("CityManager::PersonScream4"));
    ASSERT_TRUE(declared.contains("BodyColorControl::BDcolor"));
    // A list of subscribers holds no game state: whoever subscribes unsubscribes.
    const std::set<std::string> subscriberLists{"AdsManager::OnDebugLog"};
    for (const auto& [name, where] : values)
        EXPECT_TRUE(declared.contains(name) || subscriberLists.contains(name)) << name << " at " << where
                                             << " is process-wide but not declared as a shared value, so nothing "
                                                "puts it back";
}

}  // namespace
}  // namespace rh::test
