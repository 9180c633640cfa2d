#pragma once
// A headless game for one fuzz input: a fresh engine with the game's types and the chosen
// scenes, progress kept in memory only, and the automation console. Every input starts from
// the same launch so that a crash found once is found again from its input alone.
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "app/Console.h"
#include "content/GameContent.h"
#include "engine/Engine.h"
#include "headless/HeadlessBackend.h"

namespace rh::fuzz {

/// Ends frame stepping once an input has spent its frames: the console's own loops stop at a
/// quit request, so "frames 2000000000" costs no more than the budget.
class FrameBudget final : public EngineModule {
public:
    FrameBudget(Engine& engine, int frames) : engine_(engine), left_(frames) {}
    void frame(float) override {
        if (--left_ <= 0) engine_.quitRequested = true;
    }
    [[nodiscard]] bool spent() const { return left_ <= 0; }

private:
    Engine& engine_;
    int left_;
};

/// Fails the run the way a sanitizer would: libFuzzer saves the input that broke the rule.
[[noreturn]] inline void broken(const std::string& rule, std::string_view detail) {
    std::fprintf(stderr, "fuzz: %s: %.*s\n", rule.c_str(), static_cast<int>(detail.size()), detail.data());
    std::abort();
}

class FuzzGame {
public:
    /// A launch holding the game's scenes for which keep(buildIndex) is true, with a frame budget.
    FuzzGame(const std::function<bool(int)>& keep, int frameBudget) {
        EngineOptions options;
        options.seed = 1;
        options.backend = &backend_;
        engine_ = std::make_unique<Engine>(std::move(options));
        budget_ = std::make_unique<FrameBudget>(*engine_, frameBudget);
        engine_->addModule(*budget_);
        declareGameTypes(TypeRegistry::instance());
        for (auto& scene : gameScenes())
            if (keep(scene.buildIndex)) engine_->registerScene(scene.buildIndex, scene.name, scene.build);
        console_ = std::make_unique<Console>(*engine_);
    }
    ~FuzzGame() {
        console_.reset();
        engine_->removeModule(*budget_);
        engine_.reset();  // puts every shared value back: no handle into a torn-down world survives
    }
    FuzzGame(const FuzzGame&) = delete;
    FuzzGame& operator=(const FuzzGame&) = delete;

    [[nodiscard]] Engine& engine() { return *engine_; }
    [[nodiscard]] bool budgetSpent() const { return budget_->spent(); }

    /// Runs one console line and checks the console's promise: a skipped line says nothing,
    /// any other says exactly one line starting "ok" or "error ", after the `| ` lines of `log`.
    /// False when the console would stop reading.
    bool run(std::string_view line) {
        std::ostringstream out;
        const bool more = console_->execute(line, out);
        if (echo()) std::fprintf(stderr, "> %.*s\n%s", static_cast<int>(line.size()), line.data(), out.str().c_str());
        checkAnswer(line, out.str());
        return more;
    }

private:
    /// RH_FUZZ_ECHO=1 prints every line and answer, to read what a saved input does.
    static bool echo() {
        static const bool on = std::getenv("RH_FUZZ_ECHO") != nullptr;
        return on;
    }

    static bool skipped(std::string_view line) {
        const std::size_t first = line.find_first_not_of(" \t\r");
        return first == std::string_view::npos || line[first] == '#';
    }

    static void checkAnswer(std::string_view line, const std::string& text) {
        if (skipped(line)) {
            if (!text.empty()) broken("a skipped line was answered", text);
            return;
        }
        if (text.empty() || text.back() != '\n') broken("no whole answer line", text);
        std::size_t start = 0;
        for (;;) {
            const std::size_t end = text.find('\n', start);
            const std::string_view one(text.data() + start, end - start);
            if (end + 1 == text.size()) {
                if (!(one == "ok" || one.starts_with("ok ") || one.starts_with("error ")))
                    broken("the answer does not start with ok or error", text);
                return;
            }
            if (!one.starts_with("| ")) broken("more than one answer line", text);
            start = end + 1;
        }
    }

    HeadlessBackend backend_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<FrameBudget> budget_;
    std::unique_ptr<Console> console_;
};

}  // namespace rh::fuzz
