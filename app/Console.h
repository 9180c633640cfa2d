#pragma once
#include <deque>
#include <iosfwd>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Engine.h"
#include "platform/Object.h"

namespace rh {

/// The automation console: one command a line, one answer line starting with "ok" or
/// "error <reason>". QA scripts and end-to-end tests depend on every answer staying as it is.
class Console {
public:
    explicit Console(Engine& engine);
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;
    ~Console();

    /// Runs commands from in until it ends, a quit command, or the game asks to quit.
    void run(std::istream& in, std::ostream& out);
    /// Runs one command line; false when the console should stop. Blank lines and lines
    /// starting with '#' are skipped without an answer.
    bool execute(std::string_view line, std::ostream& out);

private:
    std::string answer(std::string_view line, std::ostream& out, bool& stop);
    void stepFrames(int n, float dt);

    /// A UI rectangle a drag is holding down, and where it is now.
    struct Held {
        ObjectRef object;
        Vec2 at;
    };

    Engine& engine_;
    int sink_;
    std::vector<Held> held_;
    std::mutex capturedMutex_;  // log lines may come from the store's writer thread
    std::deque<std::string> captured_;
    std::size_t dropped_ = 0;
};

}  // namespace rh
